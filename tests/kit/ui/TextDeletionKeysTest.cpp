/*
 * Tests the desktop deletion keys, forward delete and word-wise delete in both directions, in a
 * text field and in a text view. One table of cases runs against both inputs. Each case sets the
 * text, selects its range with caret keys, presses the key and compares what remains. Two further
 * tests check that a field delegate is asked for each range a key would delete and can refuse it,
 * and that the keys are not taken when no text input has focus.
 */
#include "kit/foundation/TextRange.h"
#include "kit/testing/Harness.h"
#include "kit/ui/KeyRouting.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

using enum TextMovement;

struct DeletionCase {
    const char* name;
    const char* text;
    TextRange selection;
    KeyAction key;
    // The text expected to remain after the key.
    const char* left;
};

// Delete, Ctrl+Backspace and Ctrl+Delete pressed in a text field and in a text view, as the desktop routes
// them.
class TextDeletionKeysTest : public ::testing::TestWithParam<DeletionCase> {
protected:
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<Window> window = harness.makeWindow();

    // With the keys, as a text view has no other way.
    void select(TextRange range)
    {
        // From the line start, the caret moves right location times and then extends length times,
        // so the selection's counts are in caret steps.
        harness.pressKey(KeyAction::moving(lineStart));
        for (std::size_t i = 0; i < range.location; ++i)
            harness.pressKey(KeyAction::moving(characterForward));
        for (std::size_t i = 0; i < range.length; ++i)
            harness.pressKey(KeyAction::moving(characterForward, TextSelectionChange::extends));
    }

    template <class Input>
    void pressIn(Input& input)
    {
        const DeletionCase& c = GetParam();
        input.setFrame({{100, 100}, {400, 44}});
        window->rootViewController()->view()->addSubview(input.sharedView());
        input.setText(c.text);
        // The input must be first responder for the keys to reach it.
        ASSERT_TRUE(input.becomeFirstResponder());
        select(c.selection);
        // Guards the selection helper, so a failure here is not blamed on the key under test.
        ASSERT_EQ(input.selectedRange(), c.selection);
        // pressKey reports whether any responder took the key.
        EXPECT_TRUE(harness.pressKey(c.key));
        EXPECT_EQ(input.text(), c.left);
    }
};

TEST_P(TextDeletionKeysTest, TheKeyRemovesTheSelectionOrWhatItReachesFromTheCaretInAField)
{
    pressIn(*makeView<TextField>());
}

TEST_P(TextDeletionKeysTest, TheKeyRemovesTheSelectionOrWhatItReachesFromTheCaretInATextView)
{
    pressIn(*makeView<TextView>());
}

constexpr KeyAction deleteKey = KeyAction::deleting(characterForward);
constexpr KeyAction controlBackspace = KeyAction::deleting(wordBackward);
constexpr KeyAction controlDelete = KeyAction::deleting(wordForward);

// For "Pebble Beach", word-backward from 12 removes "Beach", and from 7 removes "Pebble " up to
// the caret. Word-forward from 0 removes "Pebble", and from 6 removes " Beach". With a selection
// of {2, 3}, word-forward removes only the selection, leaving "Pee Beach". A key at the matching
// end of the text removes nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextDeletionKeysTest,
    ::testing::Values(DeletionCase{"deleteAtTheStart", "Flamingo", {0, 0}, deleteKey, "lamingo"},
                      DeletionCase{"deleteInTheMiddle", "Flamingo", {4, 0}, deleteKey, "Flamngo"},
                      DeletionCase{"deleteAtTheEnd", "Flamingo", {8, 0}, deleteKey, "Flamingo"},
                      DeletionCase{"deleteASelection", "Flamingo", {0, 8}, deleteKey, ""},
                      DeletionCase{"deleteAWholeAccentedLetter", "e\xcc\x81t\xc3\xa9", {0, 0}, deleteKey,
                                   "t\xc3\xa9"},
                      DeletionCase{"controlBackspaceAtTheEnd", "Pebble Beach", {12, 0}, controlBackspace, "Pebble "},
                      DeletionCase{"controlBackspaceTakesTheSpaceBefore", "Pebble Beach", {7, 0}, controlBackspace,
                                   "Beach"},
                      DeletionCase{"controlBackspaceAtTheStart", "Pebble Beach", {0, 0}, controlBackspace,
                                   "Pebble Beach"},
                      DeletionCase{"controlDeleteAtTheStart", "Pebble Beach", {0, 0}, controlDelete, " Beach"},
                      DeletionCase{"controlDeleteTakesTheSpaceAfter", "Pebble Beach", {6, 0}, controlDelete, "Pebble"},
                      DeletionCase{"controlDeleteASelection", "Pebble Beach", {2, 3}, controlDelete, "Pee Beach"}),
    [](const auto& info) { return std::string(info.param.name); });

// A cell that takes nothing more: every change is refused, and each one asked is written down.
class RefusingDelegate : public TextFieldDelegate {
public:
    std::vector<TextRange> asked;
    bool textFieldShouldChangeCharactersIn(TextField&, TextRange range, const std::string& replacement) override
    {
        // Deletions always ask with an empty replacement.
        EXPECT_EQ(replacement, "");
        asked.push_back(range);
        return false;
    }
};

TEST(TextDeletionKeysDelegateTest, EachDeletionAsksTheDelegateAndARefusalKeepsTheText)
{
    Harness harness{DeviceProfile::desktop(1)};
    auto window = harness.makeWindow();
    auto field = makeView<TextField>();
    field->setFrame({{100, 100}, {400, 44}});
    window->rootViewController()->view()->addSubview(field);
    auto delegate = std::make_shared<RefusingDelegate>();
    field->setDelegate(delegate);
    field->setText("Old Course");
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setSelectedRange({0, 0});

    harness.pressKey(deleteKey);
    harness.pressKey(controlDelete);
    field->setSelectedRange({10, 0});
    harness.pressKey(controlBackspace);
    EXPECT_EQ(field->text(), "Old Course");
    EXPECT_EQ(field->selectedRange(), (TextRange{10, 0}));
    // Delete at 0 asks for {0, 1}, word-forward from 0 asks for {0, 3}, and word-backward from 10
    // asks for {4, 6}. Since every change was refused, the text and the caret at 10 stay as they
    // were.
    EXPECT_EQ(delegate->asked, (std::vector<TextRange>{{0, 1}, {0, 3}, {4, 6}}));
}

TEST(TextDeletionKeysDelegateTest, WithoutATextInputTheDeletionKeysAreNotTaken)
{
    Harness harness{DeviceProfile::desktop(1)};
    auto window = harness.makeWindow();
    // With no focused text input, neither deletion key is taken.
    EXPECT_FALSE(harness.pressKey(deleteKey));
    EXPECT_FALSE(harness.pressKey(controlBackspace));
}

} // namespace
