/*
 * Drives the built program through a virtual X display with xdotool to check how it handles
 * Escape, Delete and pasted text. drawTheRoad first walks the same screens in the in-process
 * harness, recording a reference picture of each screen and the centres of the controls to click.
 * startOnTheEditor then launches the program, waits until its window matches the "Editor" picture,
 * and measures its menu bar; every click adds that height to the harness's y coordinate. Results
 * are read back from the program's stored defaults file, either as the strings of one array or as
 * the whole text with its base64 data blocks decoded.
 */
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/Harness.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/StackView.h"
#include "src/app/StandAloneScreens.h"
#include "src/projects/ProjectModel.h"
#include "tests/app/ProgramSession.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using kit::Point;
using tarvel::testing::harnessPicture;
using tarvel::testing::waitFor;

// Found on the Saved Scorecards screen by its text, and used as the starting name of every rename.
constexpr const char* storedProject = "Augusta";
// Longer than a name may be: a paste of it leaves its first 28 characters.
constexpr const char* longName = "Royal County Down Golf Clubs, Newcastle";
// "Royal County Down Golf Clubs" is exactly 28 characters: 5 + 1 + 6 + 1 + 4 + 1 + 4 + 1 + 5.
constexpr const char* longNameCut = "Royal County Down Golf Clubs";

// One stored project, in the harness's home and copied to the program's.
void storeOneProject(const tarvel::testing::ProgramHome& home)
{
    // Written through the harness's own UserDefaults and flushed, then that file is copied to the
    // program's defaults path, with its parent folders created first.
    tarvel::ProjectModel model;
    model.imageDict = {{storedProject, "golfCourse3"}};
    model.writeSavedCourses();
    ASSERT_TRUE(kit::UserDefaults::standard().flush());
    std::filesystem::create_directories(std::filesystem::path(home.defaultsPath().toStdString()).parent_path());
    std::filesystem::copy_file(kit::UserDefaults::standard().file(), home.defaultsPath().toStdString());
}

// Where the test clicks, in the screens' points, and what the window shows on the way, drawn by the
// harness on the desktop's profile.
struct Road {
    // Keyed by screen name ("Editor", "Settings", "SavedScorecards", "ProjectMenu", "Renaming"),
    // as comesToShow looks them up.
    std::map<std::string, QImage> pictures;
    // A point stays default-constructed when drawTheRoad stops before reaching its control.
    Point gear, projectName, renameEntry, courseName, firstScore, secondScore;
};

// Steps run in a fixed order: editor, gear to Settings, dismiss, Saved Scorecards, secondary click
// on the project for its menu, Rename. A missing view records a failure and returns the road so
// far, so the later comesToShow checks fail too.
Road drawTheRoad(const tarvel::testing::ProgramHome& home)
{
    Road road;
    kit::Harness harness(kit::DeviceProfile::desktop(1));
    // The project is stored before the editor launches, so the harness's saved list shows it as
    // the program's will.
    storeOneProject(home);
    tarvel::testing::LaunchedEditor app(harness);
    road.pictures["Editor"] = harnessPicture(harness);
    road.courseName = harness.centerOf(*app.editor->courseName);
    road.firstScore = harness.centerOf(app.cell(app.editor->scoreRow, 1));
    road.secondScore = harness.centerOf(app.cell(app.editor->scoreRow, 2));

    // A reference dynamic_cast throws std::bad_cast if the root controller is not a
    // NavigationController.
    auto& navigation = dynamic_cast<kit::NavigationController&>(*harness.window()->rootViewController());
    auto gearItem = app.editor->navigationItem().rightBarButtonItem();
    kit::View* gear = gearItem ? navigation.navigationBar().viewForItem(*gearItem) : nullptr;
    EXPECT_TRUE(gear);
    if (!gear)
        return road;
    road.gear = harness.centerOf(*gear);
    harness.tap(road.gear);
    // Each advance lets the screen's presentation finish before its picture is taken.
    harness.advance(1);
    road.pictures["Settings"] = harnessPicture(harness);
    // Dismissed without animation, so Saved Scorecards opens over the editor, as it does in the
    // program.
    harness.topViewController()->dismiss(false);
    harness.advance(1);

    tarvel::openStandAloneScreen("SavedScorecards");
    harness.advance(1);
    road.pictures["SavedScorecards"] = harnessPicture(harness);
    auto name = harness.findViewWithText(storedProject);
    EXPECT_TRUE(name);
    if (!name)
        return road;
    road.projectName = harness.centerOf(*name);
    EXPECT_TRUE(harness.secondaryClick(road.projectName));
    harness.advance(0.5);
    road.pictures["ProjectMenu"] = harnessPicture(harness);
    kit::View* entry = kit::MenuPresentation::viewForAction("Rename");
    EXPECT_TRUE(entry);
    if (!entry)
        return road;
    road.renameEntry = harness.centerOf(*entry);
    harness.tap(road.renameEntry);
    harness.advance(1);
    road.pictures["Renaming"] = harnessPicture(harness);
    return road;
}

