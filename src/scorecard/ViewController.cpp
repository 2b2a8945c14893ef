/*
 * Builds the scorecard editor. viewDidLoad first loads the three lists from the store, then adds
 * views from the back up: a full-screen button that closes the keyboard, the card stack with its
 * title row and four row stacks, and the Continue button. The hole cells are built on a later
 * main-queue turn, and the option panel comes last. The card and the button both take their widths
 * from the view's width times the road column factor. The keyboard observers hold the controller
 * only weakly, and the destructor removes them.
 */
#include "src/scorecard/ViewController.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "src/export/MainActionButton.h"
#include "src/settings/SettingsPresentation.h"
#include "src/settings/StoredAppearance.h"
#include "src/ui/ColorAssets.h"
#include "src/ui/DefaultsKeys.h"
#include "src/ui/RoadNavigation.h"

namespace tarvel {

namespace {

// A stored list is read as ten entries whatever its length; with anything else the screen starts from the
// registered default, and the stored value is kept aside before an edit writes over it.
ScorecardList storedList(const char* key, const ScorecardList& fallback)
{
    auto stored = readStoredList(key);
    return stored ? screenList(*stored) : fallback;
}

} // namespace

// Every view is created in the constructor, so the members are never null when viewDidLoad
// configures them.
ViewController::ViewController()
    : scorecardView(kit::makeView<kit::StackView>()),
      appLabel(kit::makeView<kit::Label>()),
      titleRow(kit::makeView<kit::View>()),
      courseName(kit::makeView<kit::TextField>()),
      holeRow(kit::makeView<kit::StackView>()),
      yardsRow(kit::makeView<kit::StackView>()),
      parRow(kit::makeView<kit::StackView>()),
      scoreRow(kit::makeView<kit::StackView>()),
      yardsSwitch(kit::makeView<kit::Switch>()),
      holeSwitch(kit::makeView<kit::Switch>()),
      scorecardTempOverlay(kit::makeView<kit::ImageView>()),
      holesButton(kit::makeView<kit::Button>()),
      customizeStack(kit::makeView<kit::StackView>()),
      holeNumbersView(kit::makeView<kit::View>()),
      holeNumberStepper(kit::makeView<kit::Stepper>())
{
}

ViewController::~ViewController()
{
    // These are the tokens kept by observeKeyboard; the observers' closures hold only weak
    // pointers.
    kit::NotificationCenter::defaultCenter().removeObserver(keyboardWillShowObservation);
    kit::NotificationCenter::defaultCenter().removeObserver(keyboardWillHideObservation);
}

void ViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setUpNavigation();
    observeKeyboard();
    view()->setBackgroundColor(kit::Color::systemGray6());
    setTitle("Edit your scorecard");
    if (auto* navigation = navigationController())
        navigation->navigationBar().setPrefersLargeTitles(true);
    navigationItem().setLargeTitleDisplayMode(kit::NavigationItem::LargeTitleDisplayMode::always);
    // The lists are loaded before any row is built, so the cells start from stored or default
    // values.
    loadScorecardLists();
    addBackgroundButton();
    addScorecardView();
    // universalFont is set before the deferred row build below can run.
    universalFont = kit::Font::boldSystemFont(CardLayout::cellFontSize(kit::DeviceProfile::current().idiom));
    addTitleRow();
    addCardRows();
    auto self = std::static_pointer_cast<ViewController>(sharedController());
    // The block holds a strong pointer, so the controller lives until the rows are built, and the
    // build runs after viewDidLoad has returned.
    kit::MainQueue::async([self] { 
        self->buildScorecardRows(CardLayout::labelColumnWidth, CardLayout::totalColumnWidth);
    });
    addContinueButton();
    // At first only the par and score rows are visible.
    holeRow->setHidden(true);
    yardsRow->setHidden(true);
    addOptionPanel();
}

void ViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Applied each time the screen appears, not just once after loading.
    applyStoredAppearance(*this);
}

void ViewController::setUpNavigation()
{
    auto titleStack = kit::makeView<kit::StackView>(std::vector<std::shared_ptr<kit::View>>{makeTitleIcon()});
    titleStack->setAxis(kit::LayoutAxis::horizontal);
    titleStack->setAlignment(kit::StackView::Alignment::center);
    titleStack->setSpacing(6);
    // A weak pointer keeps the settings closure from holding the controller alive.
    std::weak_ptr<ViewController> weakSelf = std::static_pointer_cast<ViewController>(sharedController());
    setUpRoadNavigation(*this, titleStack, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->settingsButtonTapped();
    });
}

