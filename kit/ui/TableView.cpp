/*
 * Lays out a table whose content comes from a weakly held data source and delegate. Each setter
 * only marks a pending reload. The next layout pass, or any query through `sectionAt` or
 * `numberOfSections`, runs `load`, which drops the old cells and views and builds every section
 * with `loadSection`. `placeAll` then frames headers, rows and footers from the stored heights.
 * Positions are never cached: each rect is summed from section 0 by `sectionTop`, and
 * `placedWidth_` decides whether a layout pass must place the views again.
 */
#include "kit/ui/TableView.h"

#include "kit/foundation/Assert.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace kit {

namespace {

// Grouped rows sit on white, or in the dark on the lifted grey of the sheets where kit's lists show.
Color groupedCellBackground() { return Color::dynamic({1, 1, 1, 1}, {44 / 255.0, 44 / 255.0, 46 / 255.0, 1}); }

// The header label's left inset inside the section's margin, and its gap above the bottom of the
// header area.
constexpr double headerTextInset = 16;
constexpr double headerTextBottomGap = 6;
constexpr double groupedDefaultSectionSpacing = 18;

} // namespace

// Grouped styles start with 18 points of header and footer spacing; plain tables start with none.
TableView::TableView(Rect frame, Style style)
    : ScrollView(frame), style_(style),
      sectionHeaderHeight_(style == Style::plain ? 0 : groupedDefaultSectionSpacing),
      sectionFooterHeight_(style == Style::plain ? 0 : groupedDefaultSectionSpacing)
{
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    delegate_ = std::move(delegate);
    reloadData();
}

void TableView::setRowHeight(double height)
{
    rowHeight_ = height;
    reloadData();
}

void TableView::setSectionHeaderHeight(double height)
{
    sectionHeaderHeight_ = height;
    reloadData();
}

void TableView::setSectionFooterHeight(double height)
{
    sectionFooterHeight_ = height;
    reloadData();
}

// Only marks the table, so several setters in a row cost one reload.
void TableView::reloadData()
{
    needsReload_ = true;
    setNeedsLayout();
}

int TableView::numberOfSections()
{
    ensureLoaded();
    return int(sections_.size());
}

