/*
 * Builds the result screen: a preview of the photo or of a video still, the scorecard overlay
 * pinned inside it, a clear drag button and a resize dot laid over the overlay, a panel with
 * colour and transparency rows, and the export button. viewDidLoad runs the build steps in a set
 * order, because each step's constraints refer to views added by earlier ones: the overlay to the
 * preview, the drag button and dot to the overlay, and the export button and the preview's own
 * sizing to the panel. The overlay's width is a fraction of the preview, and its height follows
 * the scorecard frame's aspect. Tapping export presents ExportViewController with this screen as
 * its delegate.
 */
#include "src/export/FinalVideoViewController.h"

#include "kit/foundation/Console.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/media/Asset.h"
#include "kit/media/ImageGenerator.h"
#include "kit/ui/StackView.h"
#include "src/export/MainActionButton.h"
#include "src/scorecard/ScorecardLists.h"
#include "src/settings/SettingsPresentation.h"
#include "src/settings/StoredAppearance.h"
#include "src/ui/ColorAssets.h"
#include "src/ui/DefaultsKeys.h"
#include "src/ui/PressEffects.h"
#include "src/ui/RoadNavigation.h"

#include <algorithm>

namespace tarvel {

namespace {

// Width over height; a picture without a size counts as square.
double aspectOf(kit::Size size)
{
    // Example: a 1920 by 1080 still gives 1.78. A zero side, as in the empty image videoThumbnail
    // returns when there is no URL, gives 1 instead of dividing by zero.
    return size.width > 0 && size.height > 0 ? size.width / size.height : 1;
}

// Height over width of the scorecard's first frame, which the overlay keeps at every width.
double frameAspectOf(const std::vector<kit::Image>& frames)
{
    // With no frames, or a first frame of zero width, the overlay is made square instead of
    // dividing by zero.
    if (frames.empty() || frames.front().size().width <= 0)
        return 1;
    return frames.front().size().height / frames.front().size().width;
}

std::shared_ptr<kit::Label> makeRowLabel(const std::string& text)
{
    auto label = kit::makeView<kit::Label>();
    label->setText(text);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

// One of the transparency row's minus and plus buttons: a gray symbol of point size 14 on a light
// gray ground, with the shared press effect.
std::shared_ptr<kit::Button> makeStepButton(const char* symbol)
{
    auto button = kit::makeView<kit::Button>();
    button->setImage(kit::symbolImage(symbol, {14}));
    button->setTintColor(kit::Color::systemGray());
    button->setBackgroundColor(kit::Color::systemGray6());
    addPressEffect(*button);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

} // namespace

// Every view is made here, so the members are never null once viewDidLoad and the other methods
// reach them.
FinalVideoViewController::FinalVideoViewController()
    : videoView(kit::makeView<kit::ImageView>()),
      scorecardImageView(kit::makeView<kit::ImageView>()),
      scorecardButton(kit::makeView<kit::Button>()),
      resizeDotView(kit::makeView<kit::Button>()),
      percentField(kit::makeView<kit::Label>()),
      colorWell(kit::makeView<kit::ColorWell>()),
      exportButton(kit::makeView<kit::Button>())
{
    // Built here and kept in a member, then activated in addResizeDot; 30 points with the dot's
    // corner radius of 15 makes the dot a circle.
    resizeDotViewWidth = resizeDotView->widthAnchor().constraintEqualToConstant(30);
}

FinalVideoViewController::~FinalVideoViewController() = default;

void FinalVideoViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::systemGray6());
    setUpNavigation();
    // The stored score list is read before any drawing, falling back to the default list when none
    // is stored.
    loadScoreArray();
    // On the photo road the picked photo is shown; otherwise a still of the video with corners
    // rounded by 20, which is an empty image when there is no URL or the frame cannot be read.
    kit::Image picture = pickedImage ? *pickedImage : videoThumbnail(20);
    addPreview(picture);
    // The overlay's image is set from the frames of the current text colour before the overlay is
    // constrained.
    updateScorecardPreview();
    // addOverlay needs the picture's aspect to pick its width factor, so the picture is chosen
    // first.
    addOverlay(aspectOf(picture.size()));
    addDragButton();
    addResizeDot();
    auto panel = addControlPanel();
    addExportButton(*panel);
    // Comes last because the preview's height is bounded by the panel, which must already be in
    // the hierarchy.
    constrainPreview(*panel, picture.size());
}

void FinalVideoViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // The stored appearance is applied again on every appearance, not only once at load.
    applyStoredAppearance(*this);
}

