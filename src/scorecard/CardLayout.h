#pragma once

#include "kit/ui/DeviceProfile.h"

// The measures of the scorecard editor's card and of its option panel, and the card's column geometry.
// "Full width" is the width the card has with nine holes: the screen's width times the road's factor.
namespace tarvel::CardLayout {

inline constexpr double labelColumnWidth = 65;
inline constexpr double totalColumnWidth = 50;
// A row is a fourteenth of the full width high.
inline constexpr double rowsPerFullWidth = 14;
inline constexpr double topMargin = 32;
inline constexpr double cornerRadius = 4;
inline constexpr double shadowRadius = 6;
inline constexpr double shadowOpacity = 0.06;
// The title row's texts keep this far from the card's edges, and the course name this far from the name.
inline constexpr double titleInset = 8;
inline constexpr double titleGap = 20;
// A score marker: the outline, and the inner one of a double marker.
inline constexpr double outerMarkerSide = 22.5;
inline constexpr double innerMarkerSide = 18.5;
inline constexpr double markerBorderWidth = 0.6;

// The width of one hole column: nine of them share what the label and total columns leave.
double holeColumnWidth(double fullWidth, double labelWidth = labelColumnWidth, double totalWidth = totalColumnWidth);
// The card's width with `holes` hole columns: the label, the holes and the total.
double cardWidth(double fullWidth, int holes);
double rowHeight(double fullWidth);
// Most cells, and the course name and the name label of a card of five holes or more.
double cellFontSize(kit::UserInterfaceIdiom idiom);
double yardsFontSize(kit::UserInterfaceIdiom idiom);
// Short cards make room for their titles with a smaller font.
double titleFontSize(kit::UserInterfaceIdiom idiom, int holes);

} // namespace tarvel::CardLayout

// The option panel under the card: rows of a text and a control, thin lines between them.
namespace tarvel::OptionPanel {

inline constexpr double rowHeight = 50;
inline constexpr int rowsWithoutHoleNumbers = 3;
inline constexpr int rowsWithHoleNumbers = 4;
inline constexpr double separatorWidth = 0.5;
inline constexpr double cornerRadius = 10;
// A row's text and its control keep this far from the row's sides.
inline constexpr double rowInset = 20;
// The panel rests this far above the Continue button.
inline constexpr double gapAboveButton = 44;
inline constexpr double holesButtonWidth = 51;
inline constexpr double holesButtonHeight = 31;
// The "Hole Numbers" row slides in from this far up.
inline constexpr double holeNumbersSlide = 10;

} // namespace tarvel::OptionPanel

// The Continue button at the bottom of the editor.
namespace tarvel::ContinueButton {

inline constexpr double bottomMargin = 16;
inline constexpr double height = 64;
// The button rides this much lower than the keyboard's top.
inline constexpr double keyboardOverlap = 22;

} // namespace tarvel::ContinueButton
