/*
 * Exercises text entry on the phone profile: TextField and TextView focus, editing and keyboard
 * behaviour, driven through a Harness that taps, types, presses keys and runs queued main-queue
 * work. One FieldDelegate is shared by every field that addField makes, and it logs each delegate
 * call prefixed with the field's tag, so a test can compare one ordered log against the expected
 * sequence, next to the control-event actions it records. Focus moves that the delegate queues
 * with MainQueue::async only happen once the harness runs pending work. KeyboardWatch records
 * keyboard show and hide notifications, and NameDelegate caps a TextView's text at 28 characters.
 */
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kit;

namespace {

// Formats a range as location+length, so {1, 4} becomes "1+4", the form the logs compare against.
std::string describe(TextRange range) { return std::to_string(range.location) + "+" + std::to_string(range.length); }

// Logs every delegate call; cells of at most `limit` characters move the focus on when full, on the main
// queue, as the scorecard's cells do.
class FieldDelegate : public TextFieldDelegate, public std::enable_shared_from_this<FieldDelegate> {
public:
    // One entry per delegate call, each starting with the field's tag, so the calls of several
    // fields stay in order in one list.
    std::vector<std::string> log;
    // Largest character count a change may leave; a change that reaches it exactly is still
    // accepted.
    size_t limit = 100;
    // Answer to shouldEnd; false keeps the focus unless the caller forces the end.
    bool allowEnd = true;
    // Field to focus once a change fills the current one to exactly `limit`; null means the focus
    // stays.
    std::shared_ptr<TextField> next;

    bool textFieldShouldBeginEditing(TextField& f) override { return note("shouldBegin", f), true; }
    void textFieldDidBeginEditing(TextField& f) override { note("didBegin", f); }
    bool textFieldShouldEndEditing(TextField& f) override { return note("shouldEnd", f), allowEnd; }
    void textFieldDidEndEditing(TextField& f) override { note("didEnd " + f.text(), f); }
    bool textFieldShouldReturn(TextField& f) override { return note("shouldReturn", f), true; }
    // Builds the proposed text, refuses it if replacingCharacters gives nothing, and accepts it
    // only if it has at most `limit` characters. With limit 1, typing "7" into an empty field
    // gives 1 character: the move to `next` is queued and the change accepted; typing "5" after
    // "4" gives 2 characters and is refused, with no move queued.
    bool textFieldShouldChangeCharactersIn(TextField& f, TextRange range, const std::string& replacement) override
    {
        note("change " + describe(range) + " '" + replacement + "'", f);
        auto result = replacingCharacters(f.text(), range, replacement);
        if (!result)
            return false;
        size_t length = characterCount(*result);
        if (length == limit && next) {
            auto target = next;
            // Queued rather than called here, so the keystroke that filled the field completes
            // first; the lambda holds its own copy of the pointer, so it does not depend on `next`
            // keeping its value.
            MainQueue::async([target] { target->becomeFirstResponder(); });
        }
        return length <= limit;
    }

private:
    // The tag comes first so that logs from different fields can be told apart.
    void note(const std::string& what, TextField& f) { log.push_back(std::to_string(f.tag()) + " " + what); }
};

// Members are initialised in declaration order, so the harness exists before the window and the
// window before `root`.
class TextFieldTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();

    // Every field gets the fixture's single delegate, so its log interleaves all fields; the
    // initial text is set before the delegate is attached.
    std::shared_ptr<TextField> addField(int tag, Rect frame, std::string text = "")
    {
        auto field = std::make_shared<TextField>();
        field->setTag(tag);
        field->setFrame(frame);
        field->setText(std::move(text));
        field->setDelegate(delegate);
        root.addSubview(field);
        return field;
    }
};

