#include "kit/testing/Harness.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "src/app/BuildSettings.h"
#include "src/app/SceneDelegate.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using kit::Point;

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

// Where the contact alert's first button is in the window: the same screens, laid out by the harness on
// the desktop's profile.
Point openEmailAppInTheWindow()
{
    kit::Harness harness(kit::DeviceProfile::desktop(1));
    tarvel::testing::LaunchedEditor app(harness);
    auto& scene = *kit::Application::shared().connectedScenes().front();
    dynamic_cast<tarvel::SceneDelegate&>(*scene.delegate()).handleShortcutItem({"FeedbackAction", "", {}});
    harness.advance(1);
    kit::AlertController* alert = harness.presentedAlert();
    kit::View* button = alert ? alert->viewForAction("Open Email App") : nullptr;
    return button ? harness.centerOf(*button) : Point{-1, -1};
}

// The built program in a real X display of its own (Xvfb), driven with xdotool as a user would. Links it
// opens reach a stand-in xdg-open that writes them down.
class TarvelWindowTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess server;
    QProcess tarvel;

    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_FAIL() << "Xvfb and xdotool are needed (scripts/setup installs them)";
        startServer();
        if (HasFatalFailure())
            return;
        writeStandIns();
        QString runtime = home.path() + "/runtime";
        std::filesystem::create_directories(runtime.toStdString());
        std::filesystem::permissions(runtime.toStdString(), std::filesystem::perms::owner_all);
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        environment.insert("XDG_CACHE_HOME", home.path() + "/.cache");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_SCALE_FACTOR", "1");
        environment.insert("PATH", home.path() + "/bin:" + environment.value("PATH"));
    }
    void TearDown() override
    {
        for (QProcess* process : {&tarvel, &server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    void startServer()
    {
        for (int number = 140; number < 240; ++number) {
            if (QFile::exists(QString("/tmp/.X%1-lock").arg(number)))
                continue;
            display = QString(":%1").arg(number);
            server.start("Xvfb", {display, "-screen", "0", "1024x1100x24", "-nolisten", "tcp"});
            QString socket = QString("/tmp/.X11-unix/X%1").arg(number);
            if (server.waitForStarted(5000) && waitFor([&] { return QFile::exists(socket) || server.state() == QProcess::NotRunning; }) &&
                server.state() == QProcess::Running)
                return;
            server.kill();
            server.waitForFinished(5000);
        }
        GTEST_FAIL() << "no X display could be started";
    }

    void writeStandIns()
    {
        QDir(home.path()).mkpath("bin");
        auto script = [&](const QString& name, const QString& body) {
            QFile file(home.path() + "/bin/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        script("xdg-open", "printf '%s\\n' \"$1\" >> \"$HOME/opened.txt\"");
        script("xdg-mime", "echo stand-in.desktop");
    }

    QStringList opened() const
    {
        QFile file(home.path() + "/opened.txt");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    std::string xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start("xdotool", arguments);
        EXPECT_TRUE(tool.waitForFinished(10000)) << arguments.join(' ').toStdString();
        return tool.readAllStandardOutput().toStdString();
    }

    // The window's top left corner on the display.
    Point launchAndFindWindow()
    {
        tarvel.setProcessEnvironment(environment);
        tarvel.start(TARVEL_EXECUTABLE, {});
        EXPECT_TRUE(tarvel.waitForStarted(5000));
        std::string window;
        waitFor([&] {
            window = xdotool({"search", "--onlyvisible", "--name", "^Tarvel$"});
            return !window.empty();
        });
        EXPECT_FALSE(window.empty()) << tarvel.readAllStandardError().toStdString();
        QThread::msleep(1500); // the editor builds its rows
        std::string geometry = xdotool({"getwindowgeometry", "--shell", QString::fromStdString(window).trimmed()});
        double x = 0, y = 0;
        for (const auto& line : QString::fromStdString(geometry).split('\n')) {
            if (line.startsWith("X="))
                x = line.mid(2).toDouble();
            if (line.startsWith("Y="))
                y = line.mid(2).toDouble();
        }
        return {x, y};
    }

    void click(Point origin, Point at)
    {
        xdotool({"mousemove", "--sync", QString::number(origin.x + at.x), QString::number(origin.y + at.y), "click", "1"});
    }

    int runAgain(const QStringList& arguments)
    {
        QProcess later;
        later.setProcessEnvironment(environment);
        later.start(TARVEL_EXECUTABLE, arguments);
        if (!later.waitForFinished(10000))
            return -1;
        return later.exitCode();
    }
};

TEST_F(TarvelWindowTest, TheQuickActionHandedToTheRunningWindowOpensTheContactAlert)
{
    Point openEmailApp = openEmailAppInTheWindow();
    ASSERT_GE(openEmailApp.x, 0) << "the harness shows no contact alert";
    Point window = launchAndFindWindow();

    ASSERT_EQ(runAgain({"--shortcut", "FeedbackAction"}), 0);
    QThread::msleep(1000);
    EXPECT_TRUE(opened().isEmpty());
    click(window, openEmailApp);
    ASSERT_TRUE(waitFor([&] { return !opened().isEmpty(); })) << "the contact alert did not open";
    EXPECT_EQ(opened(), QStringList{QString("mailto:") + tarvel::BuildSettings::supportEmailAddress});
    EXPECT_EQ(tarvel.state(), QProcess::Running);
}

} // namespace
