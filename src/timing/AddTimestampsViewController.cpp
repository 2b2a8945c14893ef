/*
 * Builds the hole-marking screen in stages: viewDidLoad lays out a bottom bar, the video area and
 * a full-screen cover, then schedules loading for 0.01 s later and the reveal for 0.5 s later.
 * Loading creates the player, the scrubbing strip, the Mark button and the five-button control
 * row, and schedules the instruction card. The player and the strip follow each other both ways: a
 * 1/30 s time observer pushes the player's time into the strip, and drags on the strip seek the
 * player. The selected range's start is the offset between the two clocks. The card's Auto Mode
 * button leads to skipButtonTapped.
 */
#include "src/timing/AddTimestampsViewController.h"

#include "kit/foundation/Assert.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/AssetCatalog.h"
#include "kit/media/PlayerItem.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/player/PlayerView.h"
#include "src/settings/SettingsPresentation.h"
#include "src/settings/StoredAppearance.h"
#include "src/ui/ColorAssets.h"
#include "src/ui/PressEffects.h"
#include "src/ui/RoadNavigation.h"

namespace tarvel {

namespace {

// The first five values are seconds, used as asyncAfter delays and as the reveal's animation
// length; the rest are layout lengths used in constraints.
constexpr double revealDelay = 0.5;
constexpr double revealDuration = 0.3;
constexpr double loadDelay = 0.01;
constexpr double cardDelay = 0.35;
constexpr double autoModeDelay = 0.35;
constexpr double markButtonHeight = 64;
constexpr double controlRowHeight = 52;
constexpr double gap = 16;
constexpr double trimmerHeight = 50;
constexpr double trimmerLift = 22;
constexpr double cardImageSide = 300;

const char* const guideMessage =
    "To animate your scorecard we need to know when each hole ends. Mark the moment just after the final putt "
    "of each hole. If precision isn\u2019t critical, try our 'Auto Mode' which estimates these moments for you.";

// Turns off autoresizing-mask translation so the view's position comes only from constraints; each
// constraint-placed view here passes through this before its constraints are activated.
void placeByConstraints(kit::View& view) { view.setTranslatesAutoresizingMaskIntoConstraints(false); }

} // namespace

AddTimestampsViewController::AddTimestampsViewController() = default;

// The check skips removal when no observer was stored; removing it stops the player from calling
// the observer's block.
AddTimestampsViewController::~AddTimestampsViewController()
{
    if (timeObserver_)
        player->removeTimeObserver(timeObserver_);
}

// Recovers this controller's owning pointer with the derived type, so the controller must already
// be held by a shared_ptr when any caller of this runs.
std::shared_ptr<AddTimestampsViewController> AddTimestampsViewController::sharedSelf()
{
    return std::static_pointer_cast<AddTimestampsViewController>(sharedController());
}

// Views go in the order their constraints need: the bottom bar exists before the video area
// anchors to its top, and the cover is added last so it sits above both. The Mark button is hidden
// here because setUpMarkButton later adds it above the cover.
void AddTimestampsViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::systemGray6());
    setTitle("Animate scorecard");
    // Weak capture, so the navigation button's handler does not keep the screen alive.
    std::weak_ptr<AddTimestampsViewController> weakSelf = sharedSelf();
    setUpRoadNavigation(*this, makeTitleIcon(), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->settingsButtonTapped();
    });
    addBottomBar();
    addTimeButton->setAlpha(0);
    addVideoArea();
    addCover();
    auto self = sharedSelf();
    // These two blocks capture self strongly, keeping the controller alive until each runs; both
    // delays count from here, so loading at 0.01 s comes well before the reveal at 0.5 s.
    kit::MainQueue::asyncAfter(revealDelay, [self] { self->revealTimestampEditor(); });
    kit::MainQueue::asyncAfter(loadDelay, [self] { self->loadVideoAndGuide(); });
    view()->layoutIfNeeded();
}

void AddTimestampsViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Runs on every appearance, not only on the first load.
    applyStoredAppearance(*this);
}

