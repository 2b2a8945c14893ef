/*
 * Lays out one table row and keeps its selection grey in step with touches and selection. Four
 * subviews are stacked in a fixed order: the grey background, the content view, the trailing
 * accessory image and the bottom hairline separator. `layoutSubviews` narrows the content view
 * only when an accessory is set. The grey shows while the row is highlighted or selected, unless
 * the selection style is `none`; an animated deselection fades it out. A touch highlights the row,
 * and a touch that ends inside it reports the tap to the containing `TableView` through
 * `rowTapped`.
 */
#include "kit/ui/TableViewCell.h"

#include "kit/graphics/SymbolImage.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Touch.h"

namespace kit {

namespace {

// For `none` the result is an empty image. The other two are symbols drawn at the main screen's
// scale so they stay sharp.
Image accessoryImage(TableViewCell::AccessoryType type)
{
    double scale = Screen::main().scale();
    switch (type) {
    case TableViewCell::AccessoryType::disclosureIndicator:
        return symbolImage("chevron.right", {13, FontWeight::semibold}, scale);
    case TableViewCell::AccessoryType::checkmark:
        return symbolImage("checkmark", {15, FontWeight::semibold}, scale);
    case TableViewCell::AccessoryType::none:
        break;
    }
    return {};
}

} // namespace

TableViewCell::TableViewCell(Style)
    : selectedBackgroundView_(makeView<View>()), contentView_(makeView<View>()),
      accessoryView_(makeView<ImageView>()), separator_(makeView<View>())
{
    selectedBackgroundView_->setBackgroundColor(Color::systemGray4());
    selectedBackgroundView_->setHidden(true);
    selectedBackgroundView_->setUserInteractionEnabled(false);
    accessoryView_->setContentMode(ContentMode::center);
    accessoryView_->setUserInteractionEnabled(false);
    separator_->setBackgroundColor(Color::separator());
    separator_->setUserInteractionEnabled(false);
    // The order of these calls is the stacking order: the grey lies behind the content, and the
    // accessory and separator sit above it.
    addSubview(selectedBackgroundView_);
    addSubview(contentView_);
    addSubview(accessoryView_);
    addSubview(separator_);
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    accessoryType_ = type;
    accessoryView_->setImage(accessoryImage(type));
    // A disclosure chevron is grey; a checkmark takes the tint, as the platform's do.
    accessoryView_->setTintColor(type == AccessoryType::disclosureIndicator ? std::optional(Color::tertiaryLabel())
                                                                            : std::nullopt);
    // Setting or clearing an accessory changes how wide the content view is, so the row must be
    // laid out again.
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    selectionStyle_ = style;
    updateSelectionBackground(false);
}

void TableViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    updateSelectionBackground(false);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    selected_ = selected;
    updateSelectionBackground(animated);
}

void TableViewCell::updateSelectionBackground(bool animated)
{
    // Either flag shows the grey, but style `none` suppresses it even for a selected row.
    bool shown = selectionStyle_ != SelectionStyle::none && (highlighted_ || selected_);
    View& grey = *selectedBackgroundView_;
    if (shown) {
        // This cancels a fade still running, so that the alpha of 1 set next is not animated away.
        grey.layer().removeAllAnimations();
        grey.setAlpha(1);
        grey.setHidden(false);
        return;
    }
    // Without animation, or when the grey is already hidden, it is hidden at once and its alpha is
    // left alone.
    if (!animated || grey.isHidden()) {
        grey.setHidden(true);
        return;
    }
    // The completion holds the cell weakly, so a running fade does not keep a removed cell alive.
    std::weak_ptr<TableViewCell> weakSelf = std::static_pointer_cast<TableViewCell>(sharedView());
    View::animate(deselectionDuration, [&grey] { grey.setAlpha(0); }, [weakSelf](bool finished) {
        auto self = weakSelf.lock();
        // During the fade the row may be touched or selected again. The flags are checked again so
        // that an interrupted fade does not hide a grey that should show.
        if (self && finished && !self->highlighted_ && !self->selected_)
            self->selectedBackgroundView_->setHidden(true);
    });
}

// Returns null when the superview is not a `TableView`.
TableView* TableViewCell::tableView() const { return dynamic_cast<TableView*>(superviewPointer()); }

// Worked example: a 375-wide row with an 8-wide accessory has a content width of 375 − 8 − 32 =
// 335, and the accessory sits at x = 375 − 16 − 8 = 351, centred vertically. At scale 2 the
// hairline is 0.5 high along the bottom edge.
void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    selectedBackgroundView_->setFrame(b);
    double contentWidth = b.width();
    Size accessory = accessoryView_->image().size();
    if (accessoryType_ != AccessoryType::none) {
        contentWidth = std::max(0.0, b.width() - accessory.width - 2 * accessoryMargin);
        accessoryView_->setFrame({b.width() - accessoryMargin - accessory.width, (b.height() - accessory.height) / 2,
                                  accessory.width, accessory.height});
    }
    accessoryView_->setHidden(accessoryType_ == AccessoryType::none);
    contentView_->setFrame({0, 0, contentWidth, b.height()});
    double hairline = 1 / Screen::main().scale();
    double inset = TableView::separatorInsetLeft;
    separator_->setFrame({inset, b.height() - hairline, std::max(0.0, b.width() - inset), hairline});
    View::layoutSubviews();
}

void TableViewCell::touchesBegan(const TouchSet&, const Event*) { setHighlighted(true); }

void TableViewCell::touchesEnded(const TouchSet& touches, const Event*)
{
    // This holds the cell alive through `rowTapped`, even if the table releases its other
    // references to the cell.
    auto keepAlive = sharedView();
    // Only the first touch is tested, and an empty set counts as outside. The highlight is cleared
    // before the table is told of the tap.
    bool inside = !touches.empty() && pointInside(touches.front()->locationIn(this), nullptr);
    setHighlighted(false);
    if (TableView* table = tableView(); inside && table)
        table->rowTapped(*this);
}

void TableViewCell::touchesCancelled(const TouchSet&, const Event*) { setHighlighted(false); }

} // namespace kit