void FinalVideoViewController::setUpNavigation()
{
    setTitle(pickedImage ? "Export image" : "Export video");
    // A weak pointer, so the settings action held by the navigation bar does not keep the screen
    // alive.
    std::weak_ptr<FinalVideoViewController> weakSelf =
        std::static_pointer_cast<FinalVideoViewController>(sharedController());
    setUpRoadNavigation(*this, makeTitleIcon(), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->settingsButtonTapped();
    });
}

void FinalVideoViewController::loadScoreArray()
{
    auto stored = readStoredList(DefaultsKeys::scoreArray);
    scoreArray = stored ? *stored : defaultScoreArray();
}

void FinalVideoViewController::addPreview(const kit::Image& picture)
{
    videoView->setImage(picture);
    videoView->setContentMode(kit::ContentMode::scaleAspectFit);
    videoView->setClipsToBounds(true);
    // With clipping on, the radius rounds the picture itself and also clips the overlay, which is
    // a subview.
    videoView->setCornerRadius(20);
    videoView->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(videoView);
}

void FinalVideoViewController::addOverlay(double pictureAspect)
{
    // Example: 9 holes over a portrait picture (aspect below 1) gives 9 / 9 × 0.9 = 0.9 of the
    // preview's width; 9 holes over a landscape one gives 0.5; 6 holes over a portrait one gives
    // 0.6.
    double widthFactor = selectedHoles / 9.0 * (pictureAspect < 1 ? 0.9 : 0.5);
    auto& overlay = *scorecardImageView;
    overlay.setContentMode(kit::ContentMode::scaleAspectFit);
    // The black at 0.75 alpha matches the defaults of scorecardTransparency and the "75" in the
    // percent field.
    overlay.setBackgroundColor(kit::Color::black().withAlphaComponent(0.75));
    overlay.setCornerRadius(3);
    overlay.setTranslatesAutoresizingMaskIntoConstraints(false);
    // The overlay lives inside the preview, so it moves with the preview and is clipped by its
    // rounded bounds.
    videoView->addSubview(scorecardImageView);
    scorecardCenterXConstraint = overlay.centerXAnchor().constraintEqualTo(videoView->centerXAnchor());
    // scorecardCenterYConstraint pins the overlay's top 44 points below the preview's top. It,
    // like the other three, is kept in a member so it stays reachable after activation.
    scorecardCenterYConstraint = overlay.topAnchor().constraintEqualTo(videoView->topAnchor(), 44);
    scorecardWidthConstraint = overlay.widthAnchor().constraintEqualTo(videoView->widthAnchor(), widthFactor);
    // Tied to the overlay's own width, so any width change keeps the first frame's height-to-width
    // ratio.
    scorecardHeightConstraint =
        overlay.heightAnchor().constraintEqualTo(overlay.widthAnchor(), frameAspectOf(chosenScreenshots()));
    kit::LayoutConstraint::activate(
        {scorecardCenterXConstraint, scorecardCenterYConstraint, scorecardWidthConstraint, scorecardHeightConstraint});
}

// The drag button is a clear button in the root view, not in the preview, with its edges tied to
// the overlay's, so its pan gesture covers exactly the overlay.
void FinalVideoViewController::addDragButton()
{
    auto& button = *scorecardButton;
    button.setBackgroundColor(kit::Color::clear());
    button.setCornerRadius(3);
    button.setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added after the preview, so it sits above it and receives the touches.
    view()->addSubview(scorecardButton);
    kit::LayoutConstraint::activate({
        button.leadingAnchor().constraintEqualTo(scorecardImageView->leadingAnchor()),
        button.trailingAnchor().constraintEqualTo(scorecardImageView->trailingAnchor()),
        button.topAnchor().constraintEqualTo(scorecardImageView->topAnchor()),
        button.bottomAnchor().constraintEqualTo(scorecardImageView->bottomAnchor()),
    });
    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    pan->addTarget(this, &FinalVideoViewController::handleScorecardPanGesture);
    button.addGestureRecognizer(pan);
}

