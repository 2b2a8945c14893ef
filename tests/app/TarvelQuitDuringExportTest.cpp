#include "kit/media/ExportSession.h"
#include "kit/testing/Harness.h"
#include "kit/testing/media/MediaProbe.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PopupCardController.h"
#include "src/export/ExportViewController.h"
#include "src/export/FinalVideoViewController.h"
#include "src/media/UploadContainerView.h"
#include "src/timing/AddTimestampsViewController.h"
#include "tests/app/ProgramSession.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

namespace {

using kit::Point;
using tarvel::testing::harnessPicture;
using tarvel::testing::waitFor;

// One step of the road from the editor to a running export: where the golfer clicks, and what the
// window shows once the step's screen has come in.
struct Step {
    std::string name;
    Point click;
};

struct Road {
    std::vector<Step> steps;
    std::map<std::string, QImage> pictures;
};

template <typename T>
std::shared_ptr<T> topScreen(kit::Harness& harness)
{
    auto* navigation = dynamic_cast<kit::NavigationController*>(harness.window()->rootViewController().get());
    return navigation ? std::dynamic_pointer_cast<T>(navigation->viewControllers().back()) : nullptr;
}

// The road walked in the harness, on the desktop's profile, from the editor as the program starts.
struct RoadInHarness {
    kit::Harness harness{kit::DeviceProfile::desktop(1)};
    tarvel::testing::LaunchedEditor app{harness};
    Road road;

    bool next(const std::string& name, kit::View* view)
    {
        if (!view)
            return false;
        road.steps.push_back({name, harness.centerOf(*view)});
        harness.tap(*view);
        return true;
    }

    // "Continue", then the files button: the file dialog is open.
    bool toTheFileDialog()
    {
        road.pictures["editor"] = harnessPicture(harness);
        if (!next("continue", harness.findViewWithText("Continue").get()))
            return false;
        harness.advance(1);
        road.pictures["media"] = harnessPicture(harness);
        auto panel = harness.findView<tarvel::UploadContainerView>();
        if (!panel || !next("files", panel->fromFilesButton.get()))
            return false;
        harness.advance(1);
        return true;
    }
};

// The road to a running export: to the file dialog and the movie, "Use Auto Mode" on the marking
// screen's card, the export button, "Low - 540p" and "Export video".
Road exportRoad(const std::string& movie)
{
    RoadInHarness walk;
    kit::Harness& harness = walk.harness;
    Road& road = walk.road;
    auto next = [&](const std::string& name, kit::View* view) { return walk.next(name, view); };
    if (!walk.toTheFileDialog())
        return road;
    if (!harness.answerDocumentPicker(movie))
        return road;
    // The picked movie is copied in the background before the marking screen comes.
    harness.runUntil([&] { return topScreen<tarvel::AddTimestampsViewController>(harness) != nullptr; }, 20);
    harness.advance(1.5);
    harness.runUntil([] { return false; }, 2); // the player's first picture
    harness.advance(1);
    road.pictures["marking"] = harnessPicture(harness);
    auto* card = dynamic_cast<kit::PopupCardController*>(harness.topViewController());
    if (!card || !next("auto mode", card->secondaryButton()))
        return road;
    harness.advance(1.5);
    road.pictures["result"] = harnessPicture(harness);
    auto result = topScreen<tarvel::FinalVideoViewController>(harness);
    if (!result || !next("export", result->exportButton.get()))
        return road;
    harness.advance(1);
    road.pictures["sheet"] = harnessPicture(harness);
    auto sheet = std::dynamic_pointer_cast<tarvel::ExportViewController>(
        result->navigationController()->presentedViewController());
    if (!sheet)
        return road;
    auto rows = sheet->resolutionStack->arrangedSubviews();
    if (rows.size() < 4 || !next("low", rows[3].get()))
        return road;
    next("export video", harness.findViewWithText("Export video", sheet->view().get()).get());
    kit::ExportSession::cancelAllExportsAndWait(); // the harness's own export of the movie
    return road;
}

class TarvelQuitDuringExportTest : public tarvel::testing::ProgramWindowTest {
protected:
    QString temporaryFolder() const { return home.environment.value("XDG_CACHE_HOME") + "/tarvel/tmp"; }

