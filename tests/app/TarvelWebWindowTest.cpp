#include "kit/services/SafariViewController.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "tests/app/ProgramSession.h"
#include "tests/kit/services/WebFixture.h"
#include "tests/src/settings/SettingsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace {

using kit::Point;
using tarvel::testing::harnessPicture;

// What the window should show, and where to click, from the same screens laid out and drawn by the
// harness on the desktop's profile: the editor, the settings list over it, and "Privacy Policy" opened
// from the list, before its page has drawn (a blank sheet) and after. The policy's address is the build's
// placeholder, which no network reaches: the page is the engine's error page.
struct SettingsPictures {
    std::map<std::string, QImage> pictures;
    Point gear, privacyRow, done;
};

// The window's picture once the page in it has stopped changing.
QImage settledPicture(kit::Harness& harness)
{
    QImage last;
    for (int look = 0; look < 50; ++look) {
        harness.runUntil([] { return false; }, 0.2);
        QImage now = harnessPicture(harness);
        if (now == last)
            break;
        last = now;
    }
    return last;
}

SettingsPictures drawTheSettingsAndThePolicy()
{
    SettingsPictures drawn;
    kit::Harness harness(kit::DeviceProfile::desktop(1));
    tarvel::testing::LaunchedEditor app(harness);
    drawn.pictures["Editor"] = harnessPicture(harness);
    auto item = app.editor->navigationItem().rightBarButtonItem();
    if (kit::View* gear = item ? app.editor->navigationController()->navigationBar().viewForItem(*item) : nullptr)
        drawn.gear = harness.centerOf(*gear);

    auto* settings = tarvel::testing::settingsIn(tarvel::testing::tapGear(harness, *app.editor));
    if (!settings)
        return drawn;
    drawn.pictures["Settings"] = harnessPicture(harness);
    auto privacy = settings->tableView->cellForRowAt({2, 0});
    drawn.privacyRow = harness.centerOf(*privacy);
    harness.tap(*privacy);
    harness.advance(1); // Qt's events have not run: the engine has drawn nothing yet
    drawn.pictures["Blank sheet"] = harnessPicture(harness);
    auto* browser = dynamic_cast<kit::SafariViewController*>(harness.topViewController());
    if (!browser || !kit::testing::pageFinishesLoading(harness, *browser))
        return drawn;
    drawn.done = harness.centerOf(*browser->doneButton());
    drawn.pictures["Privacy Policy"] = settledPicture(harness);
    return drawn;
}

class TarvelWebWindowTest : public tarvel::testing::ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        // A browser the program started would go through xdg-open: the stand-in writes down what it got.
        QDir(home.path()).mkpath("bin");
        QFile standIn(home.path() + "/bin/xdg-open");
        ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
        standIn.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened.txt\"\n");
        standIn.close();
        standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home.environment.insert("PATH", home.path() + "/bin:" + home.environment.value("PATH"));
    }

    void click(Point at)
    {
        display.xdotool({"mousemove", "--window", window, QString::number(at.x), QString::number(at.y + menuBarHeight_),
                         "click", "1"});
    }
    bool browserStarted() const { return QFile::exists(home.path() + "/opened.txt"); }

    int menuBarHeight_ = 0;
};

TEST_F(TarvelWebWindowTest, ThePrivacyPolicyOpensInsideTheWindowAndDoneClosesIt)
{
    SettingsPictures drawn = drawTheSettingsAndThePolicy();
    ASSERT_EQ(drawn.pictures.size(), 4u) << "the harness did not show the policy's page";
    ASSERT_GT(tarvel::testing::difference(drawn.pictures["Blank sheet"], drawn.pictures["Privacy Policy"]), 1)
        << "the harness's page drew nothing";
    ASSERT_NO_FATAL_FAILURE(startTarvel());
    ASSERT_TRUE(comesToShow("Editor", drawn.pictures));
    menuBarHeight_ = menuBarHeight();
    ASSERT_GE(menuBarHeight_, 0) << "no picture of the window";

    click(drawn.gear);
    ASSERT_TRUE(comesToShow("Settings", drawn.pictures));
    QThread::msleep(500); // the list takes clicks once the sheet is up
    click(drawn.privacyRow);
    EXPECT_TRUE(comesToShow("Privacy Policy", drawn.pictures));
    EXPECT_EQ(display.visibleWindowsOf(tarvel).size(), 1) << "the page is drawn inside the program's window";
    EXPECT_FALSE(browserStarted());

    QThread::msleep(500);
    click(drawn.done);
    EXPECT_TRUE(comesToShow("Settings", drawn.pictures));
    EXPECT_FALSE(browserStarted());
    EXPECT_EQ(tarvel.state(), QProcess::Running);
}

TEST_F(TarvelWebWindowTest, QuitWithThePageOpenEndsTheProgramCleanly)
{
    SettingsPictures drawn = drawTheSettingsAndThePolicy();
    ASSERT_EQ(drawn.pictures.size(), 4u) << "the harness did not show the policy's page";
    ASSERT_NO_FATAL_FAILURE(startTarvel());
    ASSERT_TRUE(comesToShow("Editor", drawn.pictures));
    menuBarHeight_ = menuBarHeight();
    click(drawn.gear);
    ASSERT_TRUE(comesToShow("Settings", drawn.pictures));
    QThread::msleep(500);
    click(drawn.privacyRow);
    ASSERT_TRUE(comesToShow("Privacy Policy", drawn.pictures));

    ASSERT_NO_FATAL_FAILURE(quitThroughTheMenu());
    EXPECT_EQ(tarvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvel.exitCode(), 0);
    // As root the engine says that its sandbox is off; nothing else is said.
    QString said = QString::fromStdString(errorsSaid()).remove("Sandboxing disabled by user.\n");
    EXPECT_EQ(said.toStdString(), "");
}

} // namespace
