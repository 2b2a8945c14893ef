/*
 * Checks that the program's window fits screens of two sizes by comparing display grabs of the
 * real window with pictures of the same screens drawn by the in-process harness. Each test draws
 * its references first, then starts the program and polls until the nearest reference is the
 * wanted one. A 1366x768 screen makes the window shrink and take a click at the scaled Continue
 * place. QT_SCALE_FACTOR 2 must give twice the pixels, drawn at 2 rather than enlarged from 1x.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/NavigationController.h"
#include "src/media/AddVideoViewController.h"
#include "tests/app/ProgramSession.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using tarvel::testing::difference;
using tarvel::testing::harnessPicture;
using tarvel::testing::nearest;
using tarvel::testing::waitFor;

// The screens' size in points. screensPart keeps its 4:5 proportion, so a 600-pixel-wide window
// gives a 750-pixel-high screens' part.
constexpr QSize windowPoints{800, 1000};

// The harness's key window at its own scale (the desktop profile's, 2 or more).
QImage harnessPictureAtScale(kit::Harness& harness)
{
    // The process id keeps concurrent test processes from writing the same file, and the file is
    // removed once read.
    QString path = QDir::temp().filePath(QString("tarvel-window-scaled-%1.png").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(harness.screenshot(path.toStdString()).ok());
    QImage picture(path);
    QFile::remove(path);
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The screens' part of a picture of the whole window: below the menu bar, as wide as the window, in the
// points' proportions.
QImage screensPart(const QImage& window)
{
    // The height comes from the width alone, so whatever stands above the screens in a taller
    // picture counts as the menu bar.
    int height = int(std::lround(window.width() * double(windowPoints.height()) / windowPoints.width()));
    return window.copy(0, window.height() - height, window.width(), height).convertToFormat(QImage::Format_RGB32);
}

class TarvelScreenFitWindowTest : public tarvel::testing::ProgramWindowTest {
protected:
    QImage settledScreensPart()
    {
        QImage picture;
        waitFor([&] { return !(picture = display.settledGrab(window)).isNull(); }, 20000);
        return picture.isNull() ? picture : screensPart(picture);
    }

    // Whether the screens' part comes to look most like the picture named `name`, each candidate reduced
    // to the window's size.
    bool comesToShowAtItsSize(const std::string& name, const std::map<std::string, QImage>& candidates)
    {
        std::string shown;
        bool showed = waitFor([&] {
            QImage picture = display.grab(window);
            if (picture.isNull())
                return false;
            QImage part = screensPart(picture);
            // The candidates are reduced inside each poll because the window's size is known only
            // from the grab.
            std::map<std::string, QImage> reduced;
            for (const auto& [candidate, image] : candidates)
                reduced[candidate] = image.scaled(part.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            shown = nearest(part, reduced);
            return shown == name;
        }, 30000);
        EXPECT_TRUE(showed) << "the window shows " << shown << ", not " << name;
        return showed;
    }
};

class OnALaptopScreen : public TarvelScreenFitWindowTest {
protected:
    // 768 pixels is shorter than the window's 1000 points, so the program must scale its window
    // down.
    OnALaptopScreen() { screenSize = {1366, 768}; }
};

TEST_F(OnALaptopScreen, TheWholeWindowFitsAndContinueIsClickedAtItsScaledPlace)
{
    std::map<std::string, QImage> expected;
    kit::Point continuePoint;
    {
        kit::Harness harness(kit::DeviceProfile::desktop(1));
        tarvel::testing::LaunchedEditor app(harness);
        expected["Editor"] = harnessPicture(harness);
        auto button = harness.findViewWithText("Continue");
        ASSERT_TRUE(button);
        continuePoint = harness.centerOf(*button);
        harness.tap(continuePoint);
        app.settle(); // past the push
        auto& navigation = dynamic_cast<kit::NavigationController&>(*harness.window()->rootViewController());
        // Makes sure Continue led to the add-video screen, so the Media picture is of that screen.
        ASSERT_TRUE(std::dynamic_pointer_cast<tarvel::AddVideoViewController>(navigation.viewControllers().back()));
        expected["Media"] = harnessPicture(harness);
    }
    ASSERT_NO_FATAL_FAILURE(startTarvel());
    ASSERT_TRUE(comesToShowAtItsSize("Editor", expected));

    QImage whole = display.settledGrab(window);
    ASSERT_FALSE(whole.isNull());
    EXPECT_LE(whole.height(), screenSize.height()) << "the window is taller than the screen";
    EXPECT_LT(whole.width(), windowPoints.width());
    // factor maps the harness's points to the window's pixels. With a 600-pixel-wide window it is
    // 0.75, so a Continue point at (400, 900) is clicked at (300, menuBar + 675).
    double factor = whole.width() / double(windowPoints.width());
    int menuBar = whole.height() - screensPart(whole).height();
    ASSERT_GT(menuBar, 0);

    display.xdotool({"mousemove", "--window", window, QString::number(std::lround(continuePoint.x * factor)),
                     QString::number(menuBar + std::lround(continuePoint.y * factor)), "click", "1"});
    EXPECT_TRUE(comesToShowAtItsSize("Media", expected));
    EXPECT_EQ(tarvel.state(), QProcess::Running);
}

class OnARatioTwoScreen : public TarvelScreenFitWindowTest {
protected:
    OnARatioTwoScreen() { screenSize = {2048, 2400}; }
    void SetUp() override
    {
        TarvelScreenFitWindowTest::SetUp();
        // Set after the base SetUp and before startTarvel, so the launched program gets it.
        home.environment.insert("QT_SCALE_FACTOR", "2");
    }
};

TEST_F(OnARatioTwoScreen, TheWindowHasTwiceThePixelsAndShowsTheHarnessPictureAtThatRatio)
{
    std::map<std::string, QImage> candidates;
    {
        kit::Harness harness(kit::DeviceProfile::desktop(2));
        tarvel::testing::LaunchedEditor app(harness);
        // Two candidates tell a screen truly drawn at 2 from a 1x one enlarged, which the size
        // check alone cannot do.
        candidates["drawn at 2"] = harnessPictureAtScale(harness);
        // What a 1x picture shown at twice its size would look like.
        candidates["enlarged from 1"] = harnessPicture(harness).scaled(windowPoints * 2, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation);
    }
    ASSERT_EQ(candidates["drawn at 2"].size(), windowPoints * 2);
    ASSERT_NO_FATAL_FAILURE(startTarvel());
    QImage part;
    waitFor([&] {
        part = settledScreensPart();
        return !part.isNull() && nearest(part, candidates) == "drawn at 2";
    }, 30000);
    ASSERT_FALSE(part.isNull());
    EXPECT_EQ(part.size(), windowPoints * 2);
    EXPECT_EQ(nearest(part, candidates), "drawn at 2");
    // Besides being nearest, the part must also be close to the 2x picture by difference's own
    // measure.
    EXPECT_LT(difference(part, candidates["drawn at 2"]), 1.0);
}

} // namespace