class TarvelKeysWindowTest : public tarvel::testing::ProgramWindowTest {
protected:
    Road road;
    // Height in window pixels of the program's own menu bar, which the harness's screens do not
    // include.
    int menuBar = 0;

    void startOnTheEditor()
    {
        road = drawTheRoad(home);
        ASSERT_NO_FATAL_FAILURE(startTarvel());
        ASSERT_TRUE(comesToShow("Editor", road.pictures));
        // Measured only once the editor shows, when the menu bar is surely drawn.
        menuBar = menuBarHeight();
        ASSERT_GT(menuBar, 0);
    }

    void click(Point at, const char* button = "1")
    {
        // Coordinates are relative to the program's window; in X, button "1" is the left button
        // and "3" the right one.
        display.xdotool({"mousemove", "--window", window, QString::number(at.x), QString::number(at.y + menuBar),
                         "click", button});
    }
    // 100 ms between keys gives the program time to handle each key before the next one arrives.
    void keys(const QStringList& names) { display.xdotool(QStringList{"key", "--delay", "100"} + names); }
    void typeText(const QString& text) { display.xdotool({"type", "--delay", "50", text}); }

    void openSavedScorecards()
    {
        // Two entries down in the first menu, the File menu.
        ASSERT_NO_FATAL_FAILURE(choose(0, {"Down", "Down", "Return"}));
        ASSERT_TRUE(comesToShow("SavedScorecards", road.pictures));
    }

    void openProjectMenu()
    {
        // The right button, matching the secondary click that drew "ProjectMenu" in the harness.
        click(road.projectName, "3");
        ASSERT_TRUE(comesToShow("ProjectMenu", road.pictures));
    }

    void startRenaming()
    {
        ASSERT_NO_FATAL_FAILURE(openProjectMenu());
        click(road.renameEntry);
        ASSERT_TRUE(comesToShow("Renaming", road.pictures));
    }

    // The strings of a stored list, as the defaults file has them.
    QStringList storedList(const QString& key)
    {
        // Text from the key to the first </array> after it is searched; with no key or no closing
        // tag the list is empty. For example,
        // "<key>scoreArray</key><array><string>3</string><string>7</string>" gives {"3", "7"}.
        QString text = QString::fromStdString(storedDefaults());
        qsizetype start = text.indexOf("<key>" + key + "</key>");
        qsizetype end = start < 0 ? -1 : text.indexOf("</array>", start);
        if (end < 0)
            return {};
        QStringList strings;
        // [^<]* stops at the next tag, so escaped characters stay in their escaped form.
        QRegularExpression item("<string>([^<]*)</string>");
        for (auto match = item.globalMatch(text.mid(start, end - start)); match.hasNext();)
            strings << match.next().captured(1);
        return strings;
    }

    // The stored defaults with their archives' contents spelled out.
    std::string storedText()
    {
        // Each data block's decoded bytes are appended to the end of the text, so one search finds
        // a name whether it is stored plainly or inside an archive.
        QString text = QString::fromStdString(storedDefaults());
        QRegularExpression data("<data>([^<]*)</data>");
        for (auto match = data.globalMatch(text); match.hasNext();)
            text += QString::fromUtf8(QByteArray::fromBase64(match.next().captured(1).toLatin1()));
        return text.toStdString();
    }

    bool storeComesToHold(const std::string& text)
    {
        // The defaults file is re-read on each poll for up to 20000 ms, because the program saves
        // asynchronously.
        return waitFor([&] { return storedText().find(text) != std::string::npos; }, 20000);
    }
};

