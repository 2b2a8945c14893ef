/*
 * Works out the card's column widths, row height and font sizes from the full width, the device
 * idiom and the number of holes shown.
 */
#include "src/scorecard/CardLayout.h"

#include "src/scorecard/ScorecardArithmetic.h"

namespace tarvel::CardLayout {

namespace {

bool isPhone(kit::UserInterfaceIdiom idiom) { return idiom == kit::UserInterfaceIdiom::phone; }

} // namespace

double holeColumnWidth(double fullWidth, double labelWidth, double totalWidth)
{
    // With a full width of 340, each hole column gets (340 − 65 − 50) / 9 = 25.
    return (fullWidth - labelWidth - totalWidth) / mostHoles;
}

double cardWidth(double fullWidth, int holes)
{
    // With that full width of 340, five holes give 25 × 5 + 115 = 240, and nine holes give back
    // the full 340.
    return holeColumnWidth(fullWidth) * holes + labelColumnWidth + totalColumnWidth;
}

double rowHeight(double fullWidth) { return fullWidth / rowsPerFullWidth; }

double cellFontSize(kit::UserInterfaceIdiom idiom) { return isPhone(idiom) ? 14 : 16; }

double yardsFontSize(kit::UserInterfaceIdiom idiom) { return isPhone(idiom) ? 12 : 14; }

double titleFontSize(kit::UserInterfaceIdiom idiom, int holes)
{
    constexpr int fewestHolesAtFullSize = 5;
    // A four-hole card on a phone gets a title size of 14 − 3 = 11; from five holes on it keeps
    // the cell size.
    if (holes >= fewestHolesAtFullSize)
        return cellFontSize(idiom);
    return cellFontSize(idiom) - (isPhone(idiom) ? 3 : 2);
}

} // namespace tarvel::CardLayout