// The dot is centred on the overlay's bottom-right corner and added after the drag button, so
// where the two overlap the dot takes the touch.
void FinalVideoViewController::addResizeDot()
{
    auto& dot = *resizeDotView;
    dot.setBackgroundColor(kit::Color::clear());
    dot.setTintColor(kit::Color::white());
    dot.setCornerRadius(15);
    dot.setImage(kit::symbolImage("circle.fill", {5}));
    dot.setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(resizeDotView);
    kit::LayoutConstraint::activate({
        dot.heightAnchor().constraintEqualTo(dot.widthAnchor()),
        resizeDotViewWidth,
        dot.centerXAnchor().constraintEqualTo(scorecardImageView->trailingAnchor()),
        dot.centerYAnchor().constraintEqualTo(scorecardImageView->bottomAnchor()),
    });
    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    pan->addTarget(this, &FinalVideoViewController::handleResizeGesture);
    dot.addGestureRecognizer(pan);
}

std::shared_ptr<kit::View> FinalVideoViewController::addControlPanel()
{
    // Two rows in a vertical stack; the 0.5 spacing over the systemGray4 background shows as a
    // hairline between them.
    auto panel = kit::makeView<kit::StackView>(std::vector<std::shared_ptr<kit::View>>{makeColorRow(), makeTransparencyRow()});
    panel->setAxis(kit::LayoutAxis::vertical);
    panel->setDistribution(kit::StackView::Distribution::fillEqually);
    panel->setSpacing(0.5);
    panel->setBackgroundColor(kit::Color::systemGray4());
    panel->setCornerRadius(10);
    panel->setClipsToBounds(true);
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The panel's height is fixed at 100, so fillEqually gives each row 50 points.
    panel->setContentHuggingPriority(1000, kit::LayoutAxis::vertical);
    view()->addSubview(panel);
    // At priority 250 the 32-point gap gives way first on a short screen, while the required gap
    // of at least 16 still holds.
    auto preferredTop = panel->topAnchor().constraintEqualTo(videoView->bottomAnchor(), 32);
    preferredTop->setPriority(250);
    kit::LayoutConstraint::activate({
        panel->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        panel->widthAnchor().constraintEqualTo(view()->widthAnchor(), roadColumnWidthFactor()),
        panel->topAnchor().constraintGreaterThanOrEqualTo(videoView->bottomAnchor(), 16),
        panel->heightAnchor().constraintEqualToConstant(100),
        preferredTop,
    });
    return panel;
}

std::shared_ptr<kit::View> FinalVideoViewController::makeColorRow()
{
    auto row = kit::makeView<kit::View>();
    row->setBackgroundColor(ColorAssets::cellColor());
    auto label = makeRowLabel("Set Color");
    row->addSubview(label);
    auto& well = *colorWell;
    well.setCornerRadius(8);
    // The well starts black, matching scorecardColor's default; alpha is off because transparency
    // has its own row.
    well.setSelectedColor(kit::Color::black());
    well.setSupportsAlpha(false);
    // Each colour pick calls colorChanged.
    well.addTarget(this, &FinalVideoViewController::colorChanged, kit::ControlEvent::valueChanged);
    well.setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(colorWell);
    kit::LayoutConstraint::activate({
        label->leadingAnchor().constraintEqualTo(row->leadingAnchor(), 20),
        label->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
        well.trailingAnchor().constraintEqualTo(row->trailingAnchor(), -20),
        well.centerYAnchor().constraintEqualTo(row->centerYAnchor()),
        well.topAnchor().constraintEqualTo(row->topAnchor(), 10),
        well.widthAnchor().constraintEqualTo(well.heightAnchor()),
    });
    return row;
}

