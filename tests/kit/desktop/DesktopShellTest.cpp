/*
 * Tests of DesktopShell, which hosts the kit application in a real Qt window. Each test launches
 * it with a recording delegate and waits with processEventsUntil until a condition holds. The
 * tests check the window's size, pixels, render counts, scene events, quick actions, menus, colour
 * dialogs, appearance, and the handling of defaults that fail to write. The fixture gives every
 * test a fresh desktop harness, an application info with one quick action, FeedbackAction, and a
 * new shell. The quit tests run Qt's own loop to its end and then check what the shell left
 * behind.
 */
#include "DesktopTestSupport.h"

#include "kit/desktop/ColorDialogPresenter.h"
#include "kit/desktop/DesktopShell.h"
#include "kit/desktop/WindowFrame.h"
#include "kit/desktop/WindowWidget.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/graphics/ImageData.h"
#include "kit/testing/Harness.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ColorPicker.h"
#include "kit/ui/SystemAppearance.h"

#include <QApplication>
#include <QAction>
#include <QColorDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace kit;
using namespace kit::desktop;
using namespace kit::desktop::testing;

namespace {

std::string fileText(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Threads of this process besides the idle workers of Qt's thread pools, which end by themselves.
int threadCount()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        count += fileText(entry.path() / "comm") != "Thread (pooled)\n";
    return count;
}

class DesktopShellTest : public ::testing::Test {
protected:
    // The window's scale is 2 here, as the first tests check, so screenshots are twice the point
    // size.
    Harness harness{DeviceProfile::desktop(1)};
    // FeedbackAction is the one quick action the shell is told of; requests of other types are
    // refused.
    ApplicationInfo info{"Tarvel", "tarvel", {{"FeedbackAction", "Send Feedback", {}}}};
    std::shared_ptr<RecordingAppDelegate> delegate = std::make_shared<RecordingAppDelegate>();
    std::unique_ptr<DesktopShell> shell = std::make_unique<DesktopShell>(info);

    RecordingSceneDelegate& scene() { return *delegate->sceneDelegate; }
    Window& window() { return *scene().window; }

    bool sceneIsActive()
    {
        const auto& scenes = Application::shared().connectedScenes();
        // False while no scene is connected, before launch or after quitting.
        return !scenes.empty() && scenes.front()->activationState() == SceneActivationState::foregroundActive;
    }

    void expectQuitWritingTheDefaults(const std::function<void(WindowWidget&)>& close);

    // The entry of that title in the real window's menu of that title.
    QAction* menuAction(const std::string& menuTitle, const std::string& title)
    {
        // Returns nullptr when there is no frame or no such entry; only the first frame's bar is
        // searched, and top-level actions without a submenu are skipped.
        if (shell->frames().empty())
            return nullptr;
        for (QAction* menu : shell->frames().front()->menuBar().actions()) {
            if (menu->text().toStdString() != menuTitle || !menu->menu())
                continue;
            for (QAction* entry : menu->menu()->actions()) {
                if (entry->text().toStdString() == title)
                    return entry;
            }
        }
        return nullptr;
    }

