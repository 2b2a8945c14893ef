#pragma once

#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class TableView;

// What a table shows. A cell is asked for once per row and reload; the table keeps it while it shows it.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tableView)
    {
        (void)tableView;
        return 1;
    }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAt(TableView& tableView, IndexPath indexPath) = 0;
    // Nothing, or an empty title: no header text.
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& tableView, int section)
    {
        (void)tableView, (void)section;
        return std::nullopt;
    }
};

// Sizes, header and footer views, and selection. A height the delegate does not give (nothing) is the
// table's own: `rowHeight`, `sectionHeaderHeight`, `sectionFooterHeight`.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual std::optional<double> tableViewHeightForRowAt(TableView&, IndexPath) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView&, int) { return std::nullopt; }
    // kit sizes no footer by its content, so an estimate stands in for a height the delegate does not give.
    virtual std::optional<double> tableViewEstimatedHeightForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void tableViewDidSelectRowAt(TableView&, IndexPath) {}
};

// A scrolling list of sections of rows, each section between an optional header and footer. The plain
// style runs rows edge to edge; the inset grouped style shows each section as a rounded card inset from
// the table's sides. kit's lists are short: every row's cell is asked for and kept at reload, and rows
// have fixed heights. Data source and delegate are held weakly.
class TableView : public ScrollView {
public:
    enum class Style { plain, grouped, insetGrouped };

    explicit TableView(Rect frame = {}, Style style = Style::plain);

    Style style() const { return style_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);

    // Asks the data source and the delegate again at the next layout pass; the selection goes.
    void reloadData();

    // What is shown, after a pending reload.
    int numberOfSections();
    int numberOfRowsInSection(int section);
    std::shared_ptr<TableViewCell> cellForRowAt(IndexPath indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // The header text's label and the delegate's footer view; nothing where there is none.
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);
    // In the table's content coordinates.
    Rect rectForRowAt(IndexPath indexPath);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAt(IndexPath indexPath, bool animated);
    void deselectRowAt(IndexPath indexPath, bool animated);

    void layoutSubviews() override;
    std::string typeName() const override { return "TableView"; }

    // How far an inset grouped section sits in from the table's sides, and where a row's hairline starts.
    static double insetGroupedMargin(double tableWidth) { return tableWidth >= 414 ? 20 : 16; }
    static constexpr double separatorInsetLeft = 20;
    static constexpr double sectionCornerRadius = 10;

private:
    friend class TableViewCell;

    struct Row {
        std::shared_ptr<TableViewCell> cell;
        double height = 0;
    };
    struct Section {
        std::vector<Row> rows;
        double headerHeight = 0;
        double footerHeight = 0;
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
    };

    void rowTapped(TableViewCell& cell);
    void ensureLoaded();
    void load();
    Section loadSection(TableViewDataSource& dataSource, TableViewDelegate* delegate, int section);
    std::shared_ptr<View> makeHeader(const std::string& title) const;
    void takeCell(TableViewCell& cell);
    void placeAll();
    void styleRow(TableViewCell& cell, size_t row, size_t rowCount) const;
    double sectionTop(int section) const;
    const Section* sectionAt(int section);

    Style style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    std::vector<Section> sections_;
    std::optional<IndexPath> selected_;
    bool needsReload_ = true;
    double placedWidth_ = -1;
};

} // namespace kit
