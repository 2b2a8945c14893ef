#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {

class TableView;

// One row of a table view: the content view that holds what the screen puts in the row, an accessory at
// its trailing edge, the grey of a highlighted or selected row behind the content, and the hairline that
// separates it from the next row of its section.
class TableViewCell : public View {
public:
    enum class Style { defaultStyle };
    enum class AccessoryType { none, disclosureIndicator, checkmark };
    enum class SelectionStyle { none, defaultStyle };

    explicit TableViewCell(Style style = Style::defaultStyle);

    View& contentView() const { return *contentView_; }
    AccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(AccessoryType type);
    // The accessory as it is drawn: empty for `none`.
    ImageView& accessoryView() const { return *accessoryView_; }
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style);

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    // Deselecting with animation fades the grey out.
    void setSelected(bool selected, bool animated);

    bool isSeparatorHidden() const { return separator_->isHidden(); }
    void setSeparatorHidden(bool hidden) { separator_->setHidden(hidden); }

    // The table that shows the cell.
    TableView* tableView() const;

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    std::string typeName() const override { return "TableViewCell"; }

    // The space the content view leaves for an accessory, and the fade of an animated deselection.
    static constexpr double accessoryMargin = 16;
    static constexpr double deselectionDuration = 0.25;

private:
    void updateSelectionBackground(bool animated);

    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<ImageView> accessoryView_;
    std::shared_ptr<View> separator_;
    AccessoryType accessoryType_ = AccessoryType::none;
    SelectionStyle selectionStyle_ = SelectionStyle::defaultStyle;
    bool highlighted_ = false;
    bool selected_ = false;
};

} // namespace kit