int TableView::numberOfRowsInSection(int section)
{
    const Section* found = sectionAt(section);
    return found ? int(found->rows.size()) : 0;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAt(IndexPath indexPath)
{
    const Section* section = sectionAt(indexPath.section);
    if (!section || indexPath.row < 0 || size_t(indexPath.row) >= section->rows.size())
        return nullptr;
    return section->rows[size_t(indexPath.row)].cell;
}

// A linear search by cell identity; it loads first, so after a reload it finds only the new cells.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell)
{
    ensureLoaded();
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& rows = sections_[s].rows;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].cell.get() == &cell)
                return IndexPath{int(s), int(r)};
        }
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int section)
{
    const Section* found = sectionAt(section);
    return found ? found->header : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(int section)
{
    const Section* found = sectionAt(section);
    return found ? found->footer : nullptr;
}

Rect TableView::rectForHeaderInSection(int section)
{
    const Section* found = sectionAt(section);
    if (!found)
        return {};
    return {0, sectionTop(section), bounds().width(), found->headerHeight};
}

Rect TableView::rectForRowAt(IndexPath indexPath)
{
    const Section* section = sectionAt(indexPath.section);
    if (!section || indexPath.row < 0 || size_t(indexPath.row) >= section->rows.size())
        return {};
    // Section 0 with header 18, two rows of 44 and footer 18 puts section 1 at 124. Its row 1,
    // under a header of 18, then sits at 124 + 18 + 44 = 186.
    double y = sectionTop(indexPath.section) + section->headerHeight;
    for (int r = 0; r < indexPath.row; ++r)
        y += section->rows[size_t(r)].height;
    // At width 375 the margin is 16, so the row is 343 wide; the clamp keeps a very narrow table
    // from giving a negative width.
    double margin = style_ == Style::insetGrouped ? insetGroupedMargin(bounds().width()) : 0;
    return {margin, y, std::max(0.0, bounds().width() - 2 * margin), section->rows[size_t(indexPath.row)].height};
}

Rect TableView::rectForFooterInSection(int section)
{
    const Section* found = sectionAt(section);
    if (!found)
        return {};
    double y = sectionTop(section) + found->headerHeight;
    for (const Row& row : found->rows)
        y += row.height;
    return {0, y, bounds().width(), found->footerHeight};
}

void TableView::selectRowAt(IndexPath indexPath, bool animated)
{
    // The old row is deselected first, so a path with no cell still clears the selection.
    if (selected_ && *selected_ != indexPath)
        deselectRowAt(*selected_, false);
    auto cell = cellForRowAt(indexPath);
    if (!cell)
        return;
    selected_ = indexPath;
    cell->setSelected(true, animated);
}

void TableView::deselectRowAt(IndexPath indexPath, bool animated)
{
    // The cell is told even when this row was not the recorded selection.
    if (selected_ == indexPath)
        selected_.reset();
    if (auto cell = cellForRowAt(indexPath))
        cell->setSelected(false, animated);
}

// Reached from `TableViewCell` as a friend; a cell the table no longer holds is ignored.
void TableView::rowTapped(TableViewCell& cell)
{
    auto indexPath = indexPathForCell(cell);
    if (!indexPath)
        return;
    // Keeps the table alive while the delegate runs, since it may remove the table.
    auto keepAlive = sharedView();
    selectRowAt(*indexPath, false);
    if (auto delegate = delegate_.lock())
        delegate->tableViewDidSelectRowAt(*this, *indexPath);
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Read before `ensureLoaded` clears it, so a reload in this pass forces placement even at an
    // unchanged width.
    bool reloaded = needsReload_;
    ensureLoaded();
    if (reloaded || placedWidth_ != bounds().width())
        placeAll();
}

void TableView::ensureLoaded()
{
    if (needsReload_)
        load();
}

const TableView::Section* TableView::sectionAt(int section)
{
    ensureLoaded();
    if (section < 0 || size_t(section) >= sections_.size())
        return nullptr;
    return &sections_[size_t(section)];
}

// Requires `section` to be at most the number of sections; at that value it gives the total
// content height.
double TableView::sectionTop(int section) const
{
    double y = 0;
    for (int s = 0; s < section; ++s) {
        const Section& before = sections_[size_t(s)];
        y += before.headerHeight + before.footerHeight;
        for (const Row& row : before.rows)
            y += row.height;
    }
    return y;
}

void TableView::load()
{
    // Cleared first, so a query made from inside a data source call during this load does not
    // start another load.
    needsReload_ = false;
    selected_.reset();
    for (const Section& section : sections_) {
        for (const Row& row : section.rows)
            row.cell->removeFromSuperview();
        if (section.header)
            section.header->removeFromSuperview();
        if (section.footer)
            section.footer->removeFromSuperview();
    }
    sections_.clear();
    // Forces `placeAll` on the next layout pass.
    placedWidth_ = -1;
    auto dataSource = dataSource_.lock();
    // With no live data source the table is empty.
    if (!dataSource)
        return;
    auto delegate = delegate_.lock();
    int count = dataSource->numberOfSectionsInTableView(*this);
    for (int s = 0; s < count; ++s)
        sections_.push_back(loadSection(*dataSource, delegate.get(), s));
}

TableView::Section TableView::loadSection(TableViewDataSource& dataSource, TableViewDelegate* delegate, int section)
{
    Section loaded;
    // Calls a delegate member through a pointer to it and falls back when there is no delegate or
    // no answer.
    auto ask = [&](auto question, double fallback) {
        std::optional<double> answer = delegate ? (delegate->*question)(*this, section) : std::nullopt;
        return answer.value_or(fallback);
    };
    // A header height applies even without a header view, so it also serves as spacing between
    // sections.
    loaded.headerHeight = ask(&TableViewDelegate::tableViewHeightForHeaderInSection, sectionHeaderHeight_);
    double footerEstimate = ask(&TableViewDelegate::tableViewEstimatedHeightForFooterInSection, sectionFooterHeight_);
    // Footer height: the delegate's height, else its estimate, else `sectionFooterHeight_`.
    loaded.footerHeight = ask(&TableViewDelegate::tableViewHeightForFooterInSection, footerEstimate);

    if (auto title = dataSource.tableViewTitleForHeaderInSection(*this, section); title && !title->empty())
        loaded.header = makeHeader(*title);
    if (delegate)
        loaded.footer = delegate->tableViewViewForFooterInSection(*this, section);
    for (const auto& view : {loaded.header, loaded.footer}) {
        if (view)
            addSubview(view);
    }

    int rows = dataSource.tableViewNumberOfRowsInSection(*this, section);
    for (int r = 0; r < rows; ++r) {
        IndexPath indexPath{section, r};
        auto cell = dataSource.tableViewCellForRowAt(*this, indexPath);
        // A data source that returns a null cell stops the program here.
        KIT_ASSERT(cell, "a table's data source gives a cell for every row");
        std::optional<double> height = delegate ? delegate->tableViewHeightForRowAt(*this, indexPath) : std::nullopt;
        takeCell(*cell);
        loaded.rows.push_back({std::move(cell), height.value_or(rowHeight_)});
    }
    return loaded;
}

std::shared_ptr<View> TableView::makeHeader(const std::string& title) const
{
    auto label = makeView<Label>(title);
    label->setFont(Font::systemFont(13));
    label->setTextColor(Color::secondaryLabel());
    return label;
}

void TableView::takeCell(TableViewCell& cell)
{
    // A cell's own background is kept; only a cell without one gets the style's colour.
    if (!cell.backgroundColor())
        cell.setBackgroundColor(style_ == Style::plain ? Color::systemBackground() : groupedCellBackground());
    addSubview(cell.sharedView());
}

void TableView::placeAll()
{
    placedWidth_ = bounds().width();
    double margin = style_ == Style::insetGrouped ? insetGroupedMargin(placedWidth_) : 0;
    for (size_t s = 0; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        int index = int(s);
        if (section.header) {
            Rect area = rectForHeaderInSection(index);
            Size text = section.header->sizeThatFits({area.width(), area.height()});
            double x = margin + headerTextInset;
            // The label is bottom-aligned: in an 18-point header with 16-point text it starts at
            // 18 − 6 − 16 = −4 from the area's top. At width 375 with inset grouped it starts at x
            // 32 and is 327 wide.
            section.header->setFrame({x, area.maxY() - headerTextBottomGap - text.height,
                                      std::max(0.0, area.width() - x - margin), text.height});
        }
        for (size_t r = 0; r < section.rows.size(); ++r) {
            TableViewCell& cell = *section.rows[r].cell;
            cell.setFrame(rectForRowAt({index, int(r)}));
            styleRow(cell, r, section.rows.size());
        }
        if (section.footer)
            section.footer->setFrame(rectForFooterInSection(index));
    }
    // The content spans every section, so the scroll view covers the whole table.
    setContentSize({placedWidth_, sectionTop(int(sections_.size()))});
}

// An inset grouped section is one card: its first row rounds the top corners, its last the bottom ones.
void TableView::styleRow(TableViewCell& cell, size_t row, size_t rowCount) const
{
    // The last row of each section hides its separator.
    bool last = row + 1 == rowCount;
    cell.setSeparatorHidden(last);
    if (style_ != Style::insetGrouped)
        return;
    unsigned corners = 0;
    if (row == 0)
        corners |= minXMinYCorner | maxXMinYCorner;
    if (last)
        corners |= minXMaxYCorner | maxXMaxYCorner;
    // A section of one row rounds all four corners, and middle rows have none.
    cell.setCornerRadius(corners ? sectionCornerRadius : 0);
    cell.layer().setMaskedCorners(corners ? corners : allCorners);
    // Clipping makes the cell's content follow the rounded corners.
    cell.setClipsToBounds(true);
}

} // namespace kit
