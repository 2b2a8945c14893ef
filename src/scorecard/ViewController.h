#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/TextRange.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/StackView.h"
#include "kit/ui/Stepper.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "src/scorecard/CardLayout.h"
#include "src/scorecard/ScorecardArithmetic.h"
#include "src/scorecard/ScorecardLists.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvel {

// The scorecard editor, the root screen: a black card of four rows of eleven cells (hole numbers, yards,
// par, score) under a title row, a panel of options below it and the Continue button at the bottom. It
// is the text-field delegate of its own cells and of the course name. Its files: ViewController.cpp
// (the screen and the card), ViewControllerOptions.cpp (the option panel, the switches, the keyboard),
// ViewControllerCells.cpp (the cells), ViewControllerHoles.cpp (number of holes and hole numbers),
// ViewControllerEditing.cpp (editing, totals and score markers), ViewControllerFrames.cpp (the
// scorecard frames and the hand-off to the media screen).
class ViewController : public kit::ViewController, public kit::TextFieldDelegate {
public:
    ViewController();
    ~ViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    virtual void keyboardWillShow(const kit::Notification& notification);
    virtual void keyboardWillHide(const kit::Notification& notification);
    virtual void toggleYardsRow();
    virtual void toggleHolesRow();
    virtual void holeNumberStepperChanged();
    virtual void updateHoleNumbers(int wanted);
    virtual void buildHolesMenu();
    virtual void layoutHoleColumns(int count);
    bool textFieldShouldReturn(kit::TextField& textField) override;
    virtual void dismissKeyboard();
    void textFieldDidBeginEditing(kit::TextField& textField) override;
    bool textFieldShouldChangeCharactersIn(kit::TextField& textField, kit::TextRange range,
                                         const std::string& replacement) override;
    virtual void advanceToNextCell(kit::TextField& textField);
    void textFieldDidEndEditing(kit::TextField& textField) override;
    virtual void updateTotals();
    virtual void drawScoreMarkers(kit::Color color);
    virtual void settingsButtonTapped();
    virtual void continueButtonTapped();
    virtual std::vector<kit::Image> renderScorecardFrames(kit::Color color, std::vector<kit::Image> frames);

    void buildScorecardRows(double labelWidth, double totalWidth);
    void applyHolesSelection();
    void validateStartingHole();

private:
    // ViewController.cpp
    void setUpNavigation();
    void observeKeyboard();
    void loadScorecardLists();
    void addBackgroundButton();
    void addScorecardView();
    void addTitleRow();
    void addCardRows();
    void addContinueButton();
    double layoutFactor() const;
    // The card's width with all nine holes.
    double fullCardWidth();

    // ViewControllerOptions.cpp
    void addOptionPanel();
    std::shared_ptr<kit::View> makeOptionRow(const std::string& text, const std::shared_ptr<kit::View>& control);
    void setUpHolesButton();
    static std::string holesButtonTitle(int holes);
    void showHoleNumbersOption();
    void hideHoleNumbersOption();

    // ViewControllerCells.cpp
    std::shared_ptr<kit::TextField> makeCell(CardRow row, int position, const ScorecardList& data, double width);

    // ViewControllerEditing.cpp
    std::vector<std::shared_ptr<kit::TextField>> cellsOf(const kit::StackView& row) const;
    const std::shared_ptr<kit::StackView>& rowView(CardRow row) const;
    // Where a cell of the card is; nothing for a field outside the rows.
    std::optional<CardCell> cardCellOf(const kit::TextField& textField) const;
    std::shared_ptr<kit::TextField> cellAt(CardCell cell) const;
    void refreshTotals();

    // ViewControllerFrames.cpp
    void setCardTextColor(kit::Color color);
    void coverCard();

public:
    // The tags of a score cell's two marker outlines.
    static constexpr int outerMarkerTag = 99;
    static constexpr int innerMarkerTag = 100;
    static bool isScoreMarker(const kit::View& view) { return view.tag() == outerMarkerTag || view.tag() == innerMarkerTag; }

    // The screen's state, in the order the screen declares it; open to the frame rendering and to tests.
    std::shared_ptr<kit::StackView> scorecardView;
    std::shared_ptr<kit::Label> appLabel;
    std::shared_ptr<kit::View> titleRow;
    std::shared_ptr<kit::TextField> courseName;
    std::shared_ptr<kit::StackView> holeRow, yardsRow, parRow, scoreRow;
    std::vector<std::shared_ptr<kit::StackView>> rows;
    std::shared_ptr<kit::Switch> yardsSwitch, holeSwitch;
    kit::Font universalFont = kit::Font::boldSystemFont(14);
    std::vector<std::string> columnLabels{"  Hole", "  Yards", "  Par", "  Score"};
    std::vector<kit::Image> screenshotsWhite, screenshotsBlack;
    ScorecardList holeArray{"1", "2", "3", "4", "5", "6", "7", "8", "9", outTitle};
    ScorecardList yardsArray = defaultYardsArray();
    ScorecardList parArray = defaultParArray();
    ScorecardList scoreArray = defaultScoreArray();
    std::shared_ptr<kit::LayoutConstraint> continueButtonBottom;
    std::shared_ptr<kit::ImageView> scorecardTempOverlay;
    std::shared_ptr<kit::Button> holesButton;
    std::shared_ptr<kit::LayoutConstraint> scorecardWidthConstraint;
    std::shared_ptr<kit::StackView> customizeStack;
    std::shared_ptr<kit::LayoutConstraint> customizeStackHeightConstraint;
    double settingsRowHeight = OptionPanel::rowHeight;
    std::shared_ptr<kit::View> holeNumbersView;
    std::shared_ptr<kit::Stepper> holeNumberStepper;
    int startingHole = 1;
    int selectedHoles = 9;

private:
    std::shared_ptr<kit::Button> continueButton;
    std::shared_ptr<kit::NotificationToken> keyboardWillShowObservation;
    std::shared_ptr<kit::NotificationToken> keyboardWillHideObservation;
};

} // namespace tarvel
