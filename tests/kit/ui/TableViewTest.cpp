/*
 * Tests table view layout and interaction driven by ListSource, which is both the data source and
 * the delegate. It covers header and footer heights and which source wins, inset-grouped card
 * geometry and corner masks, and header titles. It also covers tap selection with an animated
 * deselect, drags that scroll, reloads and accessory layout. Each test sets ListSource's fields
 * before calling show, because show builds a new table in the root view and lays out the window,
 * and that first layout reads the source. cell() dereferences cellForRowAt, so it needs a row that
 * currently has a cell.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <map>

using namespace kit;

namespace {

// Rows per section as given; heights from the maps where they hold the section, else the table's own.
class ListSource final : public TableViewDataSource, public TableViewDelegate {
public:
    // By default there are three sections of 2, 3 and 1 rows, six cells in all.
    std::vector<int> rows{2, 3, 1};
    std::map<int, std::string> headerTitles;
    std::map<int, double> headerHeights, footerHeights, footerEstimates;
    std::optional<double> rowHeight;
    bool deselectOnSelect = false;
    std::vector<IndexPath> selections;
    int cellRequests = 0;

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    // at() throws for a section beyond the vector, so the table must never ask past the section
    // count.
    int tableViewNumberOfRowsInSection(TableView&, int section) override { return rows.at(size_t(section)); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAt(TableView&, IndexPath indexPath) override
    {
        ++cellRequests;
        auto cell = makeView<TableViewCell>();
        // The tag encodes section*100 + row, so row 0 of section 1 is 100.
        cell->setTag(indexPath.section * 100 + indexPath.row);
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int section) override
    {
        return lookup(headerTitles, section);
    }
    // Leaving rowHeight unset returns nullopt, and the table then uses its own row height.
    std::optional<double> tableViewHeightForRowAt(TableView&, IndexPath) override { return rowHeight; }
    std::optional<double> tableViewHeightForHeaderInSection(TableView&, int section) override
    {
        return lookup(headerHeights, section);
    }
    std::optional<double> tableViewHeightForFooterInSection(TableView&, int section) override
    {
        return lookup(footerHeights, section);
    }
    std::optional<double> tableViewEstimatedHeightForFooterInSection(TableView&, int section) override
    {
        return lookup(footerEstimates, section);
    }
    std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int section) override
    {
        auto footer = makeView<View>();
        footer->setTag(1000 + section);
        return footer;
    }
    void tableViewDidSelectRowAt(TableView& table, IndexPath indexPath) override
    {
        selections.push_back(indexPath);
        // Deselecting inside the callback is what starts the animated fade the selection test
        // watches.
        if (deselectOnSelect)
            table.deselectRowAt(indexPath, true);
    }

private:
    template <class T>
    static std::optional<T> lookup(const std::map<int, T>& map, int section)
    {
        auto found = map.find(section);
        // A missing section yields nullopt, which hands the choice to the next source of height.
        return found == map.end() ? std::nullopt : std::optional<T>(found->second);
    }
};

class TableViewTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    std::shared_ptr<ListSource> source = std::make_shared<ListSource>();
    std::shared_ptr<TableView> table;

    // By default the table is 374 points wide, so insets and row widths below follow from 374.
    void show(TableView::Style style, Rect frame = {8, 100, 374, 600})
    {
        table = makeView<TableView>(frame, style);
        table->setDataSource(source);
        table->setDelegate(source);
        window->rootViewController()->view()->addSubview(table);
        window->layoutWindow();
    }
    TableViewCell& cell(int section, int row) { return *table->cellForRowAt({section, row}); }
};

TEST_F(TableViewTest, HeightsComeFromTheDelegateThenTheEstimateThenTheTable)
{
    source->rowHeight = 50;
    source->headerHeights = {{0, 32}, {1, 0}};
    source->footerHeights = {{0, 12}};
    source->footerEstimates = {{0, 99}, {1, 40}};
    show(TableView::Style::insetGrouped);
    table->setSectionHeaderHeight(7);
    table->setSectionFooterHeight(20);
    // The table's own heights were set after show, so a second layout is needed to apply them.
    window->layoutWindow();

    struct Expected {
        int section;
        double headerY, headerHeight, footerY, footerHeight;
    };
    // Section 0: header 32, then rows 2*50 end at 132, then footer 12 ends at 144. Section 1: zero
    // header at 144, rows 3*50 end at 294, then the footer estimate of 40 ends at 334. Section 2:
    // the table's 7-point header ends at 341, its row at 391, and its 20-point footer at 411,
    // which is the content height.
    const Expected sections[] = {
        {0, 0, 32, 132, 12},   // the delegate's header and footer; its estimate yields to its height
        {1, 144, 0, 294, 40},  // a zero header is none; the estimate stands in for the footer
        {2, 334, 7, 391, 20},  // the table's own
    };
    for (const Expected& e : sections) {
        SCOPED_TRACE(e.section);
        EXPECT_EQ(table->rectForHeaderInSection(e.section), (Rect{0, e.headerY, 374, e.headerHeight}));
        EXPECT_EQ(table->rectForFooterInSection(e.section), (Rect{0, e.footerY, 374, e.footerHeight}));
        auto footer = table->footerViewForSection(e.section);
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->frame(), table->rectForFooterInSection(e.section));
    }
    EXPECT_EQ(table->contentSize(), (Size{374, 411}));
    // Section 1's rows start at 144, so row 2 sits at 144 + 2*50 = 244. It is inset 16 on each
    // side: 374 - 32 = 342.
    EXPECT_EQ(table->rectForRowAt({1, 2}), (Rect{16, 244, 342, 50}));
}

TEST_F(TableViewTest, InsetGroupedSectionsAreRoundedCardsInsetFromTheSides)
{
    for (double width : {374.0, 650.0}) {
        SCOPED_TRACE(width);
        show(TableView::Style::insetGrouped, {0, 100, width, 600});
        // The card inset is 20 on tables at least 414 wide and 16 on narrower ones.
        double margin = width >= 414 ? 20 : 16;
        EXPECT_NEAR(cell(1, 0).frame().x(), margin, 1e-9);
        EXPECT_NEAR(cell(1, 0).frame().width(), width - 2 * margin, 1e-9);
        // A section's first row rounds its top corners, its last row its bottom corners, and a
        // single-row section all four. A middle row has no radius and keeps its separator, while
        // the last row hides it.
        EXPECT_EQ(cell(1, 0).layer().maskedCorners(), unsigned(minXMinYCorner | maxXMinYCorner));
        EXPECT_EQ(cell(1, 1).cornerRadius(), 0);
        EXPECT_EQ(cell(1, 2).layer().maskedCorners(), unsigned(minXMaxYCorner | maxXMaxYCorner));
        EXPECT_EQ(cell(2, 0).layer().maskedCorners(), unsigned(allCorners));
        EXPECT_EQ(cell(2, 0).cornerRadius(), TableView::sectionCornerRadius);
        EXPECT_FALSE(cell(1, 1).isSeparatorHidden());
        EXPECT_TRUE(cell(1, 2).isSeparatorHidden());
        // Removed, so the next pass finds only its own table in the view.
        table->removeFromSuperview();
    }
    show(TableView::Style::plain);
    // In the plain style, rows span the full width at the table's default 44-point height.
    EXPECT_EQ(cell(0, 0).frame(), (Rect{0, 0, 374, 44}));
    EXPECT_EQ(cell(0, 0).cornerRadius(), 0);
}

TEST_F(TableViewTest, HeaderTitlesSitAboveTheirSectionAndEmptyOnesShowNothing)
{
    // An empty title counts as no title, and section 2 has no entry at all.
    source->headerTitles = {{0, "Look"}, {1, ""}};
    source->headerHeights = {{0, 40}, {1, 40}};
    show(TableView::Style::insetGrouped);
    auto header = std::dynamic_pointer_cast<Label>(table->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "Look");
    Rect frame = header->frame();
    EXPECT_NEAR(frame.x(), 32, 1e-9); // the card's 16 and 16 more, in line with the rows' text
    EXPECT_LE(frame.maxY(), 40);
    EXPECT_GT(frame.y(), 0);
    EXPECT_FALSE(table->headerViewForSection(1));
    EXPECT_FALSE(table->headerViewForSection(2));
}

TEST_F(TableViewTest, ATapSelectsTheRowAndAnAnimatedDeselectFadesTheGreyOut)
{
    source->deselectOnSelect = true;
    show(TableView::Style::insetGrouped);
    TableViewCell& tapped = cell(1, 1);
    harness.touchDown(tapped);
    // A touch must be held past the scroll view's content delay before the row highlights.
    harness.advance(ScrollView::contentTouchDelay + 0.01);
    EXPECT_TRUE(tapped.isHighlighted());
    harness.touchUp();
    ASSERT_EQ(source->selections, (std::vector<IndexPath>{{1, 1}}));
    // The delegate deselected during the callback, so nothing stays selected even though the grey
    // is still visible.
    EXPECT_FALSE(tapped.isSelected());
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // The cell's first subview is the selection background the fade acts on.
    const View& grey = *tapped.subviews().front();
    EXPECT_FALSE(grey.isHidden()); // still fading
    harness.advance(TableViewCell::deselectionDuration + 0.05);
    EXPECT_TRUE(grey.isHidden());
}

TEST_F(TableViewTest, ADragThatStartsOnARowScrollsInsteadOfSelecting)
{
    source->rows = {20};
    // 20 rows in a 300-point-tall table, enough content to scroll by 120.
    show(TableView::Style::plain, {0, 100, 390, 300});
    Point start = harness.centerOf(cell(0, 3));
    // A 120-point upward drag over four steps moves the offset by exactly that and never selects
    // the row it began on.
    harness.drag({start, {start.x, start.y - 120}}, 0.2, 4);
    EXPECT_EQ(table->contentOffset(), (Point{0, 120}));
    EXPECT_TRUE(source->selections.empty());
    EXPECT_FALSE(cell(0, 3).isHighlighted());
}

TEST_F(TableViewTest, ReloadAsksForEveryCellAgainAndDropsTheSelection)
{
    show(TableView::Style::insetGrouped);
    // All six rows (2 + 3 + 1) fit, so six cells were requested.
    EXPECT_EQ(source->cellRequests, 6);
    table->selectRowAt({0, 1}, false);
    auto before = table->cellForRowAt({0, 1});
    source->rows = {1, 1};
    table->reloadData();
    window->layoutWindow();
    // Two more requests, one for each row in the new 1 + 1 layout.
    EXPECT_EQ(source->cellRequests, 8);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // Reload removes the old cells from the table.
    EXPECT_FALSE(before->superview());
    // Row 1 of section 0 no longer exists once each section has one row.
    EXPECT_FALSE(table->cellForRowAt({0, 1}));
    EXPECT_EQ(cell(1, 0).tag(), 100);
}

TEST_F(TableViewTest, AccessoriesNarrowTheContentAndDrawTheirSymbol)
{
    show(TableView::Style::insetGrouped);
    TableViewCell& row = cell(0, 0);
    struct Case {
        TableViewCell::AccessoryType type;
        bool drawn;
    };
    for (Case c : {Case{TableViewCell::AccessoryType::none, false},
                   Case{TableViewCell::AccessoryType::disclosureIndicator, true},
                   Case{TableViewCell::AccessoryType::checkmark, true}}) {
        row.setAccessoryType(c.type);
        row.layoutIfNeeded();
        double accessoryWidth = row.accessoryView().image().size().width;
        // A drawn accessory narrows the content view by the image's width plus one margin on each
        // side; with none, the content view keeps the full width.
        double expected = c.drawn ? row.bounds().width() - accessoryWidth - 2 * TableViewCell::accessoryMargin
                                  : row.bounds().width();
        EXPECT_EQ(!row.accessoryView().image().isEmpty(), c.drawn);
        EXPECT_EQ(!row.accessoryView().isHidden(), c.drawn);
        EXPECT_NEAR(row.contentView().frame().width(), expected, 1e-9);
        if (c.drawn) {
            // The accessory's right edge sits one margin in from the cell's right edge.
            EXPECT_NEAR(row.accessoryView().frame().maxX(), row.bounds().width() - TableViewCell::accessoryMargin, 1e-9);
        }
    }
}

} // namespace