std::shared_ptr<kit::View> FinalVideoViewController::makeTransparencyRow()
{
    auto row = kit::makeView<kit::View>();
    row->setBackgroundColor(ColorAssets::cellColor());
    auto label = makeRowLabel("Set Transparency");
    row->addSubview(label);

    auto box = kit::makeView<kit::View>();
    box->setCornerRadius(8);
    box->setBackgroundColor(kit::Color::systemGray3());
    box->setClipsToBounds(true);
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(box);
    auto minus = makeStepButton("minus");
    minus->addTarget(this, &FinalVideoViewController::minusTapped, kit::ControlEvent::touchUpInside);
    auto plus = makeStepButton("plus");
    plus->addTarget(this, &FinalVideoViewController::plusTapped, kit::ControlEvent::touchUpInside);
    box->addSubview(minus);
    box->addSubview(plus);

    auto& field = *percentField;
    // Starts at "75", matching scorecardTransparency's default of 0.75.
    field.setText("75");
    field.setFont(kit::Font::systemFont(14));
    field.setTextColor(kit::Color::systemGray());
    field.setTextAlignment(kit::TextAlignment::center);
    field.setBackgroundColor(kit::Color::systemGray6());
    field.setTranslatesAutoresizingMaskIntoConstraints(false);
    box->addSubview(percentField);

    // The box is 130 wide: minus and plus take a third each, and the field fills the rest with
    // 0.3-point gaps where the box's systemGray3 shows through as dividers.
    kit::LayoutConstraint::activate({
        label->leadingAnchor().constraintEqualTo(row->leadingAnchor(), 20),
        label->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
        box->trailingAnchor().constraintEqualTo(row->trailingAnchor(), -8),
        box->topAnchor().constraintEqualTo(row->topAnchor(), 8),
        box->bottomAnchor().constraintEqualTo(row->bottomAnchor(), -8),
        box->widthAnchor().constraintEqualToConstant(130),
        minus->leadingAnchor().constraintEqualTo(box->leadingAnchor()),
        minus->topAnchor().constraintEqualTo(box->topAnchor()),
        minus->bottomAnchor().constraintEqualTo(box->bottomAnchor()),
        minus->widthAnchor().constraintEqualTo(box->widthAnchor(), 0.333),
        plus->trailingAnchor().constraintEqualTo(box->trailingAnchor()),
        plus->topAnchor().constraintEqualTo(box->topAnchor()),
        plus->bottomAnchor().constraintEqualTo(box->bottomAnchor()),
        plus->widthAnchor().constraintEqualTo(box->widthAnchor(), 0.333),
        field.leadingAnchor().constraintEqualTo(minus->trailingAnchor(), 0.3),
        field.trailingAnchor().constraintEqualTo(plus->leadingAnchor(), -0.3),
        field.topAnchor().constraintEqualTo(box->topAnchor()),
        field.bottomAnchor().constraintEqualTo(box->bottomAnchor()),
    });
    return row;
}

void FinalVideoViewController::addExportButton(kit::View& panel)
{
    auto& button = *exportButton;
    button.setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(exportButton);
    // The button sits 16 above the safe area's bottom and 22 below the panel at a height of 64, so
    // this chain fixes the panel's place from the bottom up and leaves the space above it to the
    // preview.
    auto& safeArea = view()->safeAreaLayoutGuide();
    kit::LayoutConstraint::activate({
        button.topAnchor().constraintEqualTo(panel.bottomAnchor(), 22),
        button.bottomAnchor().constraintEqualTo(safeArea.bottomAnchor(), -16),
        button.heightAnchor().constraintEqualToConstant(64),
        button.centerXAnchor().constraintEqualTo(safeArea.centerXAnchor()),
        button.widthAnchor().constraintEqualTo(view()->widthAnchor(), roadColumnWidthFactor()),
    });
    // The title follows the road: "Export Image" when a photo was picked, "Export Video"
    // otherwise.
    styleMainActionButton(button, pickedImage ? "Export Image" : "Export Video");
    button.addTarget(this, &FinalVideoViewController::exportButtonTapped, kit::ControlEvent::touchUpInside);
}