void ViewController::observeKeyboard()
{
    std::weak_ptr<ViewController> weakSelf = std::static_pointer_cast<ViewController>(sharedController());
    auto& center = kit::NotificationCenter::defaultCenter();
    // The returned tokens are kept so the destructor can remove exactly these observers.
    keyboardWillShowObservation = center.addObserver(kit::Keyboard::willShowNotification, [weakSelf](const auto& note) {
        if (auto self = weakSelf.lock())
            self->keyboardWillShow(note);
    });
    keyboardWillHideObservation = center.addObserver(kit::Keyboard::willHideNotification, [weakSelf](const auto& note) {
        if (auto self = weakSelf.lock())
            self->keyboardWillHide(note);
    });
}

void ViewController::loadScorecardLists()
{
    // Each list falls back to its own default on its own, so an unreadable par list does not reset
    // the yards.
    yardsArray = storedList(DefaultsKeys::yardsArray, defaultYardsArray());
    parArray = storedList(DefaultsKeys::parArray, defaultParArray());
    scoreArray = storedList(DefaultsKeys::scoreArray, defaultScoreArray());
}

// Behind everything: a touch anywhere outside the controls closes the keyboard.
void ViewController::addBackgroundButton()
{
    auto background = kit::makeView<kit::Button>();
    background->setBackgroundColor(kit::Color::clear());
    background->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The button is added before the card and the Continue button, so those sit above it and still
    // get their own touches.
    view()->addSubview(background);
    kit::LayoutConstraint::activate({
        background->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        background->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
        background->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
        background->topAnchor().constraintEqualTo(view()->safeAreaLayoutGuide().topAnchor()),
    });
    // Touch-down closes the keyboard as soon as the finger lands, without waiting for a release.
    background->addTarget(this, &ViewController::dismissKeyboard, kit::ControlEvent::touchDown);
}

void ViewController::addScorecardView()
{
    auto& card = *scorecardView;
    card.setBackgroundColor(kit::Color::black());
    card.setDistribution(kit::StackView::Distribution::fill);
    card.setAxis(kit::LayoutAxis::vertical);
    card.setSpacing(0);
    card.setShadowColor(kit::Color::black());
    card.setShadowOffset({0, 0});
    card.setShadowRadius(CardLayout::shadowRadius);
    card.setShadowOpacity(CardLayout::shadowOpacity);
    card.setCornerRadius(CardLayout::cornerRadius);
    card.setClipsToBounds(true);
    card.setUserInteractionEnabled(true);
    card.setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(scorecardView);

    auto& safeArea = view()->safeAreaLayoutGuide();
    // The card's width is the view's width times layoutFactor; with a factor of 0.9, a 400-point
    // view gives a 360-point card.
    scorecardWidthConstraint = card.widthAnchor().constraintEqualTo(view()->widthAnchor(), layoutFactor());
    // This low-priority zero width gives way while the width constraint above is active, and it
    // sets the card's width only when that constraint is off.
    auto collapsedWidth = card.widthAnchor().constraintEqualToConstant(0);
    collapsedWidth->setPriority(kit::LayoutPriority::defaultLow);
    kit::LayoutConstraint::activate({
        card.topAnchor().constraintEqualTo(safeArea.topAnchor(), CardLayout::topMargin),
        card.centerXAnchor().constraintEqualTo(safeArea.centerXAnchor()),
        scorecardWidthConstraint,
        collapsedWidth,
    });
}