    // Launches and waits until the scene is active and the window has painted.
    WindowWidget& launch(const ConnectionOptions& options = {})
    {
        shell->launch(delegate, options);
        EXPECT_EQ(shell->widgets().size(), 1u);
        WindowWidget* widget = shell->widgets().front();
        // The wait lets activation and the first paint, which come on later turns of the loop,
        // happen.
        EXPECT_TRUE(processEventsUntil([&] { return sceneIsActive() && widget->paintCount() > 0; }));
        return *widget;
    }
};

TEST_F(DesktopShellTest, WindowOpensAtTheScenesFixedSizeTitledWithTheDisplayName)
{
    WindowWidget& widget = launch();
    EXPECT_TRUE(widget.isVisible());
    // A minimum and maximum equal to the size keep the window from being resized.
    EXPECT_EQ(widget.size(), QSize(800, 1000));
    EXPECT_EQ(widget.minimumSize(), QSize(800, 1000));
    EXPECT_EQ(widget.maximumSize(), QSize(800, 1000));
    EXPECT_EQ(widget.QWidget::window()->windowTitle(), QStringLiteral("Tarvel"));
    EXPECT_EQ(shell->widgetFor(window()), &widget);
    // The window renders at scale 2, so 800 by 1000 points make a 1600 by 2000 picture.
    EXPECT_DOUBLE_EQ(window().scale(), 2);
}

TEST_F(DesktopShellTest, RealWindowShowsWhatTheHarnessScreenshotShows)
{
    WindowWidget& widget = launch();
    QImage expected = detail::qimage(harness.screenshotImage());
    ASSERT_EQ(expected.size(), QSize(1600, 2000));

    // At the picture's own scale the window shows it pixel for pixel.
    QImage atScale(1600, 2000, QImage::Format_ARGB32_Premultiplied);
    atScale.setDevicePixelRatio(2);
    widget.render(&atScale);
    // Tolerance 0: every pixel must match.
    ImageDifference exact = compareImages(atScale, expected, 0);
    EXPECT_EQ(exact.pixelsBeyondTolerance, 0) << "largest difference " << exact.largest;

    // On a monitor of ratio 1 (this screen) Qt scales it down.
    QImage grabbed = widget.grab().toImage();
    ASSERT_EQ(grabbed.size(), QSize(800, 1000));
    QImage reduced = expected.scaled(800, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ImageDifference close = compareImages(grabbed, reduced, 16);
    // 800 * 1000 / 500 = 1600, so under 0.2 percent of the pixels may differ by more than 16.
    EXPECT_LT(close.pixelsBeyondTolerance, 800 * 1000 / 500) << "largest difference " << close.largest;
}

TEST_F(DesktopShellTest, SceneBecomesActiveAfterTheWindowOpensAndKeepsTheLaunchShortcut)
{
    shell->launch(delegate, ConnectionOptions{ShortcutItem{"FeedbackAction", "Send Feedback", {}}});
    ASSERT_EQ(shell->widgets().size(), 1u);
    EXPECT_TRUE(shell->widgets().front()->isVisible());
    // Right after launch only willConnect is recorded; activation arrives on a later turn of Qt's
    // loop.
    EXPECT_EQ(scene().events, std::vector<std::string>{"willConnect"});
    ASSERT_TRUE(scene().connectedShortcutItem.has_value());
    EXPECT_EQ(scene().connectedShortcutItem->type, "FeedbackAction");

    ASSERT_TRUE(processEventsUntil([&] { return sceneIsActive(); }));
    EXPECT_EQ(scene().events, (std::vector<std::string>{"willConnect", "sceneDidBecomeActive"}));
    // The shortcut given at launch is handed to the scene as it connects and is not performed as
    // well.
    EXPECT_TRUE(scene().performedShortcutItems.empty());
}

TEST_F(DesktopShellTest, LaterLaunchesPerformKnownQuickActionsOnly)
{
    launch();
    EXPECT_TRUE(shell->handleInstanceRequest(InstanceRequest{"FeedbackAction"}));
    ASSERT_EQ(scene().performedShortcutItems.size(), 1u);
    // The performed item is the full one from the application info, title included, though the
    // request gave only its type.
    EXPECT_EQ(scene().performedShortcutItems[0], (ShortcutItem{"FeedbackAction", "Send Feedback", {}}));

    // An unknown type is refused and not performed; an empty request is accepted and performs
    // nothing.
    EXPECT_FALSE(shell->handleInstanceRequest(InstanceRequest{"OtherAction"}));
    EXPECT_TRUE(shell->handleInstanceRequest(InstanceRequest{}));
    EXPECT_EQ(scene().performedShortcutItems.size(), 1u);
    EXPECT_TRUE(shell->widgets().front()->isVisible());
}

TEST_F(DesktopShellTest, RendersAgainOnlyAfterTheWindowChanges)
{
    WindowWidget& widget = launch();
    int settled = widget.renderCount();
    // A condition that never holds spins the loop for the whole timeout, letting pending work
    // finish.
    processEventsUntil([] { return false; }, 150);
    widget.repaint(); // an expose from the system shows the picture it has
    EXPECT_EQ(widget.renderCount(), settled);

    window().rootViewController()->view()->setBackgroundColor(Color::rgba(0, 0.5, 0));
    ASSERT_TRUE(processEventsUntil([&] { return widget.renderCount() > settled; }));
    QImage shown = widget.grab().toImage();
    // A green of 0.5 becomes 128 in 8-bit colour.
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(0, 128, 0));
}

TEST_F(DesktopShellTest, AnimationsRepaintOnEveryTickWhileTheyRunThenStop)
{
    WindowWidget& widget = launch();
    auto square = window().rootViewController()->view()->subviews().front();
    auto squarePixel = [&] { return widget.grab().toImage().pixelColor(200, 190); };
    QColor opaque = squarePixel();
    // Fades the first subview of the root view from opaque to alpha 0.2 over 0.3 seconds.
    View::animate(0.3, [&] { square->setAlpha(0.2); });

    // Each tick of the animation (on the virtual clock here) is drawn at the next paint.
    int rendersWhileRunning = 0;
    std::optional<QColor> halfway;
    // Tick 1 always runs, so the loop is entered even before the animation counts as running. At
    // 1/60 second per tick, 0.3 seconds take about 18 ticks, hence at least 17 renders, and tick 9
    // is the midpoint.
    for (int tick = 1; window().isAnimating() || tick == 1; ++tick) {
        ASSERT_LT(tick, 60) << "the animation does not end";
        int before = widget.renderCount();
        harness.advance(1.0 / 60);
        widget.repaint();
        rendersWhileRunning += widget.renderCount() - before;
        if (tick == 9)
            halfway = squarePixel();
    }
    EXPECT_GE(rendersWhileRunning, 17);
    ASSERT_TRUE(halfway.has_value());
    QColor faded = squarePixel();
    // The pixel's green rises as the square fades, so the midpoint's green must lie strictly
    // between the opaque and the faded values.
    EXPECT_GT(halfway->green(), opaque.green());
    EXPECT_LT(halfway->green(), faded.green());

    int settled = widget.renderCount();
    // Once the animation has ended, time passing and a repaint cause no render.
    harness.advance(0.5);
    widget.repaint();
    EXPECT_EQ(widget.renderCount(), settled);
}

TEST_F(DesktopShellTest, WorkPostedFromAnotherThreadWakesTheLoop)
{
    launch();
    std::atomic<bool> ran = false;
    // The block records true only if it ran on the main thread; joining first means it is already
    // queued when the loop spins.
    std::thread poster([&] { MainQueue::async([&] { ran = RunLoop::main().isMainThread(); }); });
    poster.join();
    EXPECT_TRUE(processEventsUntil([&] { return ran.load(); }));
}

TEST_F(DesktopShellTest, DesktopDarkPaletteTurnsWindowsThatFollowTheSystemDark)
{
    WindowWidget& widget = launch();
    QPalette original = QApplication::palette();
    auto backgroundPixel = [&] {
        processEventsUntil([] { return false; }, 50);
        return widget.grab().toImage().pixelColor(10, 10);
    };
    EXPECT_EQ(backgroundPixel(), QColor(Qt::white));

    QPalette dark = original;
    // Setting only the palette's Window colour to a dark one makes SystemAppearance report dark.
    dark.setColor(QPalette::Window, QColor(32, 32, 36));
    QApplication::setPalette(dark);
    EXPECT_EQ(SystemAppearance::interfaceStyle(), InterfaceStyle::dark);
    EXPECT_EQ(window().traitCollection().userInterfaceStyle, InterfaceStyle::dark);
    EXPECT_EQ(backgroundPixel(), QColor(Qt::black));

    // An override on the window wins over the system style; unspecified hands control back to it.
    window().setOverrideUserInterfaceStyle(InterfaceStyle::light);
    EXPECT_EQ(backgroundPixel(), QColor(Qt::white));
    window().setOverrideUserInterfaceStyle(InterfaceStyle::unspecified);

    // The original palette is restored, so the style reads light again.
    QApplication::setPalette(original);
    EXPECT_EQ(SystemAppearance::interfaceStyle(), InterfaceStyle::light);
    EXPECT_EQ(backgroundPixel(), QColor(Qt::white));
}

TEST_F(DesktopShellTest, ColourRequestsOpenTheDesktopsColourDialog)
{
    WindowWidget& widget = launch();
    std::vector<std::optional<Color>> answers;
    auto record = [&](std::optional<Color> chosen) { answers.push_back(chosen); };

    // The second field, false, gives a dialog without an alpha channel; the third becomes the
    // dialog's title.
    ColorPicker::present({Color::rgba(1, 0, 0), false, "Text Colour"}, record);
    QColorDialog* dialog = shell->colorDialogs().openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &widget);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Text Colour"));
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0));
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->accept();
    ASSERT_EQ(answers.size(), 1u);
    // Accepting answers once with the chosen colour: 0, 0, 255 becomes rgba(0, 0, 1).
    EXPECT_EQ(answers[0], Color::rgba(0, 0, 1));

    // A second request while one is open cancels the first; closing the dialog cancels too.
    ColorPicker::present({std::nullopt, true, ""}, record);
    ColorPicker::present({std::nullopt, true, ""}, record);
    shell->colorDialogs().openDialog()->reject();
    // The first nullopt answers the cancelled first request, the second the rejected dialog.
    EXPECT_EQ(answers, (std::vector<std::optional<Color>>{Color::rgba(0, 0, 1), std::nullopt, std::nullopt}));
    EXPECT_FALSE(ColorPicker::pendingRequest());
}

