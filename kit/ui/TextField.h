#pragma once

#include "kit/foundation/TextRange.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Text.h"
#include "kit/ui/Control.h"
#include "kit/ui/TextInput.h"

#include <memory>
#include <string>

namespace kit {

class TextField;

// What a text field asks and tells the object that manages it. Ranges are in UTF-16 code units.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldChangeCharactersIn(TextField&, TextRange, const std::string&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// One line of editable text. A tap makes it first responder; typing replaces the selection after the
// delegate allows it and sends editing changed; the caret and the selection are drawn in the tint colour.
class TextField : public Control, public TextInput {
public:
    enum class BorderStyle { none, line, bezel, roundedRect };

    TextField();

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate; the caret goes to the end.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);

    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
    TextAutocapitalizationType autocapitalizationType() const { return traits_.autocapitalizationType; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { traits_.autocapitalizationType = type; }
    TextAutocorrectionType autocorrectionType() const { return traits_.autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType type) { traits_.autocorrectionType = type; }
    TextSpellCheckingType spellCheckingType() const { return traits_.spellCheckingType; }
    void setSpellCheckingType(TextSpellCheckingType type) { traits_.spellCheckingType = type; }

    // Held weakly.
    TextFieldDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }
    template <class T>
    void setDelegate(T* delegate)
    {
        if (!delegate) {
            delegate_.reset();
            return;
        }
        std::shared_ptr<TextFieldDelegate> owner = detail::weakTarget(delegate).lock();
        delegate_ = owner;
    }

    bool isEditing() const { return editing_; }
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);

    // Responder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // TextInput.
    const TextInputTraits& textInputTraits() const override { return traits_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void insertReturn() override;
    void selectAll() override;
    bool hasText() const override { return !text_.empty(); }
    bool resignWithoutAsking() override;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const RenderContext& context) const override;
    void willMoveToWindow(Window* newWindow) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    std::string typeName() const override { return "TextField"; }

protected:
    void sendTouchUpInside() override;
    void endTracking(const Touch* touch, const Event* event) override;

private:
    Rect textRect() const;
    void replace(TextRange range, const std::string& replacement);
    void textChanged();

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::label();
    TextAlignment alignment_ = TextAlignment::natural;
    BorderStyle borderStyle_ = BorderStyle::none;
    TextInputTraits traits_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    TextRange selection_;
    bool editing_ = false;
    bool forcingEnd_ = false;
    Point lastTouch_;
};

} // namespace kit
