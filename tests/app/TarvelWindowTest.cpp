/*
 * Runs the built program in its own X display and checks that a shortcut passed to a second launch
 * reaches the running window and opens the contact alert. The harness first lays out the same
 * screens to find where the alert's Open Email App button lies. SetUp starts the display and puts
 * scripts named xdg-open and xdg-mime first on PATH. The test waits for the window and the
 * program's socket before launching again, then clicks and reads the links written to opened.txt.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "src/app/BuildSettings.h"
#include "src/app/SceneDelegate.h"
#include "tests/app/ProgramSession.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using kit::Point;
using tarvel::testing::waitFor;

// Where the contact alert's first button is in the window: the same screens, laid out by the harness on
// the desktop's profile.
Point openEmailAppInTheWindow()
{
    kit::Harness harness(kit::DeviceProfile::desktop(1));
    tarvel::testing::LaunchedEditor app(harness);
    auto& scene = *kit::Application::shared().connectedScenes().front();
    // Hands the shortcut to the scene delegate as the running program would get it.
    dynamic_cast<tarvel::SceneDelegate&>(*scene.delegate()).handleShortcutItem({"FeedbackAction", "", {}});
    harness.advance(1);
    kit::AlertController* alert = harness.presentedAlert();
    kit::View* button = alert ? alert->viewForAction("Open Email App") : nullptr;
    // Returns (-1, -1) when no alert or button showed, which the test checks before starting the
    // program.
    return button ? harness.centerOf(*button) : Point{-1, -1};
}

// The built program in a real X display of its own (Xvfb), driven with xdotool as a user would. Links it
// opens reach a stand-in xdg-open that writes them down.
class TarvelWindowTest : public ::testing::Test {
protected:
    tarvel::testing::ProgramHome home;
    tarvel::testing::XDisplay display;
    QProcess tarvel;
    QString window;

    void SetUp() override
    {
        QString failure = display.start();
        // GTEST_FAIL ends SetUp here, so no scripts are written when the display did not start.
        if (!failure.isEmpty())
            GTEST_FAIL() << failure.toStdString();
        display.useIn(home.environment);
        writeStandIns();
        home.environment.insert("PATH", home.path() + "/bin:" + home.environment.value("PATH"));
    }
    void TearDown() override { tarvel::testing::stopProcess(tarvel); }

    void writeStandIns()
    {
        QDir(home.path()).mkpath("bin");
        auto script = [&](const QString& name, const QString& body) {
            QFile file(home.path() + "/bin/" + name);
            // A failed ASSERT returns only from this lambda, and the other script is still
            // written.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        // Appends its first argument as one line to opened.txt under $HOME, which opened() reads
        // back.
        script("xdg-open", "printf '%s\\n' \"$1\" >> \"$HOME/opened.txt\"");
        script("xdg-mime", "echo stand-in.desktop");
    }

    QStringList opened() const
    {
        QFile file(home.path() + "/opened.txt");
        // No file yet means nothing was opened, so an empty list is returned.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The window's top left corner on the display, once the program answers a later launch.
    Point launchAndFindWindow()
    {
        tarvel.setProcessEnvironment(home.environment);
        tarvel.start(TARVEL_EXECUTABLE, {});
        EXPECT_TRUE(tarvel.waitForStarted(5000));
        waitFor([&] {
            window = display.tarvelWindow();
            // The wait needs both the window and the socket before the test's later launch. A
            // program that exits ends the wait early.
            return (!window.isEmpty() && QFile::exists(home.socketPath())) || tarvel.state() == QProcess::NotRunning;
        }, 60000);
        EXPECT_FALSE(window.isEmpty()) << tarvel.readAllStandardError().toStdString();
        QString geometry = display.xdotool({"getwindowgeometry", "--shell", window});
        double x = 0, y = 0;
        // The --shell output has lines such as X=120; a missing line leaves that coordinate 0.
        for (const auto& line : geometry.split('\n')) {
            if (line.startsWith("X="))
                x = line.mid(2).toDouble();
            if (line.startsWith("Y="))
                y = line.mid(2).toDouble();
        }
        return {x, y};
    }

    void click(Point origin, Point at)
    {
        // These are absolute coordinates: the window's origin plus the harness's point. --sync
        // waits for the pointer to arrive.
        display.xdotool({"mousemove", "--sync", QString::number(origin.x + at.x), QString::number(origin.y + at.y), "click", "1"});
    }

    int runAgain(const QStringList& arguments)
    {
        QProcess later;
        later.setProcessEnvironment(home.environment);
        later.start(TARVEL_EXECUTABLE, arguments);
        // Returns -1 when the later launch runs past 20 seconds.
        if (!later.waitForFinished(20000))
            return -1;
        return later.exitCode();
    }
};

TEST_F(TarvelWindowTest, TheQuickActionHandedToTheRunningWindowOpensTheContactAlert)
{
    Point openEmailApp = openEmailAppInTheWindow();
    ASSERT_GE(openEmailApp.x, 0) << "the harness shows no contact alert";
    Point origin = launchAndFindWindow();
    QImage editor = display.settledGrab(window);

    ASSERT_EQ(runAgain({"--shortcut", "FeedbackAction"}), 0);
    // The editor grab is the baseline, and any change after the second launch is taken as the
    // alert.
    ASSERT_TRUE(waitFor([&] { return display.settledGrab(window) != editor; }, 30000)) << "the contact alert did not show";
    EXPECT_TRUE(opened().isEmpty());
    click(origin, openEmailApp);
    ASSERT_TRUE(waitFor([&] { return !opened().isEmpty(); })) << "the contact alert did not open";
    EXPECT_EQ(opened(), QStringList{QString("mailto:") + tarvel::BuildSettings::supportEmailAddress});
    EXPECT_EQ(tarvel.state(), QProcess::Running);
}

} // namespace
