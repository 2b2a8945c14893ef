#pragma once

#include "kit/foundation/TextRange.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Text.h"
#include "kit/ui/EditableTextInput.h"
#include "kit/ui/TargetAction.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class TextView;

// What a text view asks and tells the object that manages it. Ranges are in UTF-16 code units; the
// return key arrives as a change whose replacement is "\n".
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool textViewShouldChangeTextIn(TextView&, TextRange, const std::string&) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

// Editable text of several lines, wrapped at the view's width inside its text container inset and drawn
// from the top (below the content inset). A tap on an editable text view makes it first responder.
class TextView : public View, private EditableText::Client, public EditableTextInput {
public:
    TextView();

    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(EdgeInsets insets);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets insets);
    // The size of the laid-out text with the container inset: what scrolling would move through.
    Size contentSize() const;

    // Held weakly.
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) { delegate_ = delegate; }
    template <class T>
    void setDelegate(T* delegate) { delegate_ = detail::weakDelegate<TextViewDelegate>(delegate); }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // TextInput.
    void insertReturn() override { insertText("\n"); }

    // While editing, a press puts the caret (a double tap selects a word) and a drag selects.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void draw(QPainter& painter, const RenderContext& context) const override;
    void willMoveToWindow(Window* newWindow) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    std::string typeName() const override { return "TextView"; }

    // Between the text and the container's edges on each side.
    static constexpr double lineFragmentPadding = 5;

private:
    // EditableText::Client.
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override;
    bool becomeResponder() override { return View::becomeFirstResponder(); }
    bool resignResponder() override { return View::resignFirstResponder(); }

    double wrapWidth(double boundsWidth) const;
    // The text offset nearest to a point in the view.
    std::size_t offsetAt(Point point) const;

    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::label();
    TextAlignment alignment_ = TextAlignment::natural;
    bool editable_ = true;
    bool selectable_ = true;
    bool scrollEnabled_ = true;
    EdgeInsets containerInset_{8, 0, 8, 0};
    EdgeInsets contentInset_;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool touchBegan_ = false;
    double measuredWidth_ = 0; // the width the intrinsic height was last measured at
};

} // namespace kit
