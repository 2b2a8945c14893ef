/*
 * Tests WindowWidget, the Qt widget that turns a window's mouse, key, input method and wheel
 * events into kit input. The first fixture gives it a RecordingInputTarget and compares the
 * recorded strings. They show the left button acting as one touch, the right button opening a
 * context menu, touches cancelled on leaving or losing focus, keys mapped to text or editing
 * actions, and wheel amounts. The second fixture gives it a real WindowInputTarget over a Button
 * and a TextField. There runPending follows each event so that queued work lands before control
 * events, text and scroll offsets are checked.
 */
#include "DesktopTestSupport.h"

#include "kit/desktop/WindowInputTarget.h"
#include "kit/desktop/WindowWidget.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace kit;
using namespace kit::desktop;
using namespace kit::desktop::testing;

namespace {

using Events = std::vector<std::string>;

// A real window over a kit window, with its input written down instead of delivered.
class WindowInputTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<Window> window = harness.makeWindow();
    // A non-owning pointer: the widget takes the target, and the pointer stays valid for as long
    // as the widget lives.
    RecordingInputTarget* input = nullptr;
    std::unique_ptr<WindowWidget> widget;

    WindowInputTest()
    {
        auto target = std::make_unique<RecordingInputTarget>();
        input = target.get();
        // The 800 by 1000 size sets the window edges that the leaving tests cross.
        widget = std::make_unique<WindowWidget>(window, std::move(target), Size{800, 1000});
        widget->show();
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget.get(), &event);
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, at, button, button); }
    // A move reports no changed button, only the held left one.
    void drag(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton) { mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton); }
    void send(QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(widget.get(), &event);
    }
    void key(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget.get(), &event);
    }
};

TEST_F(WindowInputTest, TheLeftButtonIsOneTouch)
{
    press({10, 20});
    drag({30, 40.5});
    drag({30, 40.5});
    release({31, 41});
    press({5, 5}, Qt::MiddleButton);
    release({5, 5}, Qt::MiddleButton);
    // The repeated move is recorded once, the middle button is ignored, and the release reports
    // its own point.
    EXPECT_EQ(input->events, (Events{"began 10,20", "moved 30,40.5", "ended 31,41"}));
}

TEST_F(WindowInputTest, TheRightButtonOpensTheContextMenuAndEndsATouchUnderWay)
{
    press({5, 5}, Qt::RightButton);
    release({5, 5}, Qt::RightButton);
    press({10, 20});
    press({30, 40}, Qt::RightButton);
    drag({50, 60});
    // The right press cancels the touch under way at its last point before opening the menu, and
    // the drag after it is ignored.
    EXPECT_EQ(input->events, (Events{"contextMenu 5,5", "began 10,20", "cancelled 10,20", "contextMenu 30,40"}));
}

TEST_F(WindowInputTest, LeavingTheWindowCancelsTheTouchAndTheRestOfTheDragIsIgnored)
{
    press({10, 20});
    drag({790, 20});
    // 812 lies past the 800-point width, so the touch is cancelled at its last inside point, 790;
    // later moves and the release are ignored.
    drag({812, 20});
    drag({700, 20});
    release({700, 20});
    EXPECT_EQ(input->events, (Events{"began 10,20", "moved 790,20", "cancelled 790,20"}));
}

TEST_F(WindowInputTest, LosingTheGrabOrTheFocusCancelsTheTouch)
{
    for (QEvent::Type type : {QEvent::Leave, QEvent::UngrabMouse, QEvent::WindowDeactivate}) {
        input->events.clear();
        press({10, 20});
        send(type);
        release({10, 20});
        // Streaming the type shows which event failed.
        EXPECT_EQ(input->events, (Events{"began 10,20", "cancelled 10,20"})) << type;
    }
    // A release that never arrived: the next press ends the old touch first.
    input->events.clear();
    press({10, 20});
    press({30, 40});
    EXPECT_EQ(input->events, (Events{"began 10,20", "cancelled 10,20", "began 30,40"}));
}