// Expected trace: "a" is a change at 0+0, "b" at 1+0, and backspace removes "b" as 1+1 with an
// empty replacement. Return only asks shouldReturn and leaves the field focused, so the end comes
// from endEditing, whose didEnd reports the remaining "a". Each of the three accepted changes
// fires editingChanged once.
TEST_F(TextFieldTest, TypingGoesThroughTheDelegateInThePlatformsOrder)
{
    auto field = addField(1, {20, 100, 200, 30});
    std::vector<std::string> events;
    field->addAction([&](Control&) { events.push_back("began"); }, ControlEvent::editingDidBegin);
    field->addAction([&](Control&) { events.push_back("changed"); }, ControlEvent::editingChanged);
    field->addAction([&](Control&) { events.push_back("ended"); }, ControlEvent::editingDidEnd);

    harness.tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    harness.typeText("ab");
    harness.pressBackspace();
    harness.pressReturn();
    EXPECT_TRUE(root.endEditing(false));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"1 shouldBegin", "1 didBegin", "1 change 0+0 'a'",
                                                        "1 change 1+0 'b'", "1 change 1+1 ''", "1 shouldReturn",
                                                        "1 shouldEnd", "1 didEnd a"}));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "changed", "changed", "changed", "ended"}));
    EXPECT_FALSE(field->isFirstResponder());
}

// With limit 1 and "4" already present, typing "5" at the caret would give "45", 2 characters, so
// it is refused: the text stays "4" and no editingChanged fires. Once everything is selected, "5"
// replaces the whole range {0, 1}, leaving one character, and the caret lands after it at {1, 0}.
TEST_F(TextFieldTest, ARefusedChangeLeavesTheTextAsItWas)
{
    delegate->limit = 1;
    auto field = addField(1, {20, 100, 50, 30}, "4");
    int changes = 0;
    field->addAction([&](Control&) { ++changes; }, ControlEvent::editingChanged);
    ASSERT_TRUE(field->becomeFirstResponder());
    harness.typeText("5");
    EXPECT_EQ(field->text(), "4");
    EXPECT_EQ(changes, 0);
    field->selectAll();
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 1}));
    harness.typeText("5");
    EXPECT_EQ(field->text(), "5");
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 0}));
    EXPECT_EQ(changes, 1);
}

// Typing "7" fills the one-character first field, so the delegate queues a move to the second.
// Nothing moves until runPending; then the new field is asked shouldBegin before the old one is
// asked shouldEnd, and the old field's didEnd comes before the new field's didBegin.
TEST_F(TextFieldTest, FocusMovesQueuedOnTheMainQueueRunAfterTheKeyThatCausedThem)
{
    delegate->limit = 1;
    auto first = addField(1, {20, 100, 50, 30});
    auto second = addField(2, {80, 100, 50, 30});
    delegate->next = second;
    ASSERT_TRUE(first->becomeFirstResponder());
    // Drops the entries for beginning to edit, so the log holds only what the keystroke and the
    // focus move cause.
    delegate->log.clear();
    Keyboard::insertText("7");
    EXPECT_TRUE(first->isFirstResponder()); // the move waits for the next turn
    harness.runPending();
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"1 change 0+0 '7'", "2 shouldBegin", "1 shouldEnd",
                                                        "1 didEnd 7", "2 didBegin"}));
}

// While the delegate refuses shouldEnd, neither a non-forced endEditing nor another field taking
// the focus can end editing; endEditing(true) ends it regardless of the answer and leaves no first
// responder.
TEST_F(TextFieldTest, ADelegateThatRefusesToEndKeepsTheFocusUnlessEditingIsForced)
{
    auto field = addField(1, {20, 100, 200, 30});
    auto other = addField(2, {20, 200, 200, 30});
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->allowEnd = false;
    EXPECT_FALSE(root.endEditing(false));
    EXPECT_FALSE(other->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(root.endEditing(true));
    EXPECT_EQ(harness.firstResponder(), nullptr);
    EXPECT_TRUE(other->endEditing(false)); // nothing to end there
}

// Turning off user interaction only stops taps; becomeFirstResponder still works while the field
// is in a window, and removing it from its superview also takes the focus away.
TEST_F(TextFieldTest, AFieldThatTakesNoTouchesIgnoresTapsButCanStillBeFocused)
{
    auto field = addField(1, {20, 100, 200, 30});
    field->setUserInteractionEnabled(false);
    harness.tap(*field);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(field->becomeFirstResponder());
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->becomeFirstResponder()); // not in a window
}