// With a settings folder that cannot be made, edits are kept in memory only: the window says so, once a run.
TEST_F(DesktopShellTest, TheFirstFailedWriteOfTheDefaultsIsToldInAnAlertOnceARun)
{
    std::filesystem::path blocker = std::filesystem::path(harness.home()) / "blocked";
    // A regular file where a folder is needed makes the settings folder impossible to create, so
    // every flush fails.
    std::ofstream(blocker) << "not a folder";
    UserDefaults::resetStandard(blocker / "tarvel" / "defaults.plist");
    launch();

    UserDefaults::standard().set(PropertyList(std::string("kept")), "first");
    EXPECT_FALSE(UserDefaults::standard().flush());
    ASSERT_TRUE(processEventsUntil([&] { return harness.presentedAlert() != nullptr; }));
    AlertController* alert = harness.presentedAlert();
    EXPECT_EQ(alert->alertTitle(), "Tarvel could not save its settings");
    ASSERT_TRUE(alert->message());
    EXPECT_NE(alert->message()->find("couldn’t be saved"), std::string::npos) << *alert->message();
    // Dismissing the alert must remove it within one second of harness time.
    ASSERT_TRUE(harness.chooseAlertAction("OK"));
    harness.advance(1);
    ASSERT_EQ(harness.presentedAlert(), nullptr);

    // A write that works again, then fails again: the console says it, the window does not a second time.
    std::filesystem::remove(blocker);
    // The successful flush makes blocked a folder holding the settings file, so remove_all is
    // needed before the file is written back.
    EXPECT_TRUE(UserDefaults::standard().flush());
    std::filesystem::remove_all(blocker);
    std::ofstream(blocker) << "not a folder";
    UserDefaults::standard().set(PropertyList(std::string("kept")), "second");
    EXPECT_FALSE(UserDefaults::standard().flush());
    EXPECT_FALSE(processEventsUntil([&] { return harness.presentedAlert() != nullptr; }, 300));
}