TEST_F(WindowInputTest, KeysTypeTextOrEditAndOtherShortcutsAreLeftAlone)
{
    key(Qt::Key_A, "a");
    key(Qt::Key_A, "A", Qt::ShiftModifier);
    key(Qt::Key_Eacute, QString::fromUtf8("é"));
    key(Qt::Key_3, "3", Qt::KeypadModifier);
    key(Qt::Key_Backspace, "\b");
    key(Qt::Key_Delete, "\x7f");
    key(Qt::Key_Backspace, {}, Qt::ControlModifier);
    key(Qt::Key_Delete, {}, Qt::ControlModifier);
    key(Qt::Key_Return, "\r");
    key(Qt::Key_Enter, "\r", Qt::KeypadModifier);
    key(Qt::Key_Tab, "\t");
    key(Qt::Key_Backtab, {}, Qt::ShiftModifier);
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    key(Qt::Key_Escape, "\x1b");
    key(Qt::Key_A, "\x01", Qt::ControlModifier);
    key(Qt::Key_C, "\x03", Qt::ControlModifier);
    key(Qt::Key_X, "\x18", Qt::ControlModifier);
    key(Qt::Key_V, "\x16", Qt::ControlModifier);
    key(Qt::Key_Left, {}, Qt::ShiftModifier);
    key(Qt::Key_Right, {}, Qt::ShiftModifier);
    key(Qt::Key_Left, {}, Qt::ControlModifier);
    key(Qt::Key_Right, {}, Qt::ControlModifier);
    key(Qt::Key_Left, {}, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Right, {}, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Home);
    key(Qt::Key_End);
    key(Qt::Key_Home, {}, Qt::ShiftModifier);
    key(Qt::Key_End, {}, Qt::ShiftModifier);
    key(Qt::Key_Q, "\x11", Qt::ControlModifier);
    key(Qt::Key_V, "v", Qt::MetaModifier);
    key(Qt::Key_F5);
    key(Qt::Key_Shift);
    // The last four keys, Ctrl+Q, Meta+V, F5 and a lone Shift, map to nothing; the other 31 each
    // give one entry, in order.
    EXPECT_EQ(input->events,
              (Events{"text a", "text A", "text é", "text 3", "delete characterBackward", "delete characterForward",
                      "delete wordBackward", "delete wordForward", "insertNewline", "insertNewline", "insertTab",
                      "insertBacktab", "move characterBackward", "move characterForward", "moveUp", "moveDown",
                      "cancelOperation", "selectAll", "copy", "cut", "paste", "extend characterBackward",
                      "extend characterForward", "move wordBackward", "move wordForward", "extend wordBackward",
                      "extend wordForward", "move lineStart", "move lineEnd", "extend lineStart", "extend lineEnd"}));
}