// "a" is 1 UTF-16 unit, the thumb and its tone modifier are 2 each, and "b" is 1: 6 units but 3
// characters. Log entries 0 and 1 are shouldBegin and didBegin, so entry 3 is the emoji inserted
// at 1 and entry 4 is "b" at 1+4 = 5. Two backspaces remove "b" and then all 4 units of the emoji
// as 1+4; two more remove "a" and then propose an empty range on empty text.
TEST_F(TextFieldTest, RangesCountUtf16UnitsAndBackspaceTakesAWholeCharacter)
{
    auto field = addField(1, {20, 100, 200, 30});
    ASSERT_TRUE(field->becomeFirstResponder());
    harness.typeText("a\U0001F44D\U0001F3FDb"); // a, thumbs up with a skin tone, b
    EXPECT_EQ(characterCount(field->text()), 3u);
    EXPECT_EQ(utf16Length(field->text()), 6u);
    EXPECT_EQ(delegate->log[3], "1 change 1+0 '\U0001F44D\U0001F3FD'");
    EXPECT_EQ(delegate->log[4], "1 change 5+0 'b'");
    harness.pressBackspace(2);
    EXPECT_EQ(delegate->log.back(), "1 change 1+4 ''");
    EXPECT_EQ(field->text(), "a");
    harness.pressBackspace(2);
    EXPECT_EQ(delegate->log.back(), "1 change 0+0 ''"); // asked even with nothing to delete
    EXPECT_EQ(field->text(), "");
}

// Clearing the log after the focus call means an empty log proves return reached no delegate
// method; with the default keyboard and a next return key, the same press reaches shouldReturn.
TEST_F(TextFieldTest, TheNumberPadHasNoReturnKeyOnThePhone)
{
    auto field = addField(1, {20, 100, 200, 30});
    field->setKeyboardType(KeyboardType::numberPad);
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->log.clear();
    harness.pressReturn();
    EXPECT_TRUE(delegate->log.empty());
    field->setKeyboardType(KeyboardType::defaultType);
    field->setReturnKeyType(ReturnKeyType::next);
    harness.pressReturn();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"1 shouldReturn"}));
}

// Members initialise in declaration order, so `seen` and `endFrames` exist before the two
// observers are registered; each notification appends to both, so their entries pair up by index.
class KeyboardWatch {
public:
    std::vector<std::string> seen;
    std::vector<Rect> endFrames;
    std::shared_ptr<NotificationToken> show = observe(Keyboard::willShowNotification, "show");
    std::shared_ptr<NotificationToken> hide = observe(Keyboard::willHideNotification, "hide");

private:
    std::shared_ptr<NotificationToken> observe(const char* name, const char* label)
    {
        return NotificationCenter::defaultCenter().addObserver(name, [this, label](const Notification& n) {
            seen.push_back(label);
            // at() throws std::out_of_range if the frame key is absent, and any_cast throws
            // std::bad_any_cast if the value is not a Rect.
            endFrames.push_back(std::any_cast<Rect>(n.userInfo.at(Keyboard::frameEndUserInfoKey)));
        });
    }
};

// Moving the focus straight from one field to another posts a second show and no hide; only the
// forced end posts a hide. The first end frame spans the full 390-wide profile, is 336 high and
// ends at 844, so its top is 508; the hide's end frame starts at 844.
TEST_F(TextFieldTest, ThePhoneKeyboardPostsItsFrameAsItRisesAndFalls)
{
    auto first = addField(1, {20, 100, 200, 30});
    auto second = addField(2, {20, 200, 200, 30});
    KeyboardWatch watch;
    harness.tap(*first);
    harness.tap(*second);
    root.endEditing(true);
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"show", "show", "hide"}));
    EXPECT_EQ(watch.endFrames.front(), (Rect{0, 844 - 336, 390, 336}));
    EXPECT_EQ(watch.endFrames.back().y(), 844);
    EXPECT_FALSE(Keyboard::isVisible());
}

