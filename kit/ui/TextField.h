#pragma once

#include "kit/foundation/TextRange.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Text.h"
#include "kit/ui/Control.h"
#include "kit/ui/EditableTextInput.h"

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
class TextField : public Control, private EditableText::Client, public EditableTextInput {
public:
    enum class BorderStyle { none, line, bezel, roundedRect };

    TextField();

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

    // Held weakly.
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }
    template <class T>
    void setDelegate(T* delegate) { delegate_ = detail::weakDelegate<TextFieldDelegate>(delegate); }

    // Responder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // TextInput.
    void insertReturn() override;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const RenderContext& context) const override;
    void willMoveToWindow(Window* newWindow) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    std::string typeName() const override { return "TextField"; }

protected:
    void sendTouchUpInside() override;
    // While editing, a press puts the caret where it lands (a double tap selects the word there) and a
    // drag selects from there.
    bool beginTracking(const Touch& touch, const Event* event) override;
    bool continueTracking(const Touch& touch, const Event* event) override;

private:
    // EditableText::Client.
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override { sendActions(ControlEvent::editingChanged); }
    bool becomeResponder() override { return Control::becomeFirstResponder(); }
    bool resignResponder() override { return Control::resignFirstResponder(); }

    Rect textRect() const;
    std::size_t offsetAt(Point point) const;

    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::label();
    TextAlignment alignment_ = TextAlignment::natural;
    BorderStyle borderStyle_ = BorderStyle::none;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

} // namespace kit
