/*
 * Shows a menu as a popup card over its window and handles choosing from it. presentMenu flattens
 * the visible actions into rows or palette cells, then sizes the card and places it beside the
 * source view. It puts the card in a full-window overlay, and a weak pointer to that overlay is
 * the shown-menu state that every function here reads. Choosing a row, or calling choose with a
 * title, dismisses the overlay, updates single-selection state and performs the action. A touch on
 * the overlay outside the card just dismisses. Dismissal fades the overlay out and removes it when
 * the fade ends.
 */
#include "kit/ui/MenuPresentation.h"

#include "kit/graphics/ImageDrawing.h"
#include "kit/graphics/QtConversions.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/graphics/TextLayout.h"
#include "kit/ui/Control.h"
#include "kit/ui/Label.h"
#include "kit/ui/Menu.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>

namespace kit {

namespace {

// Sizes are in points: rows are 44 high, palettes 52, and lists at least 250 wide. Cards keep 8
// from the safe edges and from the source view.
constexpr double rowHeight = 44;
constexpr double paletteHeight = 52;
constexpr double minimumWidth = 250;
constexpr double margin = 8;
constexpr double menuCornerRadius = 13;
constexpr double horizontalInset = 16;
constexpr double checkColumn = 28;
constexpr double imageColumn = 32;
constexpr double headerHeight = 34;

Color cardColor() { return Color::dynamic({0.965, 0.965, 0.97, 0.98}, {0.145, 0.145, 0.15, 0.98}); }
Color pressedColor() { return Color::dynamic({0, 0, 0, 0.08}, {1, 1, 1, 0.12}); }
Color selectedCellColor() { return Color::dynamic({0, 0, 0, 0.09}, {1, 1, 1, 0.16}); }
Font rowFont() { return Font::systemFont(17); }

// Hidden actions are left out and nested menus are flattened in place, so a submenu's actions
// become rows of the same card, in order.
std::vector<std::shared_ptr<MenuAction>> visibleActions(const Menu& menu)
{
    std::vector<std::shared_ptr<MenuAction>> actions;
    for (const auto& child : menu.children) {
        if (auto action = std::dynamic_pointer_cast<MenuAction>(child); action && !action->isHidden())
            actions.push_back(action);
        else if (auto inner = std::dynamic_pointer_cast<Menu>(child)) {
            auto more = visibleActions(*inner);
            actions.insert(actions.end(), more.begin(), more.end());
        }
    }
    return actions;
}

class MenuOverlay;
// A weak pointer, so it reads as empty once the overlay is freed; dismiss also resets it at once.
std::weak_ptr<Responder>& shownOverlay()
{
    static std::weak_ptr<Responder> overlay;
    return overlay;
}

// One choosable item: a row of the list or a cell of a palette.
class MenuItemView : public Control {
public:
    MenuItemView(std::shared_ptr<MenuAction> action, bool palette, bool checkColumnShown)
        : action_(std::move(action)), palette_(palette), checkColumn_(checkColumnShown)
    {
        // Enabled state is read once, when the row is built; choose and perform ask isDisabled
        // again before the action runs.
        setEnabled(!action_->isDisabled());
    }

    const std::shared_ptr<MenuAction>& action() const { return action_; }