// As in video players: the space bar plays and pauses, the arrows step.
std::vector<kit::KeyCommand> AddTimestampsViewController::keyCommands() const
{
    // Each handler holds only a weak reference and does nothing once the controller is gone; the
    // casts turn the const Responder back into the mutable controller.
    std::weak_ptr<const kit::Responder> weakSelf = weak_from_this();
    auto on = [weakSelf](auto action) {
        return [weakSelf, action] {
            if (auto self = std::const_pointer_cast<AddTimestampsViewController>(
                    std::static_pointer_cast<const AddTimestampsViewController>(weakSelf.lock())))
                action(*self);
        };
    };
    return {
        {" ", on([](AddTimestampsViewController& self) {
             // playPauseButton exists only after the control row is built; sending touchUpInside
             // routes the key through playPauseWithSelector, so the key and a tap share the
             // image-based state.
             if (self.playPauseButton)
                 self.playPauseButton->sendActions(kit::ControlEvent::touchUpInside);
         })},
        {kit::KeyCommand::inputLeftArrow, on([](AddTimestampsViewController& self) { self.skipBackward5Frames(); })},
        {kit::KeyCommand::inputRightArrow, on([](AddTimestampsViewController& self) { self.skipForward5Frames(); })},
    };
}

void AddTimestampsViewController::settingsButtonTapped() { presentSettings(*this); }

// Only leading, trailing and bottom are pinned here; the bar's top follows from the control row's
// constraints in addControlRow.
void AddTimestampsViewController::addBottomBar()
{
    placeByConstraints(*bottomBar);
    view()->addSubview(bottomBar);
    kit::LayoutConstraint::activate({
        bottomBar->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        bottomBar->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
        bottomBar->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
    });
}

// Fills the space between the safe area's top and the bottom bar; addBottomBar must run first
// because this anchors to the bar.
void AddTimestampsViewController::addVideoArea()
{
    placeByConstraints(*videoView);
    view()->addSubview(videoView);
    kit::LayoutConstraint::activate({
        videoView->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        videoView->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
        videoView->topAnchor().constraintEqualTo(view()->safeAreaLayoutGuide().topAnchor()),
        videoView->bottomAnchor().constraintEqualTo(bottomBar->topAnchor()),
    });
}

// A full-screen view in the background color that hides the screen while it is built, until
// revealTimestampEditor fades it out.
void AddTimestampsViewController::addCover()
{
    coverView->setBackgroundColor(kit::Color::systemGray6());
    placeByConstraints(*coverView);
    view()->addSubview(coverView);
    kit::LayoutConstraint::activate({
        coverView->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        coverView->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
        coverView->topAnchor().constraintEqualTo(view()->topAnchor()),
        coverView->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
    });
}

// The cover stays in the view at alpha 0, where it takes no touches.
void AddTimestampsViewController::revealTimestampEditor()
{
    auto self = sharedSelf();
    // Calling layoutIfNeeded inside the block makes any pending layout change animate along with
    // the two fades.
    kit::View::animate(revealDuration, [self] {
        self->coverView->setAlpha(0);
        self->addTimeButton->setAlpha(1);
        self->view()->layoutIfNeeded();
    });
}

void AddTimestampsViewController::loadVideoAndGuide()
{
    KIT_ASSERT(videoURL.has_value(), "the hole-marking screen needs the video's URL before it loads");
    auto self = sharedSelf();
    // The URL is copied into the block and setup runs on a later main-queue turn; the card follows
    // 0.35 s after this call, about 0.36 s after viewDidLoad.
    kit::MainQueue::async([self, url = *videoURL] { self->setUpPlayerAndTrimmer(url); });
    kit::MainQueue::asyncAfter(cardDelay, [self] { self->showAnimateGuideCard(); });
}