TEST_F(WindowInputTest, InputMethodsCommitComposedText)
{
    QInputMethodEvent composing(QStringLiteral("u"), {});
    // Text still being composed records nothing; only the commit string becomes text.
    QApplication::sendEvent(widget.get(), &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("ü"));
    QApplication::sendEvent(widget.get(), &committed);
    EXPECT_EQ(input->events, Events{"text ü"});

    EXPECT_TRUE(widget->inputMethodQuery(Qt::ImEnabled).toBool());
    // ImEnabled follows the target's editing flag.
    input->editing = false;
    EXPECT_FALSE(widget->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(WindowInputTest, TheWheelScrollsWhatIsUnderThePointer)
{
    auto wheel = [&](QPoint pixels, QPoint angle) {
        QWheelEvent event(QPointF(50, 60), widget->mapToGlobal(QPointF(50, 60)), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget.get(), &event);
    };
    wheel({}, {0, -120});
    wheel({}, {0, 240});
    wheel({0, -30}, {0, -120});
    wheel({}, {-120, 0});
    // A notch of 120 angle units scrolls 48 points in the opposite direction, so 240 gives -96. A
    // pixel delta, when present, is used instead and reversed, so -30 gives 30, and a horizontal
    // notch acts on x.
    EXPECT_EQ(input->events, (Events{"scroll 50,60 by 0,48", "scroll 50,60 by 0,-96", "scroll 50,60 by 0,30",
                                     "scroll 50,60 by 48,0"}));
}

} // namespace

namespace {

// The same window with its input delivered for real, through the paths the harness drives.
class WindowDeliveryTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<Window> window = harness.makeWindow();
    std::shared_ptr<Button> button = makeView<Button>();
    std::shared_ptr<TextField> field = makeView<TextField>();
    std::vector<std::string> buttonEvents;
    std::unique_ptr<WindowWidget> widget;

    WindowDeliveryTest()
    {
        auto root = window->rootViewController()->view();
        button->setFrame({{100, 100}, {200, 60}});
        button->setTitle("Continue");
        field->setFrame({{100, 300}, {300, 44}});
        root->addSubview(button);
        root->addSubview(field);
        auto record = [this](const char* name) {
            // Each name gets its own handler, so the list shows the order of control events.
            return [this, name](Control&) { buttonEvents.push_back(name); };
        };
        button->addAction(record("touchDown"), ControlEvent::touchDown);
        button->addAction(record("touchUpInside"), ControlEvent::touchUpInside);
        button->addAction(record("touchCancel"), ControlEvent::touchCancel);
        // A real WindowInputTarget, so input reaches the window's views.
        widget = std::make_unique<WindowWidget>(window, std::make_unique<WindowInputTarget>(window), Size{800, 1000});
        widget->show();
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held)
    {
        // Moves carry no changed button, while a press or release names the left one.
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget.get(), &event);
        harness.runPending();
    }
    void key(int key, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget.get(), &event);
        harness.runPending();
    }
};

TEST_F(WindowDeliveryTest, AClickTapsTheButtonAndLeavingTheWindowCancelsIt)
{
    mouse(QEvent::MouseButtonPress, {200, 130}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {200, 130}, Qt::NoButton);
    EXPECT_EQ(buttonEvents, (Events{"touchDown", "touchUpInside"}));

    buttonEvents.clear();
    mouse(QEvent::MouseButtonPress, {200, 130}, Qt::LeftButton);
    // Moving to x -5 leaves the window and cancels the touch, so the release afterwards produces
    // no touchUpInside.
    mouse(QEvent::MouseMove, {-5, 130}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {200, 130}, Qt::NoButton);
    EXPECT_EQ(buttonEvents, (Events{"touchDown", "touchCancel"}));
}

TEST_F(WindowDeliveryTest, TheKeyboardAndInputMethodsTypeIntoTheFirstResponder)
{
    // Input methods stay off until a text input becomes first responder.
    EXPECT_FALSE(widget->inputMethodQuery(Qt::ImEnabled).toBool());
    ASSERT_TRUE(field->becomeFirstResponder());
    harness.runPending();
    EXPECT_TRUE(widget->inputMethodQuery(Qt::ImEnabled).toBool());

    key(Qt::Key_4, "4");
    key(Qt::Key_2, "2");
    key(Qt::Key_Backspace, "\b");
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("é"));
    QApplication::sendEvent(widget.get(), &committed);
    harness.runPending();
    key(Qt::Key_Left);
    key(Qt::Key_Tab, "\t");
    // Typing gives 42, backspace leaves 4, the commit appends é, and neither the Left nor the Tab
    // press adds text.
    EXPECT_EQ(field->text(), "4é");
}

TEST_F(WindowDeliveryTest, TheWheelMovesTheScrollViewUnderThePointer)
{
    auto scroll = makeView<ScrollView>(Rect(0, 500, 800, 300));
    scroll->setContentSize({800, 1000});
    window->rootViewController()->view()->addSubview(scroll);
    auto wheel = [&](QPointF at, QPoint angle) {
        QWheelEvent event(at, widget->mapToGlobal(at), {}, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget.get(), &event);
        harness.runPending();
    };
    // Two notches of 48 points each, over the scroll view's frame at y 500 to 800.
    wheel({400, 650}, {0, -240}); // two notches down
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 96}));
    // The pointer is outside the scroll view, so its offset does not change.
    wheel({400, 130}, {0, -120}); // over the button, outside the scroll view
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 96}));
    // One notch up takes 48 points back.
    wheel({400, 650}, {0, 120});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 48}));
}

} // namespace
