/*
 * Drives input the way the desktop does. Touches go through the shared touch dispatcher; wheel
 * turns, context menus and key commands go through the key window; typing goes through the
 * keyboard; dialogs, alerts and menus are answered through their own pending state. Almost every
 * action ends with runPending, so the work it queued has run before the test looks. Points are in
 * the key window's coordinates, and centerOf lays the window out first.
 */
#include "kit/testing/Harness.h"

#include "kit/foundation/TextRange.h"
#include "kit/services/Pasteboard.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ColorPicker.h"
#include "kit/ui/ContextMenuInteraction.h"
#include "kit/ui/DragSession.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/KeyCommand.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/WheelScrolling.h"

namespace kit {

namespace {

Window& keyWindowOrFail(Window* window)
{
    // Asserts instead of returning, since touches and scrolls have nowhere to go without a key
    // window.
    KIT_ASSERT(window, "the harness needs a key window to touch");
    return *window;
}

} // namespace

Point Harness::centerOf(View& view)
{
    Rect frame = frameInWindow(view);
    return frame.center();
}

void Harness::touchDown(View& view) { touchDown(centerOf(view)); }

void Harness::scroll(View& view, Point delta) { scroll(centerOf(view), delta); }

void Harness::scroll(Point point, Point delta)
{
    scrollWheel(keyWindowOrFail(window()), point, delta);
    runPending();
}

void Harness::touchDown(Point point)
{
    Window& key = keyWindowOrFail(window());
    // Layout first, so the hit test at the point sees current frames.
    key.layoutWindow();
    TouchDispatcher::shared().touchBegan(key, point);
    runPending();
}

void Harness::touchMove(View& view) { touchMove(centerOf(view)); }

void Harness::touchUp(View& view) { touchUp(centerOf(view)); }

void Harness::touchMove(Point point)
{
    // Moves and lifts go to the touch the dispatcher already tracks, so they take no window.
    TouchDispatcher::shared().touchMoved(point);
    runPending();
}

void Harness::touchUp()
{
    // With no touch under way nothing happens; otherwise the touch lifts where it last was, in
    // window coordinates.
    auto touch = TouchDispatcher::shared().currentTouch();
    if (touch)
        touchUp(touch->locationIn(nullptr));
}

void Harness::touchUp(Point point)
{
    TouchDispatcher::shared().touchEnded(point);
    runPending();
}

void Harness::touchCancel()
{
    TouchDispatcher::shared().touchCancelled();
    runPending();
}

void Harness::tap(View& view) { tap(centerOf(view)); }

void Harness::tap(Point point)
{
    // Down and up with no virtual time between them.
    touchDown(point);
    touchUp(point);
}

void Harness::drag(const std::vector<Point>& path, double duration, int stepsPerSegment)
{
    if (path.empty())
        return;
    touchDown(path.front());
    // Example: three points, four steps per segment and 0.3 s give 2 segments, 8 steps and a pause
    // of 0.0375 s. Each segment moves at t = 0.25, 0.5, 0.75 and 1, ending on the next point. A
    // single point gives 0 segments: down and up at it.
    int segments = static_cast<int>(path.size()) - 1;
    int steps = std::max(1, segments * std::max(1, stepsPerSegment));
    double pause = duration / steps;
    for (int segment = 0; segment < segments; ++segment) {
        Point from = path[static_cast<size_t>(segment)], to = path[static_cast<size_t>(segment) + 1];
        for (int step = 1; step <= stepsPerSegment; ++step) {
            double t = static_cast<double>(step) / stepsPerSegment;
            advance(pause);
            touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
    }
    touchUp(path.back());
}

void Harness::longPress(Point point)
{
    touchDown(point);
    // Past the lift delay by 0.05 s, so the hold counts as long.
    advance(DragLiftGestureRecognizer::liftDelay + 0.05);
    touchUp(point);
}

void Harness::liftAndDrag(const std::vector<Point>& path, int stepsPerSegment)
{
    if (path.empty())
        return;
    touchDown(path.front());
    advance(DragLiftGestureRecognizer::liftDelay + 0.05);
    for (size_t segment = 0; segment + 1 < path.size(); ++segment) {
        Point from = path[segment], to = path[segment + 1];
        for (int step = 1; step <= std::max(1, stepsPerSegment); ++step) {
            double t = static_cast<double>(step) / std::max(1, stepsPerSegment);
            // One sixtieth of a second between moves, as frames would come.
            advance(1.0 / 60);
            touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
    }
    touchUp(path.back());
}

bool Harness::secondaryClick(Point point)
{
    bool opened = presentContextMenu(keyWindowOrFail(window()), point);
    runPending();
    return opened;
}

void Harness::typeText(const std::string& text)
{
    for (const std::string& key : characters(text)) {
        if (key == "\n")
            Keyboard::pressReturn();
        else
            Keyboard::insertText(key);
        // Each key's queued work runs before the next key arrives.
        runPending();
    }
}

void Harness::pasteText(const std::string& text)
{
    Keyboard::insertText(text);
    runPending();
}

void Harness::pressReturn()
{
    Keyboard::pressReturn();
    runPending();
}

void Harness::pressBackspace(int times)
{
    for (int i = 0; i < times; ++i) {
        Keyboard::deleteBackward();
        runPending();
    }
}

bool Harness::pressKey(const std::string& input)
{
    Window* key = window();
    // With no key window nothing takes the key, but due work still runs.
    bool taken = key && performKeyCommand(*key, input);
    runPending();
    return taken;
}

bool Harness::pressKey(KeyAction action)
{
    Window* key = window();
    bool taken = key && routeKeyAction(*key, action, Pasteboard::general());
    runPending();
    return taken;
}

Responder* Harness::firstResponder() const { return Responder::currentFirstResponder(); }

bool Harness::isColorDialogOpen() const { return ColorPicker::pendingRequest() != nullptr; }

bool Harness::answerColorDialog(Color color)
{
    bool answered = ColorPicker::answer(color);
    runPending();
    return answered;
}

bool Harness::cancelColorDialog()
{
    bool answered = ColorPicker::answer(std::nullopt);
    runPending();
    return answered;
}

ViewController* Harness::topViewController() const
{
    Window* key = window();
    ViewController* top = key ? key->rootViewController().get() : nullptr;
    // Follows the presented chain from the root to its last controller.
    while (top && top->presentedViewController())
        top = top->presentedViewController().get();
    return top;
}

AlertController* Harness::presentedAlert() const { return dynamic_cast<AlertController*>(topViewController()); }

bool Harness::chooseAlertAction(const std::string& title)
{
    AlertController* alert = presentedAlert();
    View* button = alert ? alert->viewForAction(title) : nullptr;
    if (!button)
        return false;
    Window& key = keyWindowOrFail(window());
    // The button is tapped only once a hit test at its centre finds the button itself.
    auto hits = [&] { return key.hitTest(centerOf(*button), nullptr) == button; };
    // Waits up to ten steps of 0.1 s, one second of virtual time, before giving up.
    for (int wait = 0; wait < 10 && !hits(); ++wait)
        advance(0.1);
    if (!hits())
        return false;
    tap(*button);
    return true;
}

bool Harness::isMenuShown() const { return MenuPresentation::isShown(); }

bool Harness::chooseMenuAction(const std::string& title)
{
    View* row = MenuPresentation::viewForAction(title);
    if (!row)
        return false;
    tap(*row);
    // True only when the tap also closed the menu.
    return !isMenuShown();
}

const std::vector<HapticEvent>& Harness::haptics() const { return HapticRecord::events(); }

} // namespace kit
