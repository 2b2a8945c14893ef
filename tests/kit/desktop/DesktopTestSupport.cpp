/*
 * Sets up the desktop widget tests and gives them recorders and comparison helpers. A global gtest
 * environment, registered during static initialisation, points the offscreen platform at a JSON
 * file built from `testScreens` and then starts the graphics runtime, all before any test runs.
 * The recording delegates and input target append readable strings to their `events` vectors, so a
 * test can compare a whole sequence at once. `processEventsUntil` pumps Qt events while polling a
 * condition, and `compareImages` measures per-channel differences between two renderings.
 */
#include "DesktopTestSupport.h"

#include "kit/graphics/GraphicsRuntime.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

namespace kit::desktop::testing {

namespace {

// The screens of the offscreen platform, when the tests run on it: a roomy one first (the primary), then
// the ones a window is moved to.
void useTestScreens()
{
    // Only an explicitly chosen offscreen platform gets the screen file; any other platform, or
    // none set, keeps its own screens.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string_view(platform) != "offscreen")
        return;
    // The process id in the file name keeps test processes running side by side from overwriting
    // each other's screen files.
    std::filesystem::path config = std::filesystem::temp_directory_path() /
                                   ("kit-desktop-screens-" + std::to_string(getpid()) + ".json");
    std::string screens;
    for (const TestScreen& screen : testScreens) {
        if (!screens.empty())
            screens += ",";
        // Every screen is placed at y 0 and at its own x, so they lie in a row; the "Laptop"
        // entry, for instance, becomes
        // {"name":"Laptop","x":1920,"y":0,"width":1366,"height":768,...,"dpr":1}.
        screens += "{\"name\":\"" + std::string(screen.name) + "\",\"x\":" + std::to_string(screen.x) +
                   ",\"y\":0,\"width\":" + std::to_string(screen.pixelWidth) +
                   ",\"height\":" + std::to_string(screen.pixelHeight) +
                   ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":" + std::to_string(screen.ratio) + "}";
    }
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the variable naming it is set.
    std::ofstream(config) << "{\"synchronousWindowSystemEvents\":false,\"windowFrameMargins\":false,\"screens\":[" << screens << "]}";
    // The value keeps the offscreen platform name and passes the file through its configfile
    // option.
    static std::string value = "offscreen:configfile=" + config.string();
    setenv("QT_QPA_PLATFORM", value.c_str(), 1);
}

// The test screens are read when the application object is made.
class WidgetsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // This runs first because the variable must be in place before the application object is
        // made and reads it.
        useTestScreens();
        graphics::ensureRuntime();
        QApplication::setQuitOnLastWindowClosed(true);
    }
};

// A namespace-scope initialiser registers the environment before the tests start; gtest takes
// ownership of it.
[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

// Returns the names used in the recorded event strings; "?" is reached only for a value outside
// the enumerators.
const char* phaseName(TouchPhase phase)
{
    switch (phase) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::stationary: return "stationary";
    case TouchPhase::ended: return "ended";
    case TouchPhase::cancelled: return "cancelled";
    }
    return "?";
}

const char* movementName(TextMovement movement)
{
    switch (movement) {
    case TextMovement::characterBackward: return "characterBackward";
    case TextMovement::characterForward: return "characterForward";
    case TextMovement::wordBackward: return "wordBackward";
    case TextMovement::wordForward: return "wordForward";
    case TextMovement::lineStart: return "lineStart";
    case TextMovement::lineEnd: return "lineEnd";
    }
    return "?";
}

std::string actionName(KeyAction action)
{
    using enum KeyAction::Kind;
    switch (action.kind) {
    case moveCaret:
        // For example, a word-backward move that extends the selection is recorded as "extend
        // wordBackward".
        return std::string(action.change == TextSelectionChange::extends ? "extend " : "move ") +
               movementName(action.movement);
    case deleteText: return std::string("delete ") + movementName(action.movement);
    case insertNewline: return "insertNewline";
    case insertTab: return "insertTab";
    case insertBacktab: return "insertBacktab";
    case moveUp: return "moveUp";
    case moveDown: return "moveDown";
    case cancelOperation: return "cancelOperation";
    case selectAll: return "selectAll";
    case copy: return "copy";
    case cut: return "cut";
    case paste: return "paste";
    }
    return "?";
}

