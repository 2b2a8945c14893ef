/*
 * Lays out and paints the bar at the top of a navigation controller. show() stores the item to
 * display, the back title and the large-title flag, then rebuild() removes the previous item's
 * views and adds a back button, one view per bar button item, any title view and any search bar as
 * subviews. layoutSubviews places the back button and left items from the leading edge and the
 * right items from the trailing edge, centres the title in the space left between them, and stacks
 * the large title and search bar under the title row. All appearance setters go through
 * effectiveAppearance(): applyAppearance() uses it for label colours and fonts, and draw() uses it
 * for the background fills and the hairline. Every row is pushed down by the status area height,
 * so the background also covers the status area.
 */
#include "kit/ui/NavigationBar.h"

#include "kit/graphics/QtConversions.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SearchController.h"
#include "kit/ui/SymbolRendering.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>

namespace kit {

namespace {

constexpr double edgeMargin = 16;
// Leading inset used when a back button is shown. Without one, placeItems adds edgeMargin -
// backMargin (16 - 8 = 8), so plain left items start at edgeMargin, as right items do.
constexpr double backMargin = 8;
constexpr double itemSpacing = 8;
constexpr double backTitleGap = 6;
constexpr SymbolConfiguration barSymbol{17, FontWeight::regular, SymbolScale::large};
constexpr SymbolConfiguration backChevron{17, FontWeight::semibold, SymbolScale::large};

// A light and a dark variant, each at 0.82 alpha, resolved against the interface style when drawn.
Color materialColor() { return Color::dynamic({0.976, 0.976, 0.976, 0.82}, {0.11, 0.11, 0.114, 0.82}); }

// Only done, cancel, edit and save have text. None, close and add give an empty string, so add
// shows its plus symbol and close uses the dedicated close button type.
std::string systemItemTitle(BarButtonItem::SystemItem item)
{
    switch (item) {
    case BarButtonItem::SystemItem::done: return "Done";
    case BarButtonItem::SystemItem::cancel: return "Cancel";
    case BarButtonItem::SystemItem::edit: return "Edit";
    case BarButtonItem::SystemItem::save: return "Save";
    case BarButtonItem::SystemItem::none:
    case BarButtonItem::SystemItem::close:
    case BarButtonItem::SystemItem::add:
        break;
    }
    return "";
}

bool isBold(const BarButtonItem& item)
{
    return item.style == BarButtonItem::Style::done || item.systemItem == BarButtonItem::SystemItem::done ||
           item.systemItem == BarButtonItem::SystemItem::save;
}

// A bar item keeps the size it was given, else takes its natural size.
Size fittedSize(const View& view)
{
    // Negative intrinsic dimensions are clamped to zero, so a view that reports none takes no room
    // rather than pulling its neighbours over it.
    if (!view.bounds().size.isEmpty())
        return view.bounds().size;
    Size size = view.intrinsicContentSize();
    return {std::max(0.0, size.width), std::max(0.0, size.height)};
}

} // namespace

// The labels exist before applyAppearance runs. It then replaces the fonts set here with the
// appearance's fonts, or with these same defaults.
NavigationBar::NavigationBar()
    : titleLabel_(std::make_shared<Label>()), largeTitleLabel_(std::make_shared<Label>())
{
    titleLabel_->setFont(Font::systemFont(17, FontWeight::semibold));
    titleLabel_->setTextAlignment(TextAlignment::center);
    largeTitleLabel_->setFont(Font::boldSystemFont(34));
    addSubview(titleLabel_);
    addSubview(largeTitleLabel_);
    applyAppearance();
}

// The container is also laid out again: the navigation controller compares this preference with
// the bar's shown large title during its layout, and rebuilds the bar when they differ.
void NavigationBar::setPrefersLargeTitles(bool prefers)
{
    prefersLargeTitles_ = prefers;
    setNeedsLayout();
    if (View* container = superviewPointer())
        container->setNeedsLayout();
}

// Only a repaint is needed, because draw() paints the tint over the background.
void NavigationBar::setBarTintColor(std::optional<Color> color)
{
    barTint_ = color;
    setNeedsDisplay();
}

void NavigationBar::setStandardAppearance(NavigationBarAppearance appearance)
{
    standard_ = std::move(appearance);
    applyAppearance();
}

void NavigationBar::setScrollEdgeAppearance(std::optional<NavigationBarAppearance> appearance)
{
    scrollEdge_ = std::move(appearance);
    applyAppearance();
}

// The early return keeps scrolling, which reports on every offset change, from restyling the
// labels when the state has not changed.
void NavigationBar::setContentAtScrollEdge(bool atEdge)
{
    if (atEdge == contentAtScrollEdge_)
        return;
    contentAtScrollEdge_ = atEdge;
    applyAppearance();
}

// With content at the edge and no scroll-edge appearance, the bar keeps the standard title
// attributes but draws no background fill and no hairline.
NavigationBarAppearance NavigationBar::effectiveAppearance() const
{
    if (!contentAtScrollEdge_)
        return standard_;
    if (scrollEdge_)
        return *scrollEdge_;
    NavigationBarAppearance edge = standard_;
    edge.background = NavigationBarAppearance::Background::transparent;
    edge.backgroundColor.reset();
    edge.shadowColor.reset();
    return edge;
}

void NavigationBar::applyAppearance()
{
    NavigationBarAppearance appearance = effectiveAppearance();
    titleLabel_->setTextColor(appearance.titleTextAttributes.foregroundColor.value_or(Color::label()));
    titleLabel_->setFont(appearance.titleTextAttributes.font.value_or(Font::systemFont(17, FontWeight::semibold)));
    largeTitleLabel_->setTextColor(appearance.largeTitleTextAttributes.foregroundColor.value_or(Color::label()));
    largeTitleLabel_->setFont(appearance.largeTitleTextAttributes.font.value_or(Font::boldSystemFont(34)));
    setNeedsDisplay();
}

// item_ is not owned; rebuild() and later layouts read it through the pointer.
void NavigationBar::show(NavigationItem* item, std::optional<std::string> backTitle, bool largeTitle)
{
    item_ = item;
    backTitle_ = std::move(backTitle);
    largeTitle_ = largeTitle;
    rebuild();
}

// With the default 44-point row and a large title, this is 44 + 52 = 96 points, plus
// SearchBar::height when a search controller is shown.
double NavigationBar::contentHeight() const
{
    return rowHeight_ + (largeTitle_ ? largeTitleHeight : 0) + (searchBar_ ? SearchBar::height : 0);
}

// The navigation controller sets this on every layout pass, so it returns early unless the value
// changed, which avoids endless relayout.
void NavigationBar::setStatusAreaHeight(double height)
{
    if (height == statusArea_)
        return;
    statusArea_ = height;
    setNeedsLayout();
}

void NavigationBar::setRowHeight(double height)
{
    if (height == rowHeight_)
        return;
    rowHeight_ = height;
    setNeedsLayout();
}

// Custom views, title views and the search bar belong to the item or its search controller. They
// are detached only while still attached here, so a view that has since moved to another bar is
// left where it is.
void NavigationBar::clearItems()
{
    for (auto* list : {&leftItems_, &rightItems_}) {
        for (auto& [item, view] : *list) {
            if (view->superviewPointer() == this)
                view->removeFromSuperview();
        }
        list->clear();
    }
    // The title constraints refer to the old title view, so they are dropped before that view is
    // removed.
    LayoutConstraint::deactivate(titleConstraints_);
    titleConstraints_.clear();
    if (titleView_ && titleView_->superviewPointer() == this)
        titleView_->removeFromSuperview();
    titleView_ = nullptr;
    if (backButton_)
        backButton_->removeFromSuperview();
    backButton_ = nullptr;
    if (searchBar_ && searchBar_->superviewPointer() == this)
        searchBar_->removeFromSuperview();
    searchBar_ = nullptr;
}

// Every call starts from an empty bar, so repeated calls for the same item do not add duplicate
// views.
void NavigationBar::rebuild()
{
    clearItems();
    titleLabel_->setText(item_ ? item_->title() : "");
    largeTitleLabel_->setText(item_ ? item_->title() : "");
    largeTitleLabel_->setHidden(!largeTitle_);
    if (!item_) {
        setNeedsLayout();
        return;
    }
    // The back button shows only when there is a screen to go back to, the item does not hide it,
    // and the item has no left items of its own. Left items take its place.
    bool back = backTitle_ && !item_->hidesBackButton() && item_->leftBarButtonItems().empty();
    if (back) {
        backButton_ = std::make_shared<Button>(Button::Type::system);
        backButton_->setImage(symbolImage("chevron.left", backChevron));
        backButton_->setTitle(*backTitle_);
        backButton_->setTitleFont(Font::systemFont(17));
        backButton_->setTitleEdgeInsets({0, backTitleGap, 0, 0});
        backButton_->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
        // The closure holds the bar weakly, because the bar owns the button that owns the closure.
        // backAction_ is read at tap time, so a later setBackAction still takes effect.
        std::weak_ptr<Responder> weak = weak_from_this();
        backButton_->addAction([weak](Control&) {
            if (auto self = weak.lock(); self && static_cast<NavigationBar&>(*self).backAction_)
                static_cast<NavigationBar&>(*self).backAction_();
        }, ControlEvent::touchUpInside);
        addSubview(backButton_);
    }
    for (const auto& item : item_->leftBarButtonItems())
        leftItems_.emplace_back(item, makeItemView(item));
    for (const auto& item : item_->rightBarButtonItems())
        rightItems_.emplace_back(item, makeItemView(item));
    if (auto view = item_->titleView()) {
        titleView_ = view;
        // Without a size of its own it is sized by its constraints, before they can meet a zero frame.
        if (view->bounds().size.isEmpty())
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    if (auto search = item_->searchController()) {
        searchBar_ = search->sharedSearchBar();
        addSubview(searchBar_);
    }
    // The small title is hidden when a title view replaces it or when the large title is shown.
    titleLabel_->setHidden(titleView_ != nullptr || largeTitle_);
    setNeedsLayout();
}

// A custom view is used unchanged. A close item becomes a fixed 30×30 button. Any other item
// becomes a system button that is as wide as its content, at least 34 points when it has an image,
// and as tall as the current row.
std::shared_ptr<View> NavigationBar::makeItemView(const std::shared_ptr<BarButtonItem>& item)
{
    if (item->customView) {
        addSubview(item->customView);
        return item->customView;
    }
    std::shared_ptr<Button> button;
    if (item->systemItem == BarButtonItem::SystemItem::close) {
        button = std::make_shared<Button>(Button::Type::close);
        button->setFrame({0, 0, 30, 30});
    } else {
        button = std::make_shared<Button>(Button::Type::system);
        std::string title = item->title.empty() ? systemItemTitle(item->systemItem) : item->title;
        Image image = item->systemItem == BarButtonItem::SystemItem::add ? symbolImage("plus", barSymbol)
                                                                          : detail::withSymbolConfiguration(item->image, barSymbol);
        if (!title.empty())
            button->setTitle(title);
        button->setImage(image);
        button->setTitleFont(Font::systemFont(17, isBold(*item) ? FontWeight::semibold : FontWeight::regular));
        Size size = button->intrinsicContentSize();
        // For example, an image-only button whose content is 22 points wide gets a 34-point frame.
        button->setFrame({0, 0, std::max(size.width, image.isEmpty() ? 0.0 : 34.0), rowHeight_});
    }
    if (item->tintColor)
        button->setTintColor(item->tintColor);
    button->setEnabled(item->isEnabled);
    button->setTag(item->tag);
    // The closure does not keep the item alive; a tap after the item has been released does
    // nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction([weakItem](Control&) {
        if (auto target = weakItem.lock())
            target->sendAction();
    }, ControlEvent::touchUpInside);
    addSubview(button);
    return button;
}