void AddTimestampsViewController::setUpPlayerAndTrimmer(const kit::URL& url)
{
    playerViewController->setPlayer(player);
    if (kit::DeviceProfile::current().systemVersionAtLeast(16))
        playerViewController->setAllowsVideoFrameAnalysis(false);
    playerViewController->setShowsPlaybackControls(false);
    // The Mark button and the control row take the road's column; the strip takes 0.05 more.
    double widthFactor = roadColumnWidthFactor();
    auto& playerView = playerViewController->view();
    // The player's view is sized once from videoView's current bounds rather than by constraints,
    // and inserted at index 0 so the strip added next draws over the picture.
    playerView->setFrame(videoView->bounds());
    videoView->insertSubview(playerView, 0);
    // Order matters: addControlRow anchors the row to the Mark button's top, so setUpMarkButton
    // must put the button in the view first.
    addTrimmer(widthFactor);
    setUpMarkButton(widthFactor);
    addControlRow(widthFactor);

    // The strip's full range is taken from this asset's duration in setAsset, so precise duration
    // and timing are requested.
    asset = kit::URLAsset::make(url, kit::URLAsset::Options{.preferPreciseDurationAndTiming = true});
    trimmer->setAsset(asset);
    player->replaceCurrentItem(kit::PlayerItem::make(asset));
    // Observing starts only once the strip exists; the seek with zero tolerances lands exactly on
    // time zero.
    observePlayer();
    player->seek(kit::MediaTime::zero(), kit::MediaTime::zero(), kit::MediaTime::zero());
}

// The strip is centered, 50 points tall, 22 points above the video area's bottom, and 0.05 of the
// view's width wider than the column: for a factor of 0.85 on a 400-point view, 360 points against
// 340.
void AddTimestampsViewController::addTrimmer(double widthFactor)
{
    trimmer = kit::makeView<VideoTrimmer>();
    placeByConstraints(*trimmer);
    videoView->addSubview(trimmer);
    kit::LayoutConstraint::activate({
        trimmer->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        trimmer->widthAnchor().constraintEqualTo(view()->widthAnchor(), widthFactor + 0.05),
        trimmer->bottomAnchor().constraintEqualTo(videoView->bottomAnchor(), -trimmerLift),
        trimmer->heightAnchor().constraintEqualToConstant(trimmerHeight),
    });
    // The four control events map onto the drag handlers below.
    trimmer->addTarget(this, &AddTimestampsViewController::didEndTrimming, VideoTrimmer::interactionDidEnd);
    trimmer->addTarget(this, &AddTimestampsViewController::didBeginScrubbing, VideoTrimmer::scrubbingDidBegin);
    trimmer->addTarget(this, &AddTimestampsViewController::didEndScrubbing, VideoTrimmer::scrubbingDidEnd);
    trimmer->addTarget(this, &AddTimestampsViewController::progressDidChanged, VideoTrimmer::progressDidChange);
}

void AddTimestampsViewController::setUpMarkButton(double widthFactor)
{
    auto& button = *addTimeButton;
    addShrinkEffect(button);
    startPulseAnimation(button);
    button.setBackgroundColor(ColorAssets::accentColor());
    button.setTitle("Mark End of Hole 1");
    button.setTitleFont(kit::Font::systemFont(18, kit::FontWeight::semibold));
    button.setTitleColor(kit::Color::white());
    button.setTitleTextAlignment(kit::TextAlignment::center);
    button.setAdjustsImageWhenHighlighted(false);
    // Press and release go to different handlers: stopAnimating on touch-down, saveTime on
    // touch-up inside.
    button.addTarget(this, &AddTimestampsViewController::saveTime, kit::ControlEvent::touchUpInside);
    button.addTarget(this, &AddTimestampsViewController::stopAnimating, kit::ControlEvent::touchDown);
    button.setShadowColor(kit::Color::black());
    button.setShadowOffset({0, 0});
    button.setShadowRadius(6);
    button.setShadowOpacity(0.06);
    button.setContentHuggingPriority(kit::LayoutPriority::required, kit::LayoutAxis::vertical);
    placeByConstraints(button);
    view()->addSubview(addTimeButton);
    auto& safeArea = view()->safeAreaLayoutGuide();
    kit::LayoutConstraint::activate({
        button.bottomAnchor().constraintEqualTo(safeArea.bottomAnchor(), -gap),
        button.heightAnchor().constraintEqualToConstant(markButtonHeight),
        button.centerXAnchor().constraintEqualTo(safeArea.centerXAnchor()),
        button.widthAnchor().constraintEqualTo(view()->widthAnchor(), widthFactor),
    });
    // Layout is forced so bounds() holds the constrained height; at 64 points the radius is 32,
    // giving the button round ends.
    button.layoutIfNeeded();
    button.setCornerRadius(button.bounds().height() / 2);
}

