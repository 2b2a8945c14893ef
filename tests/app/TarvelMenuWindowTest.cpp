#include "kit/testing/Harness.h"
#include "src/app/StandAloneScreens.h"
#include "tests/app/ProgramSession.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace {

using tarvel::testing::stopProcess;
using tarvel::testing::waitFor;

constexpr int contentHeight = 1000; // below the menu bar, the window holds the screens at their own size

// The entries in the order the test opens them: each screen is shown over the one before, as in the
// program, so that the harness's pictures show what the window should.
struct MenuEntry {
    const char* scene;
    int menuIndex; // the menu's place in the bar: "File", then "View"
    QStringList keys;
};
const std::vector<MenuEntry> entries{
    {"MyProjects", 0, {"Down", "Return"}},
    {"SavedScorecards", 0, {"Down", "Down", "Return"}},
    {"Appearance", 1, {"Down", "Return"}},
};

QImage harnessPicture(kit::Harness& harness)
{
    QString path = QDir::temp().filePath(QString("tarvel-menu-expected-%1.png").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(harness.screenshot(path.toStdString()).ok());
    QImage picture(path);
    QFile::remove(path);
    // The harness draws at the display's scale; the window under test is at one point per pixel.
    return picture.scaled(picture.size() / harness.profile().scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// What each screen looks like on the desktop, drawn by the harness: the editor first, then each entry's
// screen over the ones before it.
std::map<std::string, QImage> expectedPictures()
{
    kit::Harness harness(kit::DeviceProfile::desktop(1));
    tarvel::testing::LaunchedEditor app(harness);
    std::map<std::string, QImage> pictures{{"Editor", harnessPicture(harness)}};
    for (const MenuEntry& entry : entries) {
        tarvel::openStandAloneScreen(entry.scene);
        harness.advance(1); // past the presentation
        pictures[entry.scene] = harnessPicture(harness);
    }
    // The timed progress screen half way: the window must be seen to leave it, not only to look more like
    // "Appearance" than like the other screens.
    tarvel::openStandAloneScreen("Loader");
    harness.advance(1);
    pictures["Loader"] = harnessPicture(harness);
    return pictures;
}

// How far apart two pictures of the same size are: the mean of their channels' differences, 0 to 255.
double difference(const QImage& one, const QImage& other)
{
    if (one.size() != other.size())
        return 255;
    double total = 0;
    long counted = 0;
    for (int y = 0; y < one.height(); y += 2) {
        for (int x = 0; x < one.width(); x += 2) {
            QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            counted += 3;
        }
    }
    return total / counted;
}

std::string nearest(const QImage& picture, const std::map<std::string, QImage>& candidates)
{
    std::string best;
    double bestDifference = 256;
    for (const auto& [name, candidate] : candidates) {
        double d = difference(picture, candidate);
        if (d < bestDifference) {
            best = name;
            bestDifference = d;
        }
    }
    return best;
}

// The built program in an X display of its own (Xvfb), its menu bar driven with xdotool as a user would:
// a click on a menu's title, then the keyboard. Nothing is timed: each step waits for what the display
// shows.
class TarvelMenuWindowTest : public ::testing::Test {
protected:
    tarvel::testing::ProgramHome home;
    tarvel::testing::XDisplay display;
    QProcess tarvel;
    QString window;

    void SetUp() override
    {
        QString failure = display.start();
        if (!failure.isEmpty())
            GTEST_FAIL() << failure.toStdString();
        display.useIn(home.environment);
        // Under the address sanitizer the program's leak check skips what the system libraries keep.
        home.environment.insert("LSAN_OPTIONS",
                                "suppressions=" + QDir::currentPath() + "/tests/leak-sanitizer.supp:print_suppressions=0");
    }
    void TearDown() override { stopProcess(tarvel); }

    void startTarvel()
    {
        tarvel.setProcessEnvironment(home.environment);
        // Nothing reads the pipes while the test waits; a full one would hold the program up.
        tarvel.setStandardOutputFile(QProcess::nullDevice());
        tarvel.setStandardErrorFile(home.path() + "/errors.txt");
        tarvel.start(TARVEL_EXECUTABLE, {});
        ASSERT_TRUE(tarvel.waitForStarted(5000));
        waitFor([&] {
            window = display.tarvelWindow();
            return !window.isEmpty() || tarvel.state() == QProcess::NotRunning;
        }, 60000);
        ASSERT_FALSE(window.isEmpty()) << "the window did not show: " << errorsSaid();
    }

    bool menuIsOpen()
    {
        return tarvel.state() == QProcess::Running && display.visibleWindowsOf(tarvel).size() > 1;
    }

    // Opens the `index`th menu of the bar and goes to an entry with the keys given. A click that comes
    // before the window takes input is lost, so the click is repeated until the menu shows.
    void choose(int index, const QStringList& keys)
    {
        for (int attempt = 0; attempt < 5 && !menuIsOpen(); ++attempt) {
            display.xdotool({"mousemove", "--window", window, QString::number(18 + 40 * index), "10", "click", "1"});
            waitFor([&] { return menuIsOpen(); }, 10000);
        }
        ASSERT_TRUE(menuIsOpen()) << "the menu did not open";
        QThread::msleep(1000); // a key pressed before the menu takes the keyboard is lost
        display.xdotool(QStringList{"key", "--delay", "150"} + keys);
        ASSERT_TRUE(waitFor([&] { return !menuIsOpen(); }, 20000))
            << "the menu did not close";
    }

    // Whether the screens' part of the window, below the menu bar, comes to look most like `scene`'s
    // picture: pictures taken while a presentation slides in are passed over.
    bool comesToShow(const std::string& scene, const std::map<std::string, QImage>& expected)
    {
        std::string shown;
        bool showed = waitFor([&] {
            QImage picture = display.grab(window).convertToFormat(QImage::Format_RGB32);
            if (picture.isNull()) {
                shown = "no picture of the window";
                return false;
            }
            shown = nearest(picture.copy(0, picture.height() - contentHeight, picture.width(), contentHeight), expected);
            return shown == scene;
        }, 20000);
        EXPECT_TRUE(showed) << "the window shows " << shown << ", not " << scene;
        return showed;
    }

    std::string errorsSaid()
    {
        QFile errors(home.path() + "/errors.txt");
        return errors.open(QIODevice::ReadOnly) ? errors.readAll().toStdString() : std::string();
    }

    std::string storedDefaults()
    {
        QFile file(home.path() + "/.config/tarvel/defaults.plist");
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
};

TEST_F(TarvelMenuWindowTest, EachEntryOpensItsScreenAndQuitEndsTheProgramCleanly)
{
    std::map<std::string, QImage> expected = expectedPictures();
    ASSERT_NO_FATAL_FAILURE(startTarvel());
    comesToShow("Editor", expected);
    EXPECT_EQ(storedDefaults().find("exportCancelled"), std::string::npos);

    for (const MenuEntry& entry : entries) {
        ASSERT_NO_FATAL_FAILURE(choose(entry.menuIndex, entry.keys));
        comesToShow(entry.scene, expected);
    }
    // The timed progress screen closes by itself once its bar is full, 2 s after it opens: sooner than a
    // loaded machine may take a picture of it. The flags it clears as it loads show that it opened.
    ASSERT_NO_FATAL_FAILURE(choose(1, {"Down", "Down", "Return"}));
    EXPECT_TRUE(waitFor([&] { return storedDefaults().find("exportCancelled") != std::string::npos; }, 20000));
    comesToShow("Appearance", expected);

    // "Quit", after the two project lists. On a loaded machine a key can still be lost, and a project list
    // opens instead: the menu is then opened again.
    for (int attempt = 0; attempt < 3 && tarvel.state() != QProcess::NotRunning; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(choose(0, {"Down", "Down", "Down", "Return"}));
        tarvel.waitForFinished(20000);
    }
    ASSERT_EQ(tarvel.state(), QProcess::NotRunning) << "Quit did not end the program";
    EXPECT_EQ(tarvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvel.exitCode(), 0);
    EXPECT_EQ(errorsSaid(), "");
}

} // namespace