    void draw(QPainter& painter, const RenderContext&) const override
    {
        InterfaceStyle style = effectiveUserInterfaceStyle();
        Rect b = bounds();
        // A palette cell that is on gets a selected fill, with any pressed fill drawn over it.
        // List rows show the on state with a checkmark instead.
        if (palette_ && action_->state == MenuAction::State::on)
            fill(painter, b.insetBy(2, 6), selectedCellColor(), style);
        if (isHighlighted())
            fill(painter, palette_ ? b.insetBy(2, 6) : b, pressedColor(), style, palette_ ? 8 : 0);
        // Destructive actions stay red even when disabled; other disabled actions use the tertiary
        // label colour.
        Color ink = action_->isDestructive() ? Color::systemRed()
                    : isEnabled()            ? Color::label()
                                             : Color::tertiaryLabel();
        if (palette_) {
            drawPaletteContent(painter, b, ink, style);
            return;
        }
        double x = horizontalInset;
        // The check column is reserved in every row when the menu shows checks at all, so titles
        // line up; only rows that are on draw the mark.
        if (checkColumn_) {
            if (action_->state == MenuAction::State::on) {
                Image check = symbolImage("checkmark", {15, FontWeight::semibold});
                drawTinted(painter, check, {x, b.midY() - check.size().height / 2, check.size().width,
                                            check.size().height}, ink, style);
            }
            x += checkColumn;
        }
        double right = b.width() - horizontalInset;
        // In a 250-point row the image ends at 234, and the title's box, starting at 16, ends at
        // 202.
        if (!action_->image.isEmpty()) {
            Size s = action_->image.size();
            drawTinted(painter, action_->image, {right - s.width, b.midY() - s.height / 2, s.width, s.height}, ink, style);
            right -= imageColumn;
        }
        TextStyle text{rowFont(), ink, TextAlignment::left, 1, LineBreakMode::byTruncatingTail};
        detail::drawText(painter, action_->title, {x, 0, right - x, b.height()}, text, style);
    }

    std::string typeName() const override { return "MenuItemView"; }

protected:
    // The action is chosen by its title, so choose acts on the first action with that title in the
    // shown menu.
    void sendTouchUpInside() override
    {
        Control::sendTouchUpInside();
        MenuPresentation::choose(action_->title);
    }

private:
    static void fill(QPainter& painter, Rect rect, Color color, InterfaceStyle style, double radius = 0)
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(detail::toQt(color.resolved(style)));
        painter.drawRoundedRect(detail::toQt(rect), radius, radius);
    }

    static void drawTinted(QPainter& painter, const Image& image, Rect rect, Color ink, InterfaceStyle style)
    {
        std::optional<Rgba> tint;
        // Only template images take the ink colour; others draw in their own colours.
        if (image.isTemplate())
            tint = ink.resolved(style);
        detail::drawImage(painter, image, detail::toQt(rect), 1, tint);
    }

    // An image, if the action has one, is shown alone and centred. Otherwise the title is centred,
    // and bold when the action is on.
    void drawPaletteContent(QPainter& painter, Rect b, Color ink, InterfaceStyle style) const
    {
        if (!action_->image.isEmpty()) {
            Size s = action_->image.size();
            drawTinted(painter, action_->image, {b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height},
                       ink, style);
            return;
        }
        Font font = action_->state == MenuAction::State::on ? Font::systemFont(17, FontWeight::semibold) : rowFont();
        TextStyle text{font, ink, TextAlignment::center, 1, LineBreakMode::byClipping};
        detail::drawText(painter, action_->title, b, text, style);
    }

    std::shared_ptr<MenuAction> action_;
    bool palette_;
    bool checkColumn_;
};

// The list itself: rounded, with hairlines between rows.
class MenuCard : public View {
public:
    explicit MenuCard(bool palette) : palette_(palette)
    {
        setBackgroundColor(cardColor());
        setCornerRadius(menuCornerRadius);
        setClipsToBounds(true);
    }

    void draw(QPainter& painter, const RenderContext&) const override
    {
        if (palette_)
            return;
        QPen pen(detail::toQt(Color::separator().resolved(effectiveUserInterfaceStyle())));
        pen.setWidthF(1.0 / 3);
        painter.setPen(pen);
        const auto& rows = subviews();
        // A line is drawn at the bottom of each subview but the last. A header label is a subview
        // too, so a line also falls under it.
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            double y = rows[i]->frame().maxY();
            painter.drawLine(QPointF(0, y), QPointF(bounds().width(), y));
        }
    }

private:
    bool palette_;
};

// Covers the window while the menu is shown; a touch on it, outside the list, closes the menu.
class MenuOverlay : public View {
public:
    explicit MenuOverlay(std::shared_ptr<Menu> menu) : menu_(std::move(menu)) {}

    const std::shared_ptr<Menu>& menu() const { return menu_; }
    std::vector<std::shared_ptr<MenuItemView>> items;