void AddTimestampsViewController::addControlRow(double widthFactor)
{
    auto& row = *stackViewButtons;
    placeByConstraints(row);
    bottomBar->addSubview(stackViewButtons);
    // With the Mark button's constraints this fixes the bottom bar's height: 16 + 52 + 16 + 64 +
    // 16 = 164 points plus the safe area's bottom inset.
    kit::LayoutConstraint::activate({
        row.centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        row.widthAnchor().constraintEqualTo(view()->widthAnchor(), widthFactor),
        row.bottomAnchor().constraintEqualTo(addTimeButton->topAnchor(), -gap),
        row.topAnchor().constraintEqualTo(bottomBar->topAnchor(), gap),
        row.heightAnchor().constraintEqualToConstant(controlRowHeight),
    });
    // Required vertical compression resistance keeps the row's 52 points when the bar is squeezed.
    row.setContentCompressionResistancePriority(kit::LayoutPriority::required, kit::LayoutAxis::vertical);
    row.setDistribution(kit::StackView::Distribution::equalSpacing);
    makeControlButton("arrow.uturn.left", &AddTimestampsViewController::undoButtonTapped, config);
    makeControlButton("chevron.left", &AddTimestampsViewController::skipBackward5Frames, config);
    // The returned button is kept so the space bar can press it; the other four are kept by the
    // row.
    playPauseButton = makeControlButton("play.fill", nullptr, config);
    playPauseButton->addTarget(this, &AddTimestampsViewController::playPauseWithSelector,
                               kit::ControlEvent::touchUpInside);
    makeControlButton("chevron.right", &AddTimestampsViewController::skipForward5Frames, config);
    makeControlButton("sparkles", &AddTimestampsViewController::skipButtonTapped, config);
    // Laid out once the row is whole: an equal-spacing row of fewer buttons stretches the first across it.
    row.layoutIfNeeded();
    // Each button is square at the row's 52-point height, so a radius of 26 makes it a circle.
    for (const auto& button : row.arrangedSubviews())
        button->setCornerRadius(button->bounds().height() / 2);
}

// `action` may be none for a button whose action takes the sender; the caller adds it.
std::shared_ptr<kit::Button> AddTimestampsViewController::makeControlButton(
    const std::string& symbolName, void (AddTimestampsViewController::*action)(),
    const kit::SymbolConfiguration& configuration)
{
    auto button = kit::makeView<kit::Button>();
    placeByConstraints(*button);
    // Width equals height, so the row's fixed height decides each button's size.
    button->widthAnchor().constraintEqualTo(button->heightAnchor())->setActive(true);
    stackViewButtons->addArrangedSubview(button);
    button->setImage(kit::symbolImage(symbolName, configuration));
    if (action)
        button->addTarget(this, action, kit::ControlEvent::touchUpInside);
    addPressEffect(*button);
    button->setTintColor(ColorAssets::accentColor());
    return button;
}

void AddTimestampsViewController::observePlayer()
{
    std::weak_ptr<AddTimestampsViewController> weakSelf = sharedSelf();
    // Fires every 1/30 s of playback time; the weak capture keeps the player's block from holding
    // the screen alive.
    timeObserver_ = player->addPeriodicTimeObserver(kit::MediaTime::make(1, 30), [weakSelf](kit::MediaTime time) {
        if (auto self = weakSelf.lock())
            self->syncTrimmerProgress(time);
    });
}

void AddTimestampsViewController::syncTrimmerProgress(const kit::MediaTime& time)
{
    // Returns when the strip has not been built yet.
    if (!trimmer)
        return;
    // Player time counts from the selected range's start, so it is shifted onto the strip's clock:
    // with the selection starting at 2 s and the player at 3 s, progress becomes 5 s.
    trimmer->setProgress(kit::add(time, trimmer->selectedRange().start));
    trimmer->setNeedsLayout();
}

// The button's image is the state: "play.fill" (or none) means paused.
void AddTimestampsViewController::playPauseWithSelector(kit::Button& sender)
{
    // Compares against a freshly made play image; an empty image, before any was set, also counts
    // as paused. Tapping at play.fill switches to pause.fill and plays, tapping at pause.fill
    // switches back and pauses.
    kit::Image playImage = kit::symbolImage("play.fill", config);
    kit::Image current = sender.image(kit::ControlState::normal);
    if (current.isEmpty() || current == playImage) {
        sender.setImage(kit::symbolImage("pause.fill", config));
        player->play();
    } else {
        sender.setImage(playImage);
        player->pause();
    }
}