// Matches by object identity. The back button and any item not on the bar give nullptr.
View* NavigationBar::viewForItem(const BarButtonItem& item) const
{
    for (const auto* list : {&leftItems_, &rightItems_}) {
        for (const auto& [candidate, view] : *list) {
            if (candidate.get() == &item)
                return view.get();
        }
    }
    return nullptr;
}

// left and right return the first free x after the leading views and the last free x before the
// trailing ones. For example, with 390-point bounds, no safe-area insets and no back button, left
// starts at 8 + 8 = 16 and right at 374. A 30-point right item goes at x = 344, and right becomes
// 374 - 38 = 336.
void NavigationBar::placeItems(double& left, double& right)
{
    double rowMid = statusArea_ + rowHeight_ / 2;
    Rect b = bounds();
    left = b.x() + safeAreaInsets().left + backMargin;
    right = b.maxX() - safeAreaInsets().right - edgeMargin;
    if (backButton_) {
        Size size = backButton_->intrinsicContentSize();
        double width = size.width + backTitleGap;
        backButton_->setFrame({left, rowMid - rowHeight_ / 2, width, rowHeight_});
        left += width + itemSpacing;
    } else {
        left += edgeMargin - backMargin;
    }
    for (auto& [item, view] : leftItems_) {
        Size size = fittedSize(*view);
        view->setFrame({left, rowMid - size.height / 2, size.width, size.height});
        left += size.width + itemSpacing;
    }
    for (auto& [item, view] : rightItems_) {
        Size size = fittedSize(*view);
        view->setFrame({right - size.width, rowMid - size.height / 2, size.width, size.height});
        right -= size.width + itemSpacing;
    }
}