// Ending the program by `close` (run from Qt's loop) quits it, ends the scene and writes the defaults. Each
// `close` leaves kit work to run after the window has closed and before Qt ends its loop: that turn of the
// run loop must not bring the window back.
void DesktopShellTest::expectQuitWritingTheDefaults(const std::function<void(WindowWidget&)>& close)
{
    // A defaults folder that cannot be made: the write fails now and must happen at the end.
    std::filesystem::path blocker = std::filesystem::path(harness.home()) / "blocked";
    std::ofstream(blocker) << "not a folder";
    std::filesystem::path file = blocker / "tarvel" / "defaults.plist";
    UserDefaults::resetStandard(file);
    // Counted before launch, so the threads the launch starts must all be gone by the end.
    int threadsBefore = threadCount();

    WindowWidget& widget = launch();
    UserDefaults::standard().set(PropertyList(std::string("kept")), "lastWords");
    EXPECT_FALSE(UserDefaults::standard().flush());
    // With the file gone the folder can be made, so only the write at quit can store lastWords.
    std::filesystem::remove(blocker);

    // Runs close once QApplication::exec has started, from inside Qt's loop.
    QTimer::singleShot(0, &widget, [&widget, &close] { close(widget); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the program does not end within 5000 milliseconds, exec returns 99 and the check below
    // fails instead of hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    watchdog.stop();

    EXPECT_TRUE(shell->shutDown());
    EXPECT_TRUE(shell->widgets().empty());
    EXPECT_NE(fileText(file).find("lastWords"), std::string::npos);
    // The scene goes through resign, background and disconnect, in that order, before the program
    // ends.
    EXPECT_EQ(scene().events, (std::vector<std::string>{"willConnect", "sceneDidBecomeActive", "sceneWillResignActive",
                                                        "sceneDidEnterBackground", "sceneDidDisconnect"}));
    EXPECT_TRUE(Application::shared().connectedScenes().empty());
    EXPECT_EQ(threadCount(), threadsBefore - 1) << "the defaults writer ends with the quit's stops, and nothing else stays";
}

TEST_F(DesktopShellTest, ClosingTheWindowQuitsAndWritesTheDefaults)
{
    expectQuitWritingTheDefaults([](WindowWidget& widget) {
        MainQueue::async([] {});
        // QWidget::window() is the top-level window holding the widget; closing it ends the
        // program.
        widget.QWidget::window()->close();
    });
}

TEST_F(DesktopShellTest, QuitInTheMenuBarEndsTheProgramAsClosingTheWindowDoes)
{
    expectQuitWritingTheDefaults([this](WindowWidget&) {
        QAction* quit = menuAction("File", "Quit");
        // A failed ASSERT here returns only from this lambda, and the watchdog then ends the loop
        // with 99.
        ASSERT_TRUE(quit);
        EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
        quit->trigger(); // the windows close on the next pass of Qt's loop, after this work is queued
        MainQueue::async([] {});
    });
}

TEST_F(DesktopShellTest, TheMenuBarSitsAboveTheContentWhichKeepsItsSize)
{
    std::vector<std::string> chosen;
    delegate->buildsMenu = [&](MainMenu& bar) {
        bar.menus.push_back(Menu::make("View", {MenuAction::make("Timed Progress", {}, [&](MenuAction& action) {
                                                    chosen.push_back(action.title);
                                                })}));
        // Inserted at the front of the File menu the shell builds.
        bar.menu("File")->children.insert(bar.menu("File")->children.begin(),
                                          MenuAction::make("My Projects", {}, [&](MenuAction& action) {
                                              chosen.push_back(action.title);
                                          }));
    };
    WindowWidget& widget = launch();
    ASSERT_EQ(shell->frames().size(), 1u);
    WindowFrame& frame = *shell->frames().front();
    QMenuBar& bar = frame.menuBar();
    ASSERT_GT(bar.height(), 0);
    EXPECT_EQ(widget.size(), QSize(800, 1000));
    // The content sits just below the bar and keeps 800 by 1000; the frame grows by the bar's
    // height and cannot be resized.
    EXPECT_EQ(widget.pos(), QPoint(0, bar.height()));
    EXPECT_EQ(frame.size(), QSize(800, 1000 + bar.height()));
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize());

    std::vector<std::string> menus;
    for (QAction* menu : bar.actions())
        menus.push_back(menu->text().toStdString());
    EXPECT_EQ(menus, (std::vector<std::string>{"File", "View"}));
    ASSERT_TRUE(menuAction("File", "My Projects"));
    ASSERT_TRUE(menuAction("View", "Timed Progress"));
    menuAction("View", "Timed Progress")->trigger();
    menuAction("File", "My Projects")->trigger();
    // Each trigger runs its entry's action, so the titles are recorded in trigger order.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Timed Progress", "My Projects"}));
}

TEST_F(DesktopShellTest, AnEntryAvailableOnlyAtTimesIsGreyedWhileItIsNotAsItsMenuOpens)
{
    bool available = true;
    delegate->buildsMenu = [&](MainMenu& bar) {
        auto entry = MenuAction::make("My Projects", {}, [](MenuAction&) {});
        // Captures available by reference, so the entry follows each change to it.
        entry->availability = [&] { return available; };
        bar.menu("File")->children.insert(bar.menu("File")->children.begin(), entry);
    };
    launch();
    QAction* entry = menuAction("File", "My Projects");
    ASSERT_TRUE(entry);
    QMenu* file = nullptr;
    for (QAction* menu : shell->frames().front()->menuBar().actions()) {
        if (menu->text() == "File")
            file = menu->menu();
    }
    ASSERT_TRUE(file);
    for (bool now : {false, true, false}) {
        available = now;
        // aboutToShow makes the shell ask each entry's availability again, so its enabled state
        // follows the last value set.
        Q_EMIT file->aboutToShow();
        EXPECT_EQ(entry->isEnabled(), now);
    }
    EXPECT_TRUE(menuAction("File", "Quit")->isEnabled());
}

class DesktopShellRealClockTest : public DesktopShellTest {
protected:
    // Runs after the fixture's members are built, so the harness exists before the clock is
    // swapped for the real one.
    DesktopShellRealClockTest() { Clock::setCurrent(std::make_shared<RealClock>()); }
};

TEST_F(DesktopShellRealClockTest, TimersFireOnTheRealClock)
{
    launch();
    auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::duration> firedAfter;
    auto timer = Timer::scheduledTimer(0.05, false, [&](Timer&) { firedAfter = std::chrono::steady_clock::now() - start; });
    ASSERT_TRUE(processEventsUntil([&] { return firedAfter.has_value(); }, 3000));
    // Allows 1 millisecond under the 0.05 seconds asked for.
    EXPECT_GE(*firedAfter, std::chrono::milliseconds(49));
}

} // namespace