std::string format(Point point)
{
    // Trims the fixed six decimals of std::to_string: 12.5 gives "12.500000" and then "12.5",
    // while 100.0 loses every zero and then its dot to give "100".
    auto number = [](double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text;
    };
    return number(point.x) + "," + number(point.y);
}

} // namespace

bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked before the deadline, so a condition that already holds returns true
    // even with a zero timeout.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Each pass handles events for at most 10 ms and then sleeps 1 ms, so waiting does not
        // spin the processor.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void SampleViewController::viewDidLoad()
{
    view()->setBackgroundColor(Color::systemBackground());
    auto square = makeView<View>(Rect{{100, 120}, {200, 150}});
    square->setBackgroundColor(Color::rgba(0.9, 0.2, 0.1));
    square->setCornerRadius(24);
    view()->addSubview(square);
    auto label = makeView<Label>("Tarvel");
    label->setFont(Font::systemFont(34, FontWeight::bold));
    // With autoresizing constraints off, the two centring constraints alone place the label in the
    // middle of the view.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(label);
    LayoutConstraint::activate({
        label->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        label->centerYAnchor().constraintEqualTo(view()->centerYAnchor()),
    });
}

void RecordingSceneDelegate::willConnect(Scene& scene, SceneSession&, const ConnectionOptions& options)
{
    events.push_back("willConnect");
    connectedShortcutItem = options.shortcutItem;
    // The scene is assumed to be a WindowScene without any check.
    auto& windowScene = static_cast<WindowScene&>(scene);
    // The window is kept in a field so it lives as long as the delegate that the test inspects.
    window = std::make_shared<Window>(windowScene);
    window->setRootViewController(std::make_shared<SampleViewController>());
    window->makeKeyAndVisible();
    // When the scene offers size restrictions, equal minimum and maximum sizes of 800 by 1000 fix
    // the window's size.
    if (auto* restrictions = windowScene.sizeRestrictions())
        *restrictions = {{800, 1000}, {800, 1000}};
}

void RecordingSceneDelegate::sceneDidBecomeActive(Scene&) { events.push_back("sceneDidBecomeActive"); }

void RecordingSceneDelegate::performActionForShortcutItem(WindowScene&, const ShortcutItem& item,
                                                          std::function<void(bool)> completion)
{
    events.push_back("perform " + item.type);
    performedShortcutItems.push_back(item);
    completion(true); // as the application's scene delegate does, without checking
}

SceneConfiguration RecordingAppDelegate::configurationForConnecting(Application&, SceneSession& session,
                                                                    const ConnectionOptions&)
{
    // The lambda holds its own copy of the shared pointer, so every call hands back this same
    // recorder and keeps it alive.
    auto delegate = sceneDelegate;
    return {"Default Configuration", session.role, [delegate] { return delegate; }};
}

void RecordingInputTarget::touch(TouchPhase phase, Point location)
{
    events.push_back(std::string(phaseName(phase)) + " " + format(location));
}

void RecordingInputTarget::keyAction(KeyAction action) { events.push_back(actionName(action)); }

void RecordingInputTarget::scroll(Point location, Point delta)
{
    events.push_back("scroll " + format(location) + " by " + format(delta));
}

void RecordingInputTarget::contextMenu(Point location) { events.push_back("contextMenu " + format(location)); }

ImageDifference compareImages(const QImage& a, const QImage& b, int tolerance)
{
    ImageDifference difference;
    // Converting both images to ARGB32 lets every pixel be read as one QRgb, whatever format each
    // image came in.
    QImage left = a.convertToFormat(QImage::Format_ARGB32);
    QImage right = b.convertToFormat(QImage::Format_ARGB32);
    if (left.size() != right.size())
        return {255, long(std::max(left.width() * left.height(), right.width() * right.height()))};
    for (int y = 0; y < left.height(); ++y) {
        auto* rowA = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        auto* rowB = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            // The pixel's difference is its worst channel: (10,200,30,255) against (12,190,30,255)
            // gives 10, which counts as beyond a tolerance of 8.
            int channel = std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])), std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                    std::abs(qBlue(rowA[x]) - qBlue(rowB[x])), std::abs(qAlpha(rowA[x]) - qAlpha(rowB[x]))});
            difference.largest = std::max(difference.largest, channel);
            if (channel > tolerance)
                ++difference.pixelsBeyondTolerance;
        }
    }
    return difference;
}

} // namespace kit::desktop::testing
