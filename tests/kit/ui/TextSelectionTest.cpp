/*
 * Drives caret and selection handling in TextField and TextView on the desktop profile, both by
 * calling moveCaret directly and by simulated presses, drags and double clicks. Ranges and offsets
 * count UTF-16 units, so an emoji outside the Basic Multilingual Plane is two units but one caret
 * step. The fixture adds a field to the window in SetUp and runs pending work; `edit` then sets
 * text and focuses, and because it asserts, callers wrap it in ASSERT_NO_FATAL_FAILURE.
 * Table-driven cases print the text, start range and result on failure.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

using enum TextMovement;
// Short aliases so the case table fits one case a line.
constexpr auto moves = TextSelectionChange::moves;
constexpr auto extends = TextSelectionChange::extends;

// One caret move: the selection before it, the movement, whether it moves or extends, and the
// range expected after it.
struct CaretCase {
    const char* text;
    TextRange before;
    TextMovement movement;
    TextSelectionChange change;
    TextRange after;
};

std::string describe(TextRange range) { return std::to_string(range.location) + "+" + std::to_string(range.length); }

class TextSelectionTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<Window> window = harness.makeWindow();
    std::shared_ptr<TextField> field = makeView<TextField>();

    void SetUp() override
    {
        field->setFrame({{100, 100}, {400, 44}});
        window->rootViewController()->view()->addSubview(field);
        // Runs queued work once the field is in the window, so each test starts from a settled
        // window.
        harness.runPending();
    }

    void edit(const std::string& text)
    {
        field->setText(text);
        ASSERT_TRUE(field->becomeFirstResponder());
    }
};

TEST_F(TextSelectionTest, TheCaretMovesByCharactersWordsAndLinesAndShiftExtendsFromTheFixedEnd)
{
    // "Augusta National" is 16 units: "Augusta" covers 0 to 7, the space is at 7 and "National"
    // covers 8 to 16. So a word step back from 10 stops at 8, a word step forward from 3 stops at
    // 7, and extending to the line end from a caret at 3 gives {3, 13}. In "Café " the é is one
    // unit, so the golfer emoji occupies 5 and 6 and a step back from 7 lands on 5. In
    // "two\nlines" the second line starts at 4, and the first line ends at 3, before the newline.
    const CaretCase cases[] = {
        {"Augusta National", {3, 0}, characterBackward, moves, {2, 0}},
        {"Augusta National", {0, 0}, characterBackward, moves, {0, 0}},
        {"Augusta National", {16, 0}, characterForward, moves, {16, 0}},
        {"Augusta National", {2, 5}, characterBackward, moves, {2, 0}}, // a selection collapses to its side
        {"Augusta National", {2, 5}, characterForward, moves, {7, 0}},
        {"Augusta National", {10, 0}, wordBackward, moves, {8, 0}},
        {"Augusta National", {8, 0}, wordBackward, moves, {0, 0}},   // over the space, then the word
        {"Augusta National", {3, 0}, wordForward, moves, {7, 0}},
        {"Augusta National", {7, 0}, wordForward, moves, {16, 0}},
        {"Augusta National", {9, 0}, lineStart, moves, {0, 0}},
        {"Augusta National", {9, 0}, lineEnd, moves, {16, 0}},
        {"Augusta National", {3, 0}, characterForward, extends, {3, 1}},
        {"Augusta National", {3, 0}, characterBackward, extends, {2, 1}},
        {"Augusta National", {3, 0}, lineEnd, extends, {3, 13}},
        {"Augusta National", {3, 0}, lineStart, extends, {0, 3}},
        {"Augusta National", {0, 7}, wordForward, extends, {0, 16}},
        {"Caf\u00e9 \U0001F3CC", {7, 0}, characterBackward, moves, {5, 0}}, // an emoji is one character
        {"two\nlines", {6, 0}, lineStart, moves, {4, 0}},
        {"two\nlines", {1, 0}, lineEnd, moves, {3, 0}},
    };
    // Each case resets the text and focus, so no case depends on the one before it.
    for (const CaretCase& c : cases) {
        ASSERT_NO_FATAL_FAILURE(edit(c.text));
        field->setSelectedRange(c.before);
        field->moveCaret(c.movement, c.change);
        EXPECT_EQ(field->selectedRange(), c.after) << c.text << " from " << describe(c.before) << " got "
                                                   << describe(field->selectedRange());
    }
}

// The caret at 7 becomes the anchor: extending a word forward selects "Beach" as {7, 5}, one word
// back returns to {7, 0}, and another moves the free end past the anchor to 0, giving {0, 7}. A
// plain forward move then collapses the selection to its right side, 7.
TEST_F(TextSelectionTest, ShiftMovesTurnAroundTheAnchorAndTheSelectedTextFollows)
{
    ASSERT_NO_FATAL_FAILURE(edit("Pebble Beach"));
    field->setSelectedRange({7, 0});
    field->moveCaret(wordForward, extends);
    EXPECT_EQ(field->selectedText(), "Beach");
    field->moveCaret(wordBackward, extends); // back to the anchor
    field->moveCaret(wordBackward, extends); // and past it
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 7}));
    EXPECT_EQ(field->selectedText(), "Pebble ");
    field->moveCaret(characterForward, moves);
    EXPECT_EQ(field->selectedRange(), (TextRange{7, 0}));
}

// The field has never become first responder, so the move is ignored and the range set beforehand
// remains.
TEST_F(TextSelectionTest, MovesDoNothingOutsideEditing)
{
    field->setText("Pebble Beach");
    field->setSelectedRange({3, 0});
    field->moveCaret(lineEnd, extends);
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
}

// In "Pebble Beach", offset 6 is just after "Pebble" and gives that word, and offsets 9 and 12
// give "Beach" at {7, 5}. In "a  b", offset 2 lies between the two spaces, so the run of spaces
// {1, 2} is returned. "hole_3" counts as one word, underscore and digit included, and empty text
// gives {0, 0}.
TEST(TextWordRangeTest, ADoubleClickSelectsTheWordOrTheRunOfOtherCharactersThere)
{
    struct WordCase {
        const char* text;
        std::size_t offset;
        TextRange word;
    };
    const WordCase cases[] = {
        {"Pebble Beach", 2, {0, 6}},
        {"Pebble Beach", 6, {0, 6}}, // just after a word: that word
        {"Pebble Beach", 9, {7, 5}},
        {"Pebble Beach", 12, {7, 5}},
        {"a  b", 2, {1, 2}},
        {"hole_3 done", 3, {0, 6}},
        {"", 0, {0, 0}},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(detail::wordRangeAt(c.text, c.offset), c.word) << c.text << " at " << c.offset;
}

// Points come from measuring text prefixes in the field's font from the frame's left edge, so a
// point 1 past the width of "Pebble " falls just inside "Beach". Advancing the clock between
// gestures keeps a press from counting as the second click of the one before.
TEST_F(TextSelectionTest, APressPlacesTheCaretADragSelectsAndADoubleClickSelectsAWord)
{
    ASSERT_NO_FATAL_FAILURE(edit("Pebble Beach Golf"));
    harness.runPending();
    Rect frame = harness.frameInWindow(*field);
    double y = frame.midY();
    double wordStart = frame.minX() + measureText("Pebble ", field->font()).width;
    double wordEnd = frame.minX() + measureText("Pebble Beach", field->font()).width;

    harness.tap(Point{wordStart + 1, y});
    EXPECT_EQ(field->selectedRange(), (TextRange{7, 0}));

    harness.advance(1); // long enough that the next press is a new single tap
    harness.drag({{wordStart + 1, y}, {wordEnd + 1, y}});
    EXPECT_EQ(field->selectedText(), "Beach");

    harness.advance(1);
    harness.tap(Point{wordEnd - 4, y});
    harness.tap(Point{wordEnd - 4, y});
    EXPECT_EQ(field->selectedText(), "Beach");
    EXPECT_TRUE(field->isEditing());
}

// Two taps on the same point with a second between them are two single taps, so no word is
// selected; the third tap comes quickly but far away, so it too is a single tap and only places
// the caret at 0.
TEST_F(TextSelectionTest, TwoTapsFarApartOrSlowAreTwoSingleTaps)
{
    ASSERT_NO_FATAL_FAILURE(edit("Pebble Beach Golf"));
    harness.runPending();
    Rect frame = harness.frameInWindow(*field);
    Point inBeach{frame.minX() + measureText("Pebble Be", field->font()).width, frame.midY()};
    harness.tap(inBeach);
    harness.advance(1);
    harness.tap(inBeach);
    EXPECT_EQ(field->selectedRange().length, 0u);
    harness.tap(Point{frame.minX() + 2, frame.midY()});
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 0}));
}

// X positions start after the container's left inset and the line fragment padding, and 1.5 line
// heights below the top inset is the middle of the second line. A double click inside "Pebble"
// selects that word; after a pause, a drag from the start of the first line to the same point
// selects across the line break.
TEST(TextViewSelectionTest, ATextViewBeingEditedSelectsByDragAndDoubleClickOnItsLines)
{
    Harness harness{DeviceProfile::desktop(1)};
    auto window = harness.makeWindow();
    auto view = makeView<TextView>();
    view->setFrame({{100, 100}, {300, 200}});
    view->setText("Augusta National\nPebble Beach");
    window->rootViewController()->view()->addSubview(view);
    harness.runPending();
    ASSERT_TRUE(view->becomeFirstResponder());
    Rect frame = harness.frameInWindow(*view);
    double left = frame.minX() + view->textContainerInset().left + TextView::lineFragmentPadding;
    double secondLine = frame.minY() + view->textContainerInset().top + view->font().lineHeight() * 1.5;
    Point inPebble{left + measureText("Peb", view->font()).width, secondLine};
    harness.tap(inPebble);
    harness.tap(inPebble);
    EXPECT_EQ(view->selectedText(), "Pebble");

    harness.advance(1);
    harness.drag({{left + 1, frame.minY() + view->textContainerInset().top + 2}, inPebble});
    EXPECT_EQ(view->selectedText(), "Augusta National\nPeb");
}

} // namespace