void AddTimestampsViewController::didBeginScrubbing(VideoTrimmer&)
{
    // Any status other than paused, including waiting to play, counts as playing, so a buffering
    // player resumes after the drag.
    wasPlaying = player->timeControlStatus() != kit::PlayerTimeControlStatus::paused;
    player->pause();
}

void AddTimestampsViewController::progressDidChanged(VideoTrimmer& sender)
{
    // Inverse of syncTrimmerProgress: progress 5 s with the selection starting at 2 s seeks the
    // player to 3 s, with zero tolerances for the exact frame.
    player->seek(kit::subtract(sender.progress(), sender.selectedRange().start), kit::MediaTime::zero(),
                 kit::MediaTime::zero());
}

void AddTimestampsViewController::didEndScrubbing(VideoTrimmer&)
{
    // Resumes only if playback was running when the drag began.
    if (wasPlaying)
        player->play();
}

// A finished interaction seeks once more to the strip's final progress.
void AddTimestampsViewController::didEndTrimming(VideoTrimmer& sender) { progressDidChanged(sender); }

void AddTimestampsViewController::showAnimateGuideCard()
{
    auto card = kit::PopupCardController::make({
        .title = "How to Animate?",
        .message = std::string("\n") + guideMessage,
        .image = kit::AssetCatalog::image("golfFlag"),
        .primaryButtonTitle = "Add Manually",
        .secondaryButtonTitle = "Use Auto Mode",
    });
    // White button texts need the card's dark look, whatever the window's.
    card->setOverrideUserInterfaceStyle(kit::InterfaceStyle::dark);
    // With no home indicator, no close button and outside taps ignored, the card can be left only
    // through its two buttons.
    card->showsHomeIndicator = false;
    card->showsCloseButton = false;
    card->dismissesOnTapOutside = false;
    auto& primary = card->primaryButton();
    auto& secondary = *card->secondaryButton();
    kit::PopupCardController::setDefaultColoring(primary, kit::Color::white(), kit::Color::systemGray5());
    kit::PopupCardController::setDefaultColoring(secondary, kit::Color::white(), kit::Color::clear());
    std::weak_ptr<AddTimestampsViewController> weakSelf = sharedSelf();
    std::weak_ptr<kit::PopupCardController> weakCard = card;
    // Both references are weak; Auto Mode starts only while both the screen and the card still
    // exist.
    card->setSecondaryAction([weakSelf, weakCard] {
        auto self = weakSelf.lock();
        auto shown = weakCard.lock();
        if (self && shown)
            self->chooseAutoMode(*shown);
    });
    // Set after setDefaultColoring, so this later value replaces the primary title's color.
    primary.setTitleColor(kit::Color::label().withAlphaComponent(0.85));
    for (kit::Button* button : {&primary, &secondary}) {
        addShrinkEffect(*button);
        button->setAdjustsImageWhenHighlighted(false);
    }
    card->setPrimaryAction([weakCard] {
        if (auto shown = weakCard.lock())
            shown->close();
    });
    auto& image = card->imageView();
    // The image view's own constraints are cleared first so they cannot conflict with the fixed
    // 300 by 300 size.
    image.removeConstraints(image.constraints());
    kit::LayoutConstraint::activate({image.widthAnchor().constraintEqualToConstant(cardImageSide),
                                     image.heightAnchor().constraintEqualToConstant(cardImageSide)});
    card->presentOver(*this, kit::PopupCardHaptic::none);
}

void AddTimestampsViewController::chooseAutoMode(kit::PopupCardController& card)
{
    // The card closes first and Auto Mode starts 0.35 s later, through a weak reference so a
    // screen already gone skips it.
    card.close();
    std::weak_ptr<AddTimestampsViewController> weakSelf = sharedSelf();
    kit::MainQueue::asyncAfter(autoModeDelay, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->skipButtonTapped();
    });
}

} // namespace tarvel