void NavigationBar::placeTitle(double left, double right)
{
    Rect b = bounds();
    double rowMid = statusArea_ + rowHeight_ / 2;
    // Twice the smaller distance from the centre to either free edge, so the title stays centred
    // on the bar. With midX 195, left 100 and right 336, room is 2 × 95 = 190, which spans x 100
    // to 290. Items that meet past the centre give 0.
    double room = std::max(0.0, 2 * std::min(b.midX() - left, right - b.midX()));
    if (titleView_)
        placeTitleView(rowMid, room);
    titleLabel_->setFrame({b.midX() - room / 2, statusArea_, room, rowHeight_});
    double inset = safeAreaInsets().left + edgeMargin;
    // The large title spans the bar's width inside both margins and sits in the band under the
    // title row, 8 points shorter than that band.
    largeTitleLabel_->setFrame({inset, statusArea_ + rowHeight_, b.width() - inset - safeAreaInsets().right - edgeMargin,
                                largeTitleHeight - 8});
}

// A title view with a size of its own is centred by its frame; one sized by its constraints is centred by
// constraints too.
void NavigationBar::placeTitleView(double rowMid, double room)
{
    Rect b = bounds();
    Size size = titleView_->bounds().size;
    // The size check repeats the one in rebuild(), because the view's frame may have been emptied
    // since.
    if (titleView_->translatesAutoresizingMaskIntoConstraints() && !size.isEmpty()) {
        titleView_->setFrame({b.midX() - size.width / 2, rowMid - size.height / 2, size.width, size.height});
        return;
    }
    // The constraints are created once. Later layouts only update their constants, which depend on
    // the list order: index 1 is the vertical centre and index 2 the width limit.
    if (titleConstraints_.empty()) {
        titleView_->setTranslatesAutoresizingMaskIntoConstraints(false);
        titleConstraints_ = {
            titleView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
            titleView_->centerYAnchor().constraintEqualTo(topAnchor(), rowMid),
            titleView_->widthAnchor().constraintLessThanOrEqualToConstant(room),
        };
        LayoutConstraint::activate(titleConstraints_);
        return;
    }
    titleConstraints_[1]->setConstant(rowMid);
    titleConstraints_[2]->setConstant(room);
}