TEST_F(TarvelKeysWindowTest, EscapeClosesTheSettingsSheetAndSavedScorecardsButNotARename)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheEditor());
    click(road.gear);
    ASSERT_TRUE(comesToShow("Settings", road.pictures));
    keys({"Escape"});
    ASSERT_TRUE(comesToShow("Editor", road.pictures)) << "Escape left the settings sheet open";

    ASSERT_NO_FATAL_FAILURE(openSavedScorecards());
    keys({"Escape"});
    ASSERT_TRUE(comesToShow("Editor", road.pictures)) << "Escape left Saved Scorecards open";

    ASSERT_NO_FATAL_FAILURE(openSavedScorecards());
    ASSERT_NO_FATAL_FAILURE(startRenaming());
    keys({"Escape"});
    // Gives a sheet that would close on Escape time to go before the picture is compared.
    QThread::msleep(1500); // as long as a sheet takes to go
    EXPECT_TRUE(comesToShow("Renaming", road.pictures)) << "Escape ended the rename";
    EXPECT_EQ(tarvel.state(), QProcess::Running);
}

TEST_F(TarvelKeysWindowTest, APastedRenameIsCutTo28CharactersAndAScoreCellTakesOneDigit)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheEditor());
    // The program's own clipboard: the course name takes any text, and Ctrl+X puts it there.
    click(road.courseName);
    QThread::msleep(500);
    keys({"ctrl+a"});
    typeText(longName);
    keys({"ctrl+a", "ctrl+x"});

    ASSERT_NO_FATAL_FAILURE(openSavedScorecards());
    ASSERT_NO_FATAL_FAILURE(startRenaming());
    keys({"ctrl+a", "ctrl+v", "Return"});
    EXPECT_TRUE(storeComesToHold(std::string("<string>") + longNameCut + "</string>"))
        << "the renamed project is not stored: " << storedText();
    // The full name must appear nowhere, not even in a decoded archive.
    EXPECT_EQ(storedText().find(longName), std::string::npos);
    keys({"Escape"});
    ASSERT_TRUE(comesToShow("Editor", road.pictures));

    // Two digits on the clipboard: a score cell refuses them; one digit fills it and moves on.
    click(road.courseName);
    QThread::msleep(500);
    keys({"ctrl+a"});
    typeText("42");
    keys({"ctrl+a", "ctrl+x"});
    click(road.firstScore);
    QThread::msleep(500);
    keys({"ctrl+v"});
    click(road.courseName);
    QThread::msleep(500);
    typeText("7");
    keys({"ctrl+a", "ctrl+x"});
    click(road.secondScore);
    QThread::msleep(500);
    keys({"ctrl+v"}); // fills the cell: the focus moves on and the edit is stored
    QStringList scores;
    // The array must have more than two entries and its second must be "7"; scores keeps the last
    // read for the failure message.
    EXPECT_TRUE(waitFor([&] { return (scores = storedList("scoreArray")).size() > 2 && scores[1] == "7"; }, 20000))
        << "the score cells are not stored as pasted: " << scores.join(", ").toStdString();
    // The first cell must keep its stored "3", which shows that the pasted "42" was refused.
    EXPECT_EQ(scores.value(0), "3") << "the two digits were taken";
}

TEST_F(TarvelKeysWindowTest, EscapeClosesAProjectsMenuFirstAndThenSavedScorecards)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheEditor());
    ASSERT_NO_FATAL_FAILURE(openSavedScorecards());
    ASSERT_NO_FATAL_FAILURE(openProjectMenu());
    keys({"Escape"});
    ASSERT_TRUE(comesToShow("SavedScorecards", road.pictures)) << "Escape did not close the menu alone";
    keys({"Escape"});
    ASSERT_TRUE(comesToShow("Editor", road.pictures)) << "Escape left Saved Scorecards open";
    EXPECT_EQ(tarvel.state(), QProcess::Running);
}

TEST_F(TarvelKeysWindowTest, DeleteRemovesTheCharacterAfterTheCaretInARename)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheEditor());
    ASSERT_NO_FATAL_FAILURE(openSavedScorecards());
    ASSERT_NO_FATAL_FAILURE(startRenaming());
    // Home puts the caret before the 'A' of "Augusta" and Delete removes it, so "ugusta" is
    // stored.
    keys({"Home", "Delete", "Return"});
    EXPECT_TRUE(storeComesToHold("<string>ugusta</string>")) << "the rename is not stored: " << storedText();
}

} // namespace
