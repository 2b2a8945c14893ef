/*
 * Presses the desktop's editing keys through the real key-to-input path over a text field. `press`
 * builds a QKeyEvent, turns it into a text input with `keyInputFor`, delivers it to a
 * `WindowInputTarget` on the harness window, and then runs pending work, so the field's state can
 * be checked straight after each key. The tests cover copy, cut and paste through the general
 * pasteboard, a delegate refusing a paste, deleting forwards and by words, and keys that do
 * nothing while no field is editing.
 */
#include "kit/desktop/KeyboardInput.h"
#include "kit/desktop/WindowInputTarget.h"
#include "kit/foundation/TextRange.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/Harness.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace kit;

namespace {

// A cell of one digit, as a score cell is: a change that would make it longer is refused.
class OneDigitDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> asked;
    // Records each replacement it is asked about, and allows it only if the resulting text has at
    // most one character; a replacement that yields no result is refused.
    bool textFieldShouldChangeCharactersIn(TextField& field, TextRange range, const std::string& replacement) override
    {
        asked.push_back(replacement);
        auto result = replacingCharacters(field.text(), range, replacement);
        return result && characterCount(*result) <= 1;
    }
};

// The desktop's editing keys pressed in a real window's input path over a text field.
class EditingKeysTest : public ::testing::Test {
protected:
    // The members are built in declaration order, which matters here: the window needs the
    // harness, and the target needs the window.
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<Window> window = harness.makeWindow();
    desktop::WindowInputTarget target{window};
    std::shared_ptr<TextField> field = makeView<TextField>();

    void SetUp() override
    {
        field->setFrame({{100, 100}, {400, 44}});
        window->rootViewController()->view()->addSubview(field);
        // Runs the work left pending by adding the field, so each test starts from a settled
        // window.
        harness.runPending();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        auto input = desktop::keyInputFor(event);
        // An assertion failure here returns only from `press`; the failure is recorded, but the
        // test itself carries on.
        ASSERT_TRUE(input) << "the key means nothing to a text input";
        desktop::deliver(*input, target);
        harness.runPending();
    }
};

TEST_F(EditingKeysTest, CopyCutAndPasteGoThroughTheGeneralPasteboard)
{
    field->setText("Pebble Beach");
    ASSERT_TRUE(field->becomeFirstResponder());
    // From the caret at the end, Ctrl+Shift+Left selects back to the start of the last word, which
    // gives "Beach".
    press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->selectedText(), "Beach");
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Pasteboard::general().string(), "Beach");
    EXPECT_EQ(field->text(), "Pebble Beach");

    press(Qt::Key_Home);
    press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+Right selects "Pebble", and Shift+Right adds the space after it, which gives
    // seven characters.
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(field->selectedText(), "Pebble ");
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Pasteboard::general().string(), "Pebble ");
    EXPECT_EQ(field->text(), "Beach");

    press(Qt::Key_End);
    // With no selection, the paste is inserted at the caret, which here is the end of the text.
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "BeachPebble ");
    press(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(field->selectedText(), "BeachPebble ");
    press(Qt::Key_Right);
    // Right collapses the selection to its end at 12, and Ctrl+Left then moves back over the space
    // and the word to 0.
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 0}));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "BeachPebble ");
}

TEST_F(EditingKeysTest, CutWithoutASelectionAndCopyOfNothingLeaveTextAndPasteboardAlone)
{
    Pasteboard::general().setString("kept");
    field->setText("Augusta");
    ASSERT_TRUE(field->becomeFirstResponder());
    // With only a caret there is nothing to cut or copy, so the earlier "kept" must survive both
    // keys.
    press(Qt::Key_X, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "Augusta");
    EXPECT_EQ(Pasteboard::general().string(), "kept");
}

TEST_F(EditingKeysTest, APasteAsksTheDelegateAsTypingDoes)
{
    auto delegate = std::make_shared<OneDigitDelegate>();
    field->setDelegate(delegate);
    field->setText("4");
    ASSERT_TRUE(field->becomeFirstResponder());
    // Selecting everything makes each paste replace the whole text, so the delegate judges the
    // pasted string alone.
    press(Qt::Key_A, Qt::ControlModifier);

    Pasteboard::general().setString("42");
    press(Qt::Key_V, Qt::ControlModifier);
    // Replacing "4" with "42" would leave two characters, so the delegate refuses and the text
    // stays the same.
    EXPECT_EQ(field->text(), "4") << "two digits do not fit";

    Pasteboard::general().setString("7");
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(delegate->asked, (std::vector<std::string>{"42", "7"}));

    press(Qt::Key_A, Qt::ControlModifier);
    // A cut is also asked about, with an empty replacement; the empty result has zero characters
    // and is allowed.
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(delegate->asked.back(), "");
}

TEST_F(EditingKeysTest, DeleteAndCtrlWithBackspaceOrDeleteRemoveForwardsAndByWords)
{
    field->setText("Flamingo Golf Course");
    ASSERT_TRUE(field->becomeFirstResponder());
    press(Qt::Key_Home);
    // The Delete key carries the character text a real key event would; at the start of the text
    // it removes the "F".
    press(Qt::Key_Delete, Qt::NoModifier, "\x7f");
    EXPECT_EQ(field->text(), "lamingo Golf Course");
    // Ctrl+Delete removes the rest of the word "lamingo" but keeps the space that follows it.
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(field->text(), " Golf Course");
    press(Qt::Key_End);
    // Ctrl+Backspace at the end removes "Course" and leaves the space before it.
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field->text(), " Golf ");
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete, Qt::NoModifier, "\x7f");
    EXPECT_EQ(field->text(), "");
}

TEST_F(EditingKeysTest, WithoutATextInputTheEditingKeysDoNothing)
{
    // The field is never made first responder, so the pasteboard's content must not reach it and
    // nothing starts editing.
    field->setText("Augusta");
    Pasteboard::general().setString("pasted");
    press(Qt::Key_V, Qt::ControlModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "Augusta");
    EXPECT_FALSE(field->isEditing());
}

} // namespace
