#include "tests/app/ProgramSession.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The built program, started as a user would: its own home, config, cache and runtime folders.
class TarvelProcessTest : public ::testing::Test {
protected:
    tarvel::testing::ProgramHome home;
    std::vector<std::unique_ptr<QProcess>> running;

    ~TarvelProcessTest() override
    {
        for (auto& process : running)
            tarvel::testing::stopProcess(*process);
    }

    QProcess& start(const QStringList& arguments)
    {
        running.push_back(std::make_unique<QProcess>());
        QProcess& process = *running.back();
        process.setProcessEnvironment(home.environment);
        process.start(TARVEL_EXECUTABLE, arguments);
        EXPECT_TRUE(process.waitForStarted(5000));
        return process;
    }

    struct Finished {
        int status = -1;
        std::string output;
        std::string errors;
    };
    Finished run(const QStringList& arguments, int timeoutMs = 30000)
    {
        QProcess& process = start(arguments);
        bool finished = process.waitForFinished(timeoutMs);
        EXPECT_TRUE(finished) << "tarvel " << arguments.join(' ').toStdString() << " did not end";
        Finished result;
        if (finished && process.exitStatus() == QProcess::NormalExit)
            result.status = process.exitCode();
        result.output = process.readAllStandardOutput().toStdString();
        result.errors = process.readAllStandardError().toStdString();
        return result;
    }
};

TEST_F(TarvelProcessTest, WithoutADisplayItSaysSoAndExitsWithAnError)
{
    home.environment.remove("DISPLAY");
    home.environment.remove("WAYLAND_DISPLAY");
    home.environment.remove("QT_QPA_PLATFORM");
    Finished result = run({});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("Tarvel needs a graphical display (X11 or Wayland); none was found."), std::string::npos)
        << result.errors;
}

TEST_F(TarvelProcessTest, OpensItsWindowShowsTheRootScreenAndQuitsWhenItCloses)
{
    QString screenshot = home.path() + "/window.png";
    Finished result = run({"--screenshot", screenshot});
    EXPECT_EQ(result.status, 0) << result.errors;

    QImage picture(screenshot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(800, 1000));
    // The scorecard editor, dark as the stored appearance has it: its grey background, and the green
    // Continue button along the bottom.
    EXPECT_LT(picture.pixelColor(5, 500).lightness(), 60);
    QColor button = picture.pixelColor(400, 1000 - 16 - 10);
    EXPECT_GT(button.green(), button.red() + 40) << "the Continue button is missing from the bottom of the window";
    EXPECT_FALSE(QFile::exists(home.socketPath())) << "the instance socket outlived the instance";
}

TEST_F(TarvelProcessTest, ALaterLaunchHandsItsQuickActionToTheRunningInstanceAndEnds)
{
    QProcess& first = start({});
    for (int i = 0; i < 1000 && !QFile::exists(home.socketPath()); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(home.socketPath())) << first.readAllStandardError().toStdString();

    Finished withAction = run({"--shortcut", "FeedbackAction"}, 10000);
    EXPECT_EQ(withAction.status, 0) << withAction.errors;
    Finished plain = run({}, 10000);
    EXPECT_EQ(plain.status, 0) << plain.errors;
    Finished screenshot = run({"--screenshot", home.path() + "/second.png"}, 10000);
    EXPECT_EQ(screenshot.status, 1) << "a launch that hands over cannot take the screenshot it was asked for";
    EXPECT_FALSE(QFile::exists(home.path() + "/second.png"));
    Finished unknown = run({"--shortcut", "OtherAction"}, 10000);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.errors.find("OtherAction"), std::string::npos);

    EXPECT_EQ(first.state(), QProcess::Running);
}

} // namespace
