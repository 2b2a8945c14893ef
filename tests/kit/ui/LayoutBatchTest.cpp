/*
 * Checks that constraint and visibility changes which fit together only once all are made leave no
 * conflict report. Examples are adding columns one by one, and hiding columns before narrowing
 * their row. The fixture builds a window from the phone profile. It offers a 300 × 20 row stack,
 * fixed-width columns and a check for any console output, which is how conflicts show up. It keeps
 * the row's width constraint so a test can swap it. A last test checks that a label's required
 * hugging yields to an explicit width but still applies when nothing else sets the width.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Label.h"
#include "kit/ui/StackView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Changes made one at a time that only make sense together: the engine must not drop a constraint for
// a state in between.
class LayoutBatchTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();

    // A horizontal row 300 wide; its columns are added by the test.
    std::shared_ptr<StackView> makeRow()
    {
        auto row = std::make_shared<StackView>();
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        root.addSubview(row);
        width = row->widthAnchor().constraintEqualToConstant(300);
        LayoutConstraint::activate({width, row->heightAnchor().constraintEqualToConstant(20),
                                    row->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                    row->topAnchor().constraintEqualTo(root.topAnchor(), 100)});
        // Lays out once before any column exists, so the columns arrive into a row that already
        // has its 300 × 20 frame.
        window->layoutWindow();
        return row;
    }
    std::shared_ptr<View> column(double columnWidth)
    {
        auto view = std::make_shared<View>();
        view->widthAnchor().constraintEqualToConstant(columnWidth)->setActive(true);
        return view;
    }
    // True on any console line at all, not only on conflict reports.
    bool logged() const { return !harness.consoleLines().empty(); }

    // The row's current width constraint, set by makeRow; a test deactivates it and stores its
    // replacement here.
    std::shared_ptr<LayoutConstraint> width;
};

TEST_F(LayoutBatchTest, ColumnsAddedOneByOneToAFixedRowFillItWithoutAConflict)
{
    auto row = makeRow();
    std::vector<std::shared_ptr<View>> columns;
    // After the first column the row holds 50 of required width against 300; only the sixth brings
    // 6 × 50 = 300, so the states in between must not be judged.
    for (int i = 0; i < 6; ++i) {
        columns.push_back(column(50));
        row->addArrangedSubview(columns.back());
    }
    window->layoutWindow();
    EXPECT_FALSE(logged());
    // Column i starts at 50 × i, so the last starts at 250 and ends exactly at the row's 300.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(columns[static_cast<size_t>(i)]->frame(), Rect(50.0 * i, 0, 50, 20));
}

TEST_F(LayoutBatchTest, HidingColumnsThenNarrowingTheRowInOneTurnIsNoConflict)
{
    auto row = makeRow();
    std::vector<std::shared_ptr<View>> columns;
    for (int i = 0; i < 6; ++i) {
        columns.push_back(column(50));
        row->addArrangedSubview(columns.back());
    }
    window->layoutWindow();
    // Hiding two columns leaves 4 × 50 = 200 of visible width in a row that stays 300 wide until
    // the width swap below.
    columns[4]->setHidden(true);
    columns[5]->setHidden(true);
    // The old 300 is deactivated before the 200 is activated; the other order would hold two
    // required widths at once.
    width->setActive(false);
    width = row->widthAnchor().constraintEqualToConstant(200);
    width->setActive(true);
    window->layoutWindow();
    EXPECT_FALSE(logged());
    EXPECT_EQ(harness.frameInWindow(*row).width(), 200);
    // The fourth visible column spans 150 to 200, the row's new right edge.
    EXPECT_EQ(columns[3]->frame(), Rect(150, 0, 50, 20));
}

TEST_F(LayoutBatchTest, RequiredHuggingGivesWayToAnExplicitWidth)
{
    auto label = std::make_shared<Label>("4");
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setContentHuggingPriority(LayoutPriority::required, LayoutAxis::horizontal);
    root.addSubview(label);
    LayoutConstraint::activate({label->widthAnchor().constraintEqualToConstant(40),
                                label->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                label->topAnchor().constraintEqualTo(root.topAnchor(), 100)});
    window->layoutWindow();
    // The hugging and the 40 are both required; the test expects the explicit width to win with no
    // report.
    EXPECT_EQ(label->frame().width(), 40);
    EXPECT_FALSE(logged());

    auto free = std::make_shared<Label>("4");
    free->setTranslatesAutoresizingMaskIntoConstraints(false);
    free->setContentHuggingPriority(LayoutPriority::required, LayoutAxis::horizontal);
    root.addSubview(free);
    // Only the leading edge and a trailing inequality bound this label horizontally, so no
    // constraint fixes its width.
    LayoutConstraint::activate({free->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                free->trailingAnchor().constraintLessThanOrEqualTo(root.trailingAnchor()),
                                free->topAnchor().constraintEqualTo(root.topAnchor(), 200)});
    window->layoutWindow();
    EXPECT_EQ(free->frame().width(), free->intrinsicContentSize().width); // still hugs where nothing else says
}

} // namespace
