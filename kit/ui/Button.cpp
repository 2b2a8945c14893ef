/*
 * Sizes and draws a button from either a ButtonConfiguration or per-state titles, colours and
 * images. Per-state values live in maps keyed by the state's bits. Lookups fall back from the
 * exact state to selected (for a held selected button) and then to normal. currentContent chooses
 * the title, image and font, and layout places them inside the content insets.
 * intrinsicContentSize and draw both go through layout. Setters that can change the size
 * invalidate the intrinsic size as well as redraw; the others only redraw. A tap sends
 * touchUpInside, then either opens the menu or sends primaryActionTriggered.
 */
#include "kit/ui/Button.h"

#include "kit/graphics/ImageDrawing.h"
#include "kit/graphics/QtConversions.h"
#include "kit/graphics/RoundedRectPath.h"
#include "kit/graphics/TextLayout.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/SymbolRendering.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Content fades to this while a system button is held, and custom images darken by this much.
constexpr double systemHighlightAlpha = 0.2;
// Opacity of the content of a held configured button whose style is not filled.
constexpr double configurationHighlightAlpha = 0.5;
// Opacity of the black overlay drawn over a held custom button's image.
constexpr double imageDarkening = 0.3;
// Reported by a button with no title, no image and no configuration.
constexpr Size emptyButtonSize{30, 34};
// Added above and below a title on a button without a configuration.
constexpr double verticalPadding = 6;

// Strips spaces only, not tabs or newlines; used to tell whether an overflow comes from trailing
// spaces alone.
std::string trimmedEnd(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Uses the raw state bits as the key, so a combined state such as selected|highlighted has its own
// entry.
unsigned key(ControlState state) { return static_cast<unsigned>(state); }

// The 1e-9 keeps a value already on a pixel boundary, but off by float error, from moving up a
// whole pixel. At scale 2, 20.3 becomes ceil(40.6)/2 = 20.5.
double ceilToPixel(double value, double scale) { return std::ceil(value * scale - 1e-9) / scale; }

// A grey with two shades, resolved by the interface style when drawn.
Color disabledTitle() { return Color::dynamic({0.6, 0.6, 0.6, 1}, {0.45, 0.45, 0.45, 1}); }

// Returns a pointer into the map, valid until it changes, or null. With only normal and selected
// set, selected|highlighted gets the selected value and highlighted alone gets normal.
template <class Map>
auto lookup(const Map& map, ControlState state) -> const typename Map::mapped_type*
{
    if (auto it = map.find(key(state)); it != map.end())
        return &it->second;
    if (contains(state, ControlState::selected) && contains(state, ControlState::highlighted)) {
        if (auto it = map.find(key(ControlState::selected)); it != map.end())
            return &it->second;
    }
    if (auto it = map.find(key(ControlState::normal)); it != map.end())
        return &it->second;
    return nullptr;
}

// Center and fill both centre. For minX 10, width 100 and content 40: center gives 40, right gives
// 70, leading gives 70 in right-to-left and 10 otherwise.
double alignedStart(double minX, double width, double contentWidth, ContentHorizontalAlignment alignment,
                    bool rightToLeft)
{
    switch (alignment) {
    case ContentHorizontalAlignment::left:
        return minX;
    case ContentHorizontalAlignment::right:
        return minX + width - contentWidth;
    case ContentHorizontalAlignment::leading:
        return rightToLeft ? minX + width - contentWidth : minX;
    case ContentHorizontalAlignment::trailing:
        return rightToLeft ? minX : minX + width - contentWidth;
    case ContentHorizontalAlignment::center:
    case ContentHorizontalAlignment::fill:
        break;
    }
    return minX + (width - contentWidth) / 2;
}

// Fill centres the item like center, since the item keeps its own height.
double alignedTop(double minY, double height, double itemHeight, ContentVerticalAlignment alignment)
{
    switch (alignment) {
    case ContentVerticalAlignment::top:
        return minY;
    case ContentVerticalAlignment::bottom:
        return minY + height - itemHeight;
    case ContentVerticalAlignment::center:
    case ContentVerticalAlignment::fill:
        break;
    }
    return minY + (height - itemHeight) / 2;
}

// Insets move an item as they would move the edge it is aligned to: both edges share the move when it is
// centred.
Rect applyInsets(Rect rect, EdgeInsets insets, ContentHorizontalAlignment horizontal, ContentVerticalAlignment vertical)
{
    // Insets left 10 and right 4 move a centred item by 3, a left-aligned one by 10 and a
    // right-aligned one by -4.
    double dx = (insets.left - insets.right) / 2;
    if (horizontal == ContentHorizontalAlignment::left || horizontal == ContentHorizontalAlignment::leading)
        dx = insets.left;
    else if (horizontal == ContentHorizontalAlignment::right || horizontal == ContentHorizontalAlignment::trailing)
        dx = -insets.right;
    double dy = (insets.top - insets.bottom) / 2;
    if (vertical == ContentVerticalAlignment::top)
        dy = insets.top;
    else if (vertical == ContentVerticalAlignment::bottom)
        dy = -insets.bottom;
    return rect.offsetBy(dx, dy);
}

// Capsule rounds with half the shorter side: a 100×44 button gets 22. The value after the switch
// covers values outside the enum.
double cornerRadiusFor(const ButtonConfiguration& configuration, Size size)
{
    switch (configuration.cornerStyle) {
    case ButtonConfiguration::CornerStyle::fixed: return configuration.cornerRadius;
    case ButtonConfiguration::CornerStyle::small: return 4;
    case ButtonConfiguration::CornerStyle::medium: return 8;
    case ButtonConfiguration::CornerStyle::large: return 12;
    case ButtonConfiguration::CornerStyle::capsule: return std::min(size.width, size.height) / 2;
    }
    return 8;
}

} // namespace