// The desktop profile posts no keyboard notifications at all, yet typed text still arrives. The
// newline in "12\n" acts as return and is not inserted, leaving "12", even though the keyboard
// type is numberPad.
TEST(TextFieldDesktopTest, TheDesktopPostsNoKeyboardNotificationsButTypingStillWorks)
{
    Harness harness{DeviceProfile::desktop()};
    auto window = harness.makeWindow();
    auto field = std::make_shared<TextField>();
    field->setFrame({20, 100, 200, 30});
    field->setKeyboardType(KeyboardType::numberPad);
    window->rootViewController()->view()->addSubview(field);
    KeyboardWatch watch;
    int returns = 0;
    field->addAction([&](Control&) { ++returns; }, ControlEvent::editingDidEndOnExit);
    harness.tap(*field);
    harness.typeText("12\n");
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(returns, 1); // a desktop keyboard always has a return key
    EXPECT_FALSE(field->isFirstResponder()); // ending on exit resigns when someone listens for it
    EXPECT_TRUE(watch.seen.empty());
}

// Records each proposed change, counts and refuses a newline, and caps the text at 28 characters.
// When a change would go over, it sets the cut-down text itself and refuses, so the view does not
// also apply the change.
class NameDelegate : public TextViewDelegate, public std::enable_shared_from_this<NameDelegate> {
public:
    std::vector<std::string> changes;
    int returns = 0;
    bool textViewShouldChangeTextIn(TextView& view, TextRange range, const std::string& text) override
    {
        changes.push_back(describe(range) + " '" + text + "'");
        if (text == "\n") {
            ++returns;
            return false;
        }
        auto result = replacingCharacters(view.text(), range, text);
        if (result && characterCount(*result) > 28) {
            view.setText(prefixCharacters(*result, 28));
            return false;
        }
        return true;
    }
};

// "Pebble Beach " is 13 characters and the golfer with its tone is one more, 14 in all; the
// 31-character paste would make 45, so the delegate cuts the text to 28, ending in " Golf Links
// Ch". In UTF-16 the text is 13 + 4 + 14 = 31 units, which is why the refused return is proposed
// at 31+0.
TEST_F(TextFieldTest, ATextViewAsksItsDelegateAndReturnArrivesAsALineBreak)
{
    auto textView = std::make_shared<TextView>();
    textView->setFrame({20, 300, 300, 60});
    auto names = std::make_shared<NameDelegate>();
    textView->setDelegate(names);
    root.addSubview(textView);
    harness.tap(*textView);
    ASSERT_TRUE(textView->isFirstResponder());
    harness.typeText("Pebble Beach \U0001F3CC\U0001F3FD");
    harness.pasteText(" Golf Links Championship Course");
    EXPECT_EQ(characterCount(textView->text()), 28u);
    EXPECT_EQ(textView->text(), "Pebble Beach \U0001F3CC\U0001F3FD Golf Links Ch");
    harness.pressReturn();
    EXPECT_EQ(names->returns, 1);
    EXPECT_EQ(names->changes.back(), "31+0 '\n'");
    EXPECT_EQ(harness.findViewWithText(textView->text()), textView);
}

// Auto Layout gives the view 300 - 16 - 16 = 268 points of width. With scrolling off, its height
// follows the text, which fits on one line: the line height plus 16, rounded up. Centring it
// vertically puts its midY at 25, half the strip's 50-point height.
TEST_F(TextFieldTest, ATextViewWithoutScrollingIsAsTallAsItsTextAtTheWidthAutoLayoutGivesIt)
{
    auto strip = std::make_shared<View>(Rect(20, 300, 300, 50));
    auto textView = std::make_shared<TextView>();
    textView->setScrollEnabled(false);
    textView->setFont(Font::systemFont(16.5));
    textView->setText("Augusta National Golf Club");
    textView->setTranslatesAutoresizingMaskIntoConstraints(false);
    strip->addSubview(textView);
    root.addSubview(strip);
    LayoutConstraint::activate({
        textView->leadingAnchor().constraintEqualTo(strip->leadingAnchor(), 16),
        textView->trailingAnchor().constraintEqualTo(strip->trailingAnchor(), -16),
        textView->centerYAnchor().constraintEqualTo(strip->centerYAnchor()),
    });
    window->layoutWindow();
    double oneLine = std::ceil(Font::systemFont(16.5).lineHeight() + 16);
    EXPECT_EQ(textView->frame().width(), 268);
    EXPECT_NEAR(textView->frame().height(), oneLine, 1);
    EXPECT_NEAR(textView->frame().midY(), 25, 0.5);
}

} // namespace