// The preview keeps the picture's exact aspect, so the aspect-fit picture fills it edge to edge.
void FinalVideoViewController::constrainPreview(kit::View& panel, kit::Size picture)
{
    // Low hugging and compression resistance let the preview be the view that stretches or shrinks
    // to fill what the panel and margins leave.
    auto& preview = *videoView;
    preview.setContentHuggingPriority(250, kit::LayoutAxis::vertical);
    preview.setContentCompressionResistancePriority(250, kit::LayoutAxis::vertical);
    auto& safeArea = view()->safeAreaLayoutGuide();
    // At 750 the preview prefers to end 32 above the panel; the 250 centring only settles what
    // remains, and the required limits (16 at the sides, 22 below the safe top, 22 above the
    // panel) always win.
    auto resting = preview.bottomAnchor().constraintEqualTo(panel.topAnchor(), -32);
    resting->setPriority(750);
    auto centred = preview.centerYAnchor().constraintEqualTo(view()->centerYAnchor(), -16);
    centred->setPriority(250);
    kit::LayoutConstraint::activate({
        preview.centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        preview.widthAnchor().constraintEqualTo(preview.heightAnchor(), aspectOf(picture)),
        preview.leadingAnchor().constraintGreaterThanOrEqualTo(view()->leadingAnchor(), 16),
        preview.trailingAnchor().constraintLessThanOrEqualTo(view()->trailingAnchor(), -16),
        preview.topAnchor().constraintGreaterThanOrEqualTo(safeArea.topAnchor(), 22),
        preview.bottomAnchor().constraintLessThanOrEqualTo(panel.topAnchor(), -22),
        resting,
        centred,
    });
}

// The still is taken at 6/600 of a second, with the track's preferred transform applied so rotated
// footage stands upright. It is then redrawn into a transparent context clipped to a rounded rect.
// On failure the error is printed and an empty image returned.
kit::Image FinalVideoViewController::videoThumbnail(double cornerRadius)
{
    if (!videoURL)
        return {};
    auto generator = kit::ImageGenerator::make(kit::URLAsset::make(*videoURL));
    generator->setAppliesPreferredTrackTransform(true);
    auto still = generator->copyCGImage(kit::MediaTime::make(6, 600));
    if (!still) {
        kit::console::print(still.error().localizedDescription);
        return {};
    }
    const kit::Image& image = still.value();
    kit::GraphicsContext context(image.size(), image.scale(), kit::ContextOpacity::transparent);
    kit::Rect whole{0, 0, image.size().width, image.size().height};
    context.clipToRoundedRect(whole, cornerRadius);
    context.drawImage(image, whole);
    return context.image();
}

const std::vector<kit::Image>& FinalVideoViewController::chosenScreenshots() const
{
    // isWhite picks the white frames; otherwise the black ones.
    return isWhite ? screenshotsWhite : screenshotsBlack;
}

int FinalVideoViewController::previewScreenshotIndex() const
{
    const auto& frames = chosenScreenshots();
    if (frames.empty())
        return 0;
    // Clamps selectedHoles into the frames' index range. Example: with 10 frames, 9 holes gives
    // index 9, 18 holes also gives 9, and a negative count gives 0.
    return std::min(static_cast<int>(frames.size()) - 1, std::max(selectedHoles, 0));
}

void FinalVideoViewController::updateScorecardPreview()
{
    const auto& frames = chosenScreenshots();
    int index = previewScreenshotIndex();
    // With no frames the index is 0, which is not below a size of 0, so the overlay keeps its
    // image.
    if (index < static_cast<int>(frames.size()))
        scorecardImageView->setImage(frames[static_cast<size_t>(index)]);
}

void FinalVideoViewController::exportButtonTapped()
{
    // A new export starts with no toast shown, and the layout pass settles the views before the
    // sheet covers them.
    didShowToast = false;
    view()->layoutIfNeeded();
    auto sheet = std::make_shared<ExportViewController>();
    sheet->delegate = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    // overFullScreen keeps this screen visible under the sheet's dimmed backdrop.
    sheet->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
    present(sheet, true);
}

void FinalVideoViewController::settingsButtonTapped() { presentSettings(*this); }

} // namespace tarvel