    QStringList partialMovies() const
    {
        QStringList found;
        // Each run works in a folder of its own inside the temporary folder.
        QDirIterator files(temporaryFolder(), {"*.partial"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        return found;
    }

    void click(Point point, int top)
    {
        display.xdotool({"mousemove", "--window", window, QString::number(int(point.x)),
                         QString::number(int(point.y) + top), "click", "1"});
    }

    // Chooses the movie in the file dialog the files button opened: its name field has the keyboard.
    void chooseInFileDialog(const std::string& movie)
    {
        ASSERT_TRUE(waitFor([&] { return menuIsOpen(); }, 20000)) << "the file dialog did not open";
        QThread::msleep(1000); // a key pressed before the dialog takes the keyboard is lost
        display.xdotool({"type", "--delay", "20", QString::fromStdString(movie)});
        display.xdotool({"key", "Return"});
        ASSERT_TRUE(waitFor([&] { return !menuIsOpen(); }, 20000)) << "the file dialog did not close";
    }

    // Everything in the temporary folder: the runs' folders and what is in them.
    QStringList temporaryItems() const
    {
        QStringList found;
        QDirIterator items(temporaryFolder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (items.hasNext())
            found << items.next();
        return found;
    }

    qint64 bytesInTemporaryFiles() const
    {
        qint64 bytes = 0;
        QDirIterator files(temporaryFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            files.next();
            bytes += files.fileInfo().size();
        }
        return bytes;
    }
};

// A real movie followed by `gigabytes` of written bytes: it still plays, and its copy cannot be a clone,
// a link or a skipped hole (on this file system it is written byte by byte, seconds per gigabyte).
std::string paddedMovie(const QString& folder, int gigabytes)
{
    std::string movie = (folder + "/round.mp4").toStdString();
    EXPECT_EQ(kit::testing::commandOutput("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=s=320x180:r=30:d=3"
                                             " -c:v libx264 -movflags +faststart '" + movie + "' 2>&1"),
              "");
    std::ofstream padding(movie, std::ios::binary | std::ios::app);
    const std::string block(1 << 20, 'x');
    for (int megabyte = 0; megabyte < gigabytes * 1024; ++megabyte)
        padding << block;
    return movie;
}

// A ten-hour movie exported at Low runs for minutes: File > Quit while its card shows must cancel it,
// wait for its threads, leave no partial movie and end the program normally.
TEST_F(TarvelQuitDuringExportTest, QuitDuringAnExportCancelsItRemovesItsPartialMovieAndExitsCleanly)
{
    std::string movie = (home.path() + "/ten-hours.mp4").toStdString();
    ASSERT_EQ(kit::testing::commandOutput("ffmpeg -nostdin -v error -y -f lavfi -i color=s=640x360:r=1/1800:d=36000"
                                             " -c:v libx264 '" + movie + "' 2>&1"),
              "");
    Road road = exportRoad(movie);
    ASSERT_EQ(road.steps.size(), 6u) << "the road in the harness stopped after " << road.steps.back().name;

    ASSERT_NO_FATAL_FAILURE(startTarvel());
    const int top = menuBarHeight();
    const std::map<std::string, std::string> shownAfter{
        {"continue", "media"}, {"auto mode", "result"}, {"export", "sheet"}};
    ASSERT_TRUE(comesToShow("editor", road.pictures));
    for (const Step& step : road.steps) {
        SCOPED_TRACE(step.name);
        click(step.click, top);
        if (step.name == "files") {
            ASSERT_NO_FATAL_FAILURE(chooseInFileDialog(movie));
            ASSERT_TRUE(comesToShow("marking", road.pictures));
        } else if (auto shown = shownAfter.find(step.name); shown != shownAfter.end()) {
            ASSERT_TRUE(comesToShow(shown->second, road.pictures));
        }
        // A screen near the end of its transition already looks like itself, but takes no click yet.
        QThread::msleep(1500);
    }
    ASSERT_TRUE(waitFor([&] { return !partialMovies().isEmpty(); }, 30000)) << "the export did not start";

    ASSERT_NO_FATAL_FAILURE(quitThroughTheMenu());
    EXPECT_EQ(tarvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvel.exitCode(), 0) << errorsSaid();
    EXPECT_EQ(errorsSaid(), "");
    EXPECT_TRUE(partialMovies().isEmpty()) << partialMovies().join(", ").toStdString();
}

// How long a quit may take: a second, with room for a machine busy with other tests. Under the address
// sanitizer the program's end also runs the leak check over the whole heap, which takes seconds of its own.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 quitAllowanceMs = 6000;
#else
constexpr qint64 quitAllowanceMs = 3000;
#endif

// A movie of gigabytes picked, and File > Quit while its copy is under way: the copy stops between chunks
// and its file goes, the program ends within a second, and the run leaves no folder behind.
TEST_F(TarvelQuitDuringExportTest, QuitDuringAMovieCopyStopsItAndLeavesNothingBehind)
{
    RoadInHarness walk;
    ASSERT_TRUE(walk.toTheFileDialog());
    const std::string movie = paddedMovie(home.path(), 5);
    const qint64 movieBytes = QFileInfo(QString::fromStdString(movie)).size();

    ASSERT_NO_FATAL_FAILURE(startTarvel());
    const int top = menuBarHeight();
    ASSERT_TRUE(comesToShow("editor", walk.road.pictures));
    click(walk.road.steps[0].click, top);
    ASSERT_TRUE(comesToShow("media", walk.road.pictures));
    QThread::msleep(1500);
    click(walk.road.steps[1].click, top);
    ASSERT_NO_FATAL_FAILURE(chooseInFileDialog(movie));
    ASSERT_TRUE(waitFor([&] { return bytesInTemporaryFiles() > 0; }, 20000))
        << "the copy did not start: " << temporaryItems().join(", ").toStdString() << errorsSaid();
    QElapsedTimer sinceCopy;
    sinceCopy.start();

    ASSERT_NO_FATAL_FAILURE(goToQuit());
    const qint64 copied = bytesInTemporaryFiles();
    ASSERT_LT(copied, movieBytes) << "the copy ended before the quit: make the movie bigger";
    // What the rest of the copy would take at the pace it has kept so far.
    const double restMs = double(movieBytes - copied) * double(sinceCopy.elapsed()) / double(std::max<qint64>(copied, 1));
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    display.xdotool({"key", "Return"});
    const bool ended = tarvel.waitForFinished(20000);
    const qint64 tookMs = sinceQuit.elapsed();
    ASSERT_TRUE(ended) << "Quit did not end the program";
    EXPECT_LT(tookMs, quitAllowanceMs) << "the program took too long to end";
    EXPECT_LT(double(tookMs), restMs) << "the program waited for the copy";
    EXPECT_EQ(tarvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvel.exitCode(), 0) << errorsSaid();
    EXPECT_EQ(errorsSaid(), "");
    EXPECT_TRUE(temporaryItems().isEmpty()) << temporaryItems().join(", ").toStdString();
}

} // namespace