void NavigationBar::layoutSubviews()
{
    // Items are placed first because the title's room depends on where they end.
    View::layoutSubviews();
    double left = 0, right = 0;
    placeItems(left, right);
    placeTitle(left, right);
    placeSearchBar();
}

void NavigationBar::placeSearchBar()
{
    if (!searchBar_)
        return;
    // The search bar sits under the title row and, when shown, under the large-title band.
    double top = statusArea_ + rowHeight_ + (largeTitle_ ? largeTitleHeight : 0);
    searchBar_->setFrame({0, top, bounds().width(), SearchBar::height});
}

// The layers are painted in order, each over the previous one: the base background, the appearance
// colour, the bar tint, then the hairline.
void NavigationBar::draw(QPainter& painter, const RenderContext& context) const
{
    InterfaceStyle style = effectiveUserInterfaceStyle();
    NavigationBarAppearance appearance = effectiveAppearance();
    QRectF area = detail::toQt(bounds());
    switch (appearance.background) {
    case NavigationBarAppearance::Background::material:
        // Turning translucency off replaces the material with the opaque system background.
        painter.fillRect(area, detail::toQt((translucent_ ? materialColor() : Color::systemBackground()).resolved(style)));
        break;
    case NavigationBarAppearance::Background::opaque:
        painter.fillRect(area, detail::toQt(Color::systemBackground().resolved(style)));
        break;
    case NavigationBarAppearance::Background::transparent:
        break;
    }
    if (appearance.backgroundColor)
        painter.fillRect(area, detail::toQt(appearance.backgroundColor->resolved(style)));
    if (barTint_)
        painter.fillRect(area, detail::toQt(barTint_->resolved(style)));
    if (appearance.shadowColor) {
        // The hairline is one device pixel thick: 0.5 point at scale 2. Scales below 1 are
        // clamped, giving one point.
        double line = 1 / std::max(1.0, context.scale);
        painter.fillRect(QRectF(area.x(), area.bottom() - line, area.width(), line),
                         detail::toQt(appearance.shadowColor->resolved(style)));
    }
}

} // namespace kit