    // A touch reaching the overlay itself, rather than a row, closes the menu; the other phases do
    // nothing.
    void touchesBegan(const TouchSet&, const Event*) override { MenuPresentation::dismiss(); }
    void touchesMoved(const TouchSet&, const Event*) override {}
    void touchesEnded(const TouchSet&, const Event*) override {}
    void touchesCancelled(const TouchSet&, const Event*) override {}
    std::string typeName() const override { return "MenuOverlay"; }

private:
    std::shared_ptr<Menu> menu_;
};

// The static cast holds because presentMenu is the only place that stores into shownOverlay, and
// it stores a MenuOverlay.
MenuOverlay* currentOverlay() { return static_cast<MenuOverlay*>(shownOverlay().lock().get()); }

// A 100-point title with checks and an image needs 16 + 16 + 100 + 28 + 32 = 192, so that row
// stays at the 250 minimum.
double rowWidth(const MenuAction& action, bool checks)
{
    double width = horizontalInset * 2 + measureText(action.title, rowFont()).width;
    if (checks)
        width += checkColumn;
    if (!action.image.isEmpty())
        width += imageColumn;
    return width;
}

// Text is measured in the bold font so it still fits when the cell is on: a 30-point title gives
// 50, and a short one gets the 44 minimum.
double cellWidth(const MenuAction& action)
{
    if (!action.image.isEmpty())
        return 44;
    return std::max(44.0, measureText(action.title, Font::systemFont(17, FontWeight::semibold)).width + 20);
}

// Builds the rows into the card and returns the card's size.
Size buildItems(MenuOverlay& overlay, MenuCard& card, const Menu& menu, double maximumWidth)
{
    auto actions = visibleActions(menu);
    bool palette = menu.isPalette();
    // Checks show when any action is on or mixed, or when the menu is single-selection, since
    // choosing will then turn one on.
    bool checks = std::any_of(actions.begin(), actions.end(),
                              [](const auto& a) { return a->state != MenuAction::State::off; }) ||
                  menu.isSingleSelection();
    // A palette is the sum of its cells plus a margin on each side; a list is its widest row, at
    // least 250. Either is capped to the window width less margins, and the card clips palette
    // cells past the cap.
    double width = palette ? margin : minimumWidth;
    for (const auto& action : actions)
        width = palette ? width + cellWidth(*action) : std::max(width, rowWidth(*action, checks));
    if (palette)
        width += margin;
    width = std::min(width, maximumWidth);
    double x = margin;
    double y = 0;
    // A titled list gets a 34-point header above its rows; palettes never show the title.
    if (!palette && !menu.title.empty()) {
        auto header = std::make_shared<Label>(menu.title);
        header->setFont(Font::systemFont(13));
        header->setTextColor(Color::secondaryLabel());
        header->setFrame({horizontalInset, 0, width - 2 * horizontalInset, headerHeight});
        card.addSubview(header);
        y = headerHeight;
    }
    for (const auto& action : actions) {
        auto item = std::make_shared<MenuItemView>(action, palette, checks);
        if (palette) {
            double w = cellWidth(*action);
            item->setFrame({x, 0, w, paletteHeight});
            x += w;
        } else {
            item->setFrame({0, y, width, rowHeight});
            y += rowHeight;
        }
        card.addSubview(item);
        overlay.items.push_back(item);
    }
    // A list is as tall as its header and rows: three rows under a header give 34 + 3 × 44 = 166.
    return {width, palette ? paletteHeight : y};
}

Rect placeCard(Size size, Rect source, const Window& window)
{
    Rect area = window.bounds().inset(window.safeAreaInsets()).insetBy(margin, margin);
    // The card lines up with the source's right edge when the source is right of the window's
    // centre, else with its left edge. It is then clamped into the safe area less margins,
    // starting at the area's left if the area is narrower than the card.
    double x = source.midX() > window.bounds().midX() ? source.maxX() - size.width : source.minX();
    x = std::clamp(x, area.minX(), std::max(area.minX(), area.maxX() - size.width));
    // The card goes 8 below the source. With the source bottom at 700, a 300-high card and the
    // area ending at 800, y = 708 overflows, so the card moves above the source, though never
    // above the area's top.
    double y = source.maxY() + margin;
    if (y + size.height > area.maxY())
        y = std::max(area.minY(), source.minY() - margin - size.height);
    return {x, y, size.width, size.height};
}

} // namespace