void ViewController::addTitleRow()
{
    // The row height is the full width divided by 14, so a full width of 350 gives 25-point rows;
    // it depends on the view's bounds at the time of the call.
    double rowHeight = CardLayout::rowHeight(fullCardWidth());
    // The title row always uses the cell font size here, not titleFontSize, so its size does not
    // change with the number of holes.
    kit::Font titleFont = kit::Font::boldSystemFont(CardLayout::cellFontSize(kit::DeviceProfile::current().idiom));
    titleRow->setBackgroundColor(kit::Color::clear());
    titleRow->setTranslatesAutoresizingMaskIntoConstraints(false);
    scorecardView->addArrangedSubview(titleRow);
    titleRow->heightAnchor().constraintEqualToConstant(rowHeight)->setActive(true);

    appLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Because appLabel refuses both to stretch and to shrink, the course name's field absorbs any
    // lack of width in the row.
    appLabel->setContentHuggingPriority(kit::LayoutPriority::required, kit::LayoutAxis::horizontal);
    appLabel->setContentCompressionResistancePriority(kit::LayoutPriority::required, kit::LayoutAxis::horizontal);
    appLabel->setText("tarvel");
    appLabel->setTextAlignment(kit::TextAlignment::right);
    appLabel->setFont(titleFont);
    appLabel->setTextColor(kit::Color::white());
    titleRow->addSubview(appLabel);

    courseName->setText("Flamingo Golf Course");
    courseName->setTintColor(ColorAssets::accentColor());
    courseName->setAutocapitalizationType(kit::TextAutocapitalizationType::words);
    courseName->setFont(titleFont);
    courseName->setTextColor(kit::Color::white());
    courseName->setReturnKeyType(kit::ReturnKeyType::next);
    courseName->setAutocorrectionType(kit::TextAutocorrectionType::no);
    courseName->setSpellCheckingType(kit::TextSpellCheckingType::no);
    // The controller is the field's delegate, and the return key reads "Next".
    courseName->setDelegate(std::static_pointer_cast<ViewController>(sharedController()));
    courseName->setTranslatesAutoresizingMaskIntoConstraints(false);
    titleRow->addSubview(courseName);

    kit::LayoutConstraint::activate({
        appLabel->trailingAnchor().constraintEqualTo(titleRow->trailingAnchor(), -CardLayout::titleInset),
        appLabel->centerYAnchor().constraintEqualTo(titleRow->centerYAnchor()),
        courseName->leadingAnchor().constraintEqualTo(titleRow->leadingAnchor(), CardLayout::titleInset),
        courseName->trailingAnchor().constraintEqualTo(appLabel->leadingAnchor(), -CardLayout::titleGap),
        courseName->topAnchor().constraintEqualTo(titleRow->topAnchor()),
        courseName->bottomAnchor().constraintEqualTo(titleRow->bottomAnchor()),
        courseName->centerYAnchor().constraintEqualTo(titleRow->centerYAnchor()),
    });
}

void ViewController::addCardRows()
{
    double rowHeight = CardLayout::rowHeight(fullCardWidth());
    // The rows are added in the same order as CardRow, which runs hole, yards, par, score.
    for (const auto& row : {holeRow, yardsRow, parRow, scoreRow}) {
        row->setBackgroundColor(kit::Color::clear());
        row->setDistribution(kit::StackView::Distribution::fill);
        row->setAxis(kit::LayoutAxis::horizontal);
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        scorecardView->addArrangedSubview(row);
        row->heightAnchor().constraintEqualToConstant(rowHeight)->setActive(true);
    }
}

void ViewController::addContinueButton()
{
    continueButton = kit::makeView<kit::Button>();
    auto& button = continueButton;
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(button);
    auto& safeArea = view()->safeAreaLayoutGuide();
    // The bottom constraint is kept in a member and starts bottomMargin points above the safe
    // area's bottom.
    continueButtonBottom = button->bottomAnchor().constraintEqualTo(safeArea.bottomAnchor(),
                                                                   -ContinueButton::bottomMargin);
    kit::LayoutConstraint::activate({
        continueButtonBottom,
        button->heightAnchor().constraintEqualToConstant(ContinueButton::height),
        button->centerXAnchor().constraintEqualTo(safeArea.centerXAnchor()),
        button->widthAnchor().constraintEqualTo(view()->widthAnchor(), layoutFactor()),
    });
    styleMainActionButton(*button, "Continue");
    button->addTarget(this, &ViewController::continueButtonTapped, kit::ControlEvent::touchUpInside);
}

double ViewController::layoutFactor() const { return roadColumnWidthFactor(); }

// The full width is the view's current width times the road factor, the width a nine-hole card
// takes.
double ViewController::fullCardWidth() { return view()->bounds().width() * layoutFactor(); }

// Passing true makes whichever field is editing give up the keyboard.
void ViewController::dismissKeyboard() { view()->endEditing(true); }

void ViewController::settingsButtonTapped() { presentSettings(*this); }

} // namespace tarvel
