/*
 * Checks the scorecard's layout arithmetic: column and card widths for a given full width and hole
 * count, the row height, and font sizes by device idiom.
 */
#include "src/scorecard/CardLayout.h"

#include <gtest/gtest.h>

namespace {

using kit::UserInterfaceIdiom;
namespace CardLayout = tarvel::CardLayout;

// Both widths leave 115 points to the fixed columns: 351 − 115 = 236 over nine holes. The card is
// 115 plus one column per hole, so five holes give 115 + 5 × 236/9 = 246.111, and four holes on a
// pad 115 + 4 × 384.2/9 = 285.756. 25.071 is 351/14 to three places.
TEST(CardLayoutTest, TheCardKeepsItsLabelAndTotalColumnsAndNarrowsByHoleColumns)
{
    struct Case {
        double fullWidth;
        int holes;
        double holeColumn;
        double card;
    };
    // 351 is a phone's 390 points times 0.9; 499.2 a pad's 768 times 0.65.
    for (const Case& c : {Case{351, 9, 236.0 / 9, 351}, Case{351, 5, 236.0 / 9, 246.111},
                          Case{351, 3, 236.0 / 9, 193.667}, Case{499.2, 9, 384.2 / 9, 499.2},
                          Case{499.2, 4, 384.2 / 9, 285.756}}) {
        EXPECT_DOUBLE_EQ(CardLayout::holeColumnWidth(c.fullWidth), c.holeColumn) << c.fullWidth;
        EXPECT_NEAR(CardLayout::cardWidth(c.fullWidth, c.holes), c.card, 0.001) << c.fullWidth << ", " << c.holes;
    }
    EXPECT_DOUBLE_EQ(CardLayout::holeColumnWidth(351, 51, 30), 30);
    EXPECT_NEAR(CardLayout::rowHeight(351), 25.071, 0.001);
}

// Phones use 14 and 12 for cells and yards, and pad and mac use 16 and 14. A phone title drops
// from 14 to 11 at four holes or fewer, while a pad title drops from 16 to 14 at three.
TEST(CardLayoutTest, PhoneFontsAreSmallerAndShortCardsShrinkTheirTitles)
{
    struct Case {
        UserInterfaceIdiom idiom;
        int holes;
        double cell, yards, title;
    };
    constexpr auto phone = UserInterfaceIdiom::phone;
    constexpr auto pad = UserInterfaceIdiom::pad;
    for (const Case& c : {Case{phone, 9, 14, 12, 14}, Case{phone, 5, 14, 12, 14}, Case{phone, 4, 14, 12, 11},
                          Case{phone, 3, 14, 12, 11}, Case{pad, 9, 16, 14, 16}, Case{pad, 3, 16, 14, 14},
                          Case{UserInterfaceIdiom::mac, 4, 16, 14, 14}}) {
        EXPECT_EQ(CardLayout::cellFontSize(c.idiom), c.cell) << c.holes;
        EXPECT_EQ(CardLayout::yardsFontSize(c.idiom), c.yards) << c.holes;
        EXPECT_EQ(CardLayout::titleFontSize(c.idiom, c.holes), c.title) << c.holes;
    }
}

} // namespace