// Nothing is shown without a menu and a window. A menu already shown is dismissed first, so only
// the new overlay counts as shown.
void presentMenu(std::shared_ptr<Menu> menu, View& source)
{
    Window* window = source.window();
    if (!menu || !window)
        return;
    MenuPresentation::dismiss();
    auto overlay = std::make_shared<MenuOverlay>(menu);
    overlay->setFrame(window->bounds());
    overlay->setAutoresizingMask(flexibleWidth | flexibleHeight);
    auto shadow = std::make_shared<View>();
    shadow->setShadowColor(Color::black());
    shadow->setShadowOpacity(0.18);
    shadow->setShadowRadius(24);
    shadow->setShadowOffset({0, 8});
    shadow->setBackgroundColor(cardColor());
    shadow->setCornerRadius(menuCornerRadius);
    auto card = std::make_shared<MenuCard>(menu->isPalette());
    // The source's bounds are converted with a null target, like the overlay, which fills the
    // window from its origin.
    Size size = buildItems(*overlay, *card, *menu, window->bounds().width() - 2 * margin);
    Rect frame = placeCard(size, source.convertRectTo(source.bounds(), nullptr), *window);
    shadow->setFrame(frame);
    card->setFrame({{0, 0}, frame.size});
    shadow->addSubview(card);
    overlay->addSubview(shadow);
    window->addSubview(overlay);
    // This is the pointer that isShown, shownMenu, viewForAction, choose and dismiss consult.
    shownOverlay() = overlay->weak_from_this();
    // The card starts transparent at 90% scale and grows in over 0.2 s; interaction stays allowed
    // so rows respond during the animation.
    shadow->setAlpha(0);
    shadow->setTransform(AffineTransform::scale(0.9, 0.9));
    View::animate(0.2, 0, allowUserInteraction, [&shadow = *shadow] {
        shadow.setAlpha(1);
        shadow.setTransform(AffineTransform::identity());
    });
}

namespace MenuPresentation {

bool isShown() { return currentOverlay() != nullptr; }

std::shared_ptr<Menu> shownMenu()
{
    MenuOverlay* overlay = currentOverlay();
    return overlay ? overlay->menu() : nullptr;
}

View* viewForAction(const std::string& title)
{
    MenuOverlay* overlay = currentOverlay();
    if (!overlay)
        return nullptr;
    for (const auto& item : overlay->items) {
        if (item->action()->title == title)
            return item.get();
    }
    return nullptr;
}

bool choose(const std::string& title)
{
    // Only the shown menu is searched. False comes back when no menu is shown, or the title is
    // missing, disabled or hidden.
    auto menu = shownMenu();
    if (!menu)
        return false;
    auto action = menu->actionWithTitle(title);
    if (!action || action->isDisabled() || action->isHidden())
        return false;
    // Dismissing before the handler runs means a handler that presents another menu is not closed
    // by this dismissal.
    dismiss();
    // In a single-selection menu the chosen action turns on and its sibling actions in the same
    // submenu turn off, before the handler runs, so the handler sees the new state.
    if (const Menu* parent = menu->parentOf(*action); parent && parent->isSingleSelection()) {
        for (const auto& sibling : parent->children) {
            if (auto other = std::dynamic_pointer_cast<MenuAction>(sibling))
                other->state = other == action ? MenuAction::State::on : MenuAction::State::off;
        }
    }
    action->perform();
    return true;
}

void dismiss()
{
    // The shown pointer is cleared at once, so isShown reads false during the fade and a new menu
    // can be presented. The fading overlay takes no touches.
    auto overlay = std::static_pointer_cast<View>(shownOverlay().lock());
    shownOverlay().reset();
    if (!overlay)
        return;
    overlay->setUserInteractionEnabled(false);
    // The completion holds only a weak pointer, and removes the overlay if it still exists when
    // the fade ends.
    std::weak_ptr<View> weak = overlay;
    View::animate(
        0.15, [&view = *overlay] { view.setAlpha(0); },
        [weak](bool) {
            if (auto gone = weak.lock())
                gone->removeFromSuperview();
        });
}

} // namespace MenuPresentation

} // namespace kit