Button::Button(Type type) : type_(type)
{
    // Custom buttons default to 18-point titles, other types to 15.
    titleFont_ = Font::systemFont(type == Type::custom ? 18 : 15);
    // Only custom buttons darken their image while held by default.
    adjustsImageWhenHighlighted_ = type == Type::custom;
    // Sets the symbol for the normal state, so every state falls back to it.
    if (type == Type::close)
        setImage(symbolImage("xmark", {13, FontWeight::bold, SymbolScale::medium}));
}

std::shared_ptr<Button> Button::withConfiguration(ButtonConfiguration configuration,
                                                  std::function<void(Control&)> primaryAction)
{
    // Configured buttons are plain. The action is bound to primaryActionTriggered, which a tap
    // does not send when the menu is the primary action.
    auto button = std::make_shared<Button>(Type::plain);
    button->setConfiguration(std::move(configuration));
    if (primaryAction)
        button->addAction(std::move(primaryAction), ControlEvent::primaryActionTriggered);
    return button;
}

void Button::contentChanged()
{
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Button::setTitle(std::optional<std::string> title, ControlState state)
{
    // nullopt removes the entry so the state falls back to selected or normal; an empty string
    // stays an explicit empty title.
    if (title)
        titles_[key(state)] = std::move(*title);
    else
        titles_.erase(key(state));
    contentChanged();
}

std::optional<std::string> Button::title(ControlState state) const
{
    if (auto* found = lookup(titles_, state))
        return *found;
    return std::nullopt;
}

void Button::setTitleColor(std::optional<Color> color, ControlState state)
{
    if (color)
        titleColors_[key(state)] = *color;
    else
        titleColors_.erase(key(state));
    // A colour cannot change the size, so only a redraw is asked for.
    setNeedsDisplay();
}

// An explicit colour wins; otherwise a disabled non-custom button is grey, a custom button is
// white (disabled or not) and any other uses the tint.
Color Button::titleColor(ControlState state) const
{
    if (auto* found = lookup(titleColors_, state))
        return *found;
    if (contains(state, ControlState::disabled) && type_ != Type::custom)
        return disabledTitle();
    return type_ == Type::custom ? Color::white() : tintColor();
}

void Button::setImage(Image image, ControlState state)
{
    // An empty image clears the entry, so it cannot hide the normal image for one state.
    if (image.isEmpty())
        images_.erase(key(state));
    else
        images_[key(state)] = std::move(image);
    contentChanged();
}

Image Button::image(ControlState state) const
{
    if (auto* found = lookup(images_, state))
        return *found;
    return {};
}

void Button::setTitleFont(Font font)
{
    titleFont_ = font;
    contentChanged();
}

void Button::setTitleTextAlignment(TextAlignment alignment)
{
    titleAlignment_ = alignment;
    setNeedsDisplay();
}

void Button::setContentEdgeInsets(EdgeInsets insets)
{
    contentInsets_ = insets;
    contentChanged();
}

void Button::setTitleEdgeInsets(EdgeInsets insets)
{
    titleInsets_ = insets;
    setNeedsDisplay();
}

void Button::setImageEdgeInsets(EdgeInsets insets)
{
    imageInsets_ = insets;
    setNeedsDisplay();
}

void Button::setSemanticContentAttribute(SemanticContentAttribute attribute)
{
    semantic_ = attribute;
    setNeedsDisplay();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    adjustsImageWhenHighlighted_ = adjusts;
    setNeedsDisplay();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts)
{
    adjustsImageWhenDisabled_ = adjusts;
    setNeedsDisplay();
}

void Button::setConfiguration(std::optional<ButtonConfiguration> configuration)
{
    configuration_ = std::move(configuration);
    contentChanged();
}

Button::Content Button::currentContent() const
{
    // A configuration bypasses every per-state map; its symbol configuration is applied only when
    // set, and its font defaults to 17 points.
    if (configuration_) {
        return {configuration_->title,
                configuration_->preferredSymbolConfigurationForImage
                    ? detail::withSymbolConfiguration(configuration_->image,
                                                      *configuration_->preferredSymbolConfigurationForImage)
                    : configuration_->image,
                configuration_->titleFont.value_or(Font::systemFont(17))};
    }
    return {currentTitle().value_or(""), currentImage(), titleFont_};
}

EdgeInsets Button::effectiveContentInsets() const
{
    // Content insets come from the configuration when there is one.
    return configuration_ ? configuration_->contentInsets : contentInsets_;
}

// Image padding only exists with a configuration.
double Button::imagePadding() const { return configuration_ ? configuration_->imagePadding : 0; }

// Without a configuration, only forced right-to-left puts the image after the title.
bool Button::imageAfterTitle() const
{
    if (configuration_)
        return configuration_->imagePlacement == ButtonConfiguration::ImagePlacement::trailing;
    return semantic_ == SemanticContentAttribute::forceRightToLeft;
}

Size Button::contentSize(const Content& content) const
{
    // A button not yet in a window rounds with the current device's scale.
    double scale = window() ? window()->scale() : DeviceProfile::current().scale;
    Size title = content.title.empty() ? Size{} : measureText(content.title, content.font);
    // Only the title is rounded to pixels; the image keeps its own size.
    title = {ceilToPixel(title.width, scale), ceilToPixel(title.height, scale)};
    Size image = content.image.isEmpty() ? Size{} : content.image.size();
    // Padding counts only when both a title and an image are shown.
    double padding = !content.title.empty() && !content.image.isEmpty() ? imagePadding() : 0;
    return {title.width + image.width + padding, std::max(title.height, image.height)};
}

Button::Layout Button::layout(Rect bounds) const
{
    Content content = currentContent();
    Rect area = bounds.inset(effectiveContentInsets());
    Size size = contentSize(content);
    Size imageSize = content.image.isEmpty() ? Size{} : content.image.size();
    double padding = !content.title.empty() && !content.image.isEmpty() ? imagePadding() : 0;
    // Recovered from contentSize so the width stays pixel-rounded.
    double titleWidth = size.width - imageSize.width - padding;
    double available = std::max(0.0, area.width() - imageSize.width - padding);
    // Trailing spaces that do not fit are let through rather than shown as an ellipsis.
    if (titleWidth > available && measureText(trimmedEnd(content.title), content.font).width > available)
        titleWidth = available;
    double used = titleWidth + imageSize.width + padding;
    bool rightToLeft = semantic_ == SemanticContentAttribute::forceRightToLeft;
    // A configured button always centres horizontally, whatever contentHorizontalAlignment says.
    ContentHorizontalAlignment horizontal =
        configuration_ ? ContentHorizontalAlignment::center : contentHorizontalAlignment();
    ContentVerticalAlignment vertical = contentVerticalAlignment();
    double x = alignedStart(area.x(), area.width(), used, horizontal, rightToLeft);
    // The title box uses the font's line height, not the measured text height.
    double titleHeight = content.title.empty() ? 0 : content.font.lineHeight();
    Rect title{0, alignedTop(area.y(), area.height(), titleHeight, vertical), titleWidth, titleHeight};
    Rect image{0, alignedTop(area.y(), area.height(), imageSize.height, vertical), imageSize.width, imageSize.height};
    if (imageAfterTitle()) {
        title.origin.x = x;
        image.origin.x = x + titleWidth + padding;
    } else {
        image.origin.x = x;
        title.origin.x = x + imageSize.width + padding;
    }
    // Title and image edge insets apply only without a configuration.
    if (configuration_)
        return {title, image};
    return {applyInsets(title, titleInsets_, horizontal, vertical), applyInsets(image, imageInsets_, horizontal, vertical)};
}

Rect Button::titleRect() const { return layout(bounds()).title; }

Rect Button::imageRect() const { return layout(bounds()).image; }

Size Button::intrinsicContentSize() const
{
    Content content = currentContent();
    // A configured button with no content still sizes to its content insets.
    if (content.title.empty() && content.image.isEmpty() && !configuration_)
        return emptyButtonSize;
    Size size = contentSize(content);
    EdgeInsets insets = effectiveContentInsets();
    // A 20-point-high title with zero insets gives a height of 32; an image-only button gets no
    // extra padding.
    double padding = configuration_ ? 0 : 2 * verticalPadding;
    if (!configuration_ && content.title.empty())
        padding = 0;
    return {size.width + insets.left + insets.right, size.height + insets.top + insets.bottom + padding};
}

// The proposed size is ignored.
Size Button::sizeThatFits(Size) const { return intrinsicContentSize(); }

void Button::stateDidChange()
{
    // Per-state titles and images can differ, so a state change may change the size.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Button::sendTouchUpInside()
{
    // An action may remove the button and drop its last owner.
    auto keepAlive = sharedControl();
    sendActions(ControlEvent::touchUpInside);
    // touchUpInside is always sent first; with the menu as primary action, primaryActionTriggered
    // is never sent.
    if (showsMenuAsPrimaryAction_ && menu_) {
        presentMenu(menu_, *this);
        sendActions(ControlEvent::menuActionTriggered);
        return;
    }
    sendActions(ControlEvent::primaryActionTriggered);
}

Color Button::foregroundColor() const
{
    if (!configuration_)
        return currentTitleColor();
    // A disabled configured button is grey whatever its base colour.
    if (!isEnabled())
        return disabledTitle();
    if (configuration_->baseForegroundColor)
        return *configuration_->baseForegroundColor;
    // Filled buttons draw white on the tint; other styles draw in the tint.
    return configuration_->style == ButtonConfiguration::Style::filled ? Color::white() : tintColor();
}

std::optional<Color> Button::configurationBackground() const
{
    if (!configuration_)
        return std::nullopt;
    Color tint = tintColor();
    std::optional<Color> base = configuration_->baseBackgroundColor;
    switch (configuration_->style) {
    case ButtonConfiguration::Style::plain:
        return base;
    case ButtonConfiguration::Style::gray:
        return base.value_or(Color::systemFill());
    case ButtonConfiguration::Style::tinted:
        // Tinted buttons use the tint at 18% alpha unless a base colour is given.
        return base.value_or(tint.withAlphaComponent(0.18));
    case ButtonConfiguration::Style::filled:
        // A disabled filled button ignores its base colour.
        return isEnabled() ? base.value_or(tint) : Color::systemFill();
    }
    return base;
}

void Button::drawImage(QPainter& painter, const Image& image, Rect rect, Color tint) const
{
    InterfaceStyle style = effectiveUserInterfaceStyle();
    double alpha = 1;
    // Only a disabled custom button without a configuration draws its image at half opacity.
    if (!isEnabled() && adjustsImageWhenDisabled_ && type_ == Type::custom && !configuration_)
        alpha = 0.5;
    std::optional<Rgba> tintValue;
    // Only template images take the tint; others keep their own colours.
    if (image.isTemplate())
        tintValue = tint.resolved(style);
    detail::drawImage(painter, image, detail::toQt(rect), alpha, tintValue);
    // The darkening is a second, tinted pass over the same image.
    if (isHighlighted() && adjustsImageWhenHighlighted_ && type_ == Type::custom && !configuration_)
        detail::drawImage(painter, image, detail::toQt(rect), imageDarkening, Rgba{0, 0, 0, 1});
}

void Button::draw(QPainter& painter, const RenderContext&) const
{
    Content content = currentContent();
    InterfaceStyle style = effectiveUserInterfaceStyle();
    // Only configured buttons get a background; the plain style with no base colour draws none.
    if (auto background = configurationBackground()) {
        Color fill = *background;
        // A held filled button keeps full content opacity and dims the background to 75% instead.
        if (isHighlighted() && configuration_->style == ButtonConfiguration::Style::filled)
            fill = fill.withAlphaComponent(fill.alpha() * 0.75);
        painter.fillPath(detail::roundedRectPath(bounds(), cornerRadiusFor(*configuration_, bounds().size),
                                                 CornerCurve::continuous),
                         detail::toQt(fill.resolved(style)));
    }
    double fade = 1;
    // Held system and close buttons fade their content to 0.2; other held configured buttons not
    // filled fade to 0.5.
    if (isHighlighted() && (type_ == Type::system || type_ == Type::close))
        fade = systemHighlightAlpha;
    else if (isHighlighted() && configuration_ && configuration_->style != ButtonConfiguration::Style::filled)
        fade = configurationHighlightAlpha;
    Layout placed = layout(bounds());
    Color foreground = foregroundColor();
    // A custom button without a configuration tints template images with the tint colour, not the
    // title colour.
    Color imageTint = configuration_ ? foreground : (type_ == Type::custom ? tintColor() : foreground);
    if (type_ == Type::close) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(detail::toQt(Color::systemFill().resolved(style)));
        // Draws a 30-point circle centred in the bounds: 44×44 bounds inset by 7. Bounds smaller
        // than 30 are not inset, so the ellipse fills them.
        painter.drawEllipse(detail::toQt(bounds().insetBy(std::max(0.0, (bounds().width() - 30) / 2),
                                                          std::max(0.0, (bounds().height() - 30) / 2))));
        imageTint = Color::secondaryLabel();
    }
    // save and restore keep the faded opacity from reaching later drawing.
    painter.save();
    painter.setOpacity(painter.opacity() * fade);
    if (!content.image.isEmpty())
        drawImage(painter, content.image, placed.image, imageTint);
    if (!content.title.empty()) {
        // A single line, truncated at the tail when the layout narrowed the title.
        TextStyle text{content.font, foreground, titleAlignment_, 1, LineBreakMode::byTruncatingTail};
        detail::drawText(painter, content.title, placed.title, text, style);
    }
    painter.restore();
}

} // namespace kit
