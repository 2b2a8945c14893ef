/*
 * Builds the upload panel's look and its clipboard box: a rounded, tinted background with a dashed
 * border, an optional two-line title, and a row of equal-width source boxes whose taps open the
 * pickers. make constructs the panel and then calls build, which styles it, adds the boxes, sets
 * spacing and constraints, and installs the drop interaction. In ClipboardMode::check a repeating
 * main-run-loop timer polls the clipboard while the panel is in a window. It adds or removes the
 * clipboard box as usable content comes and goes. off never builds that box, and always puts it in
 * the row.
 */
#include "src/media/UploadContainerView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/Path.h"
#include "kit/services/ContentType.h"
#include "kit/services/Pasteboard.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/LayoutGuide.h"
#include "src/ui/PressEffects.h"

namespace tarvel {

namespace {

constexpr double panelCornerRadius = 12;
constexpr double boxWidth = 110;
constexpr double rowHeight = 120;
constexpr double rowOffsetBelowTitle = 30;
// Seconds between clipboard checks; the timer repeats.
constexpr double clipboardWatchInterval = 0.8;

// Fewer than three boxes sit apart; three or more touch, so four still nearly fit.
double rowSpacing(size_t boxes) { return boxes < 3 ? 24 : 0; }

// A part of a source box: laid out by constraints, and passing every touch on to the box's button.
void makeBoxPart(kit::View& view)
{
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    view.setUserInteractionEnabled(false);
}

} // namespace

std::shared_ptr<UploadContainerView> UploadContainerView::make(const std::shared_ptr<kit::ViewController>& presenter,
                                                               Kind kind, CameraBox camera,
                                                               std::optional<std::string> titleText,
                                                               ClipboardMode clipboardMode)
{
    // build runs only once the panel is owned by this shared_ptr, because its polling setup asks
    // sharedView() for a weak reference.
    auto panel = std::make_shared<UploadContainerView>(presenter, kind, camera, std::move(titleText), clipboardMode);
    panel->build();
    return panel;
}

UploadContainerView::UploadContainerView(const std::shared_ptr<kit::ViewController>& presenter, Kind kind,
                                         CameraBox camera, std::optional<std::string> titleText,
                                         ClipboardMode clipboardMode)
    : presenter(presenter),
      kind(kind),
      titleText(std::move(titleText)),
      includeCamera(camera == CameraBox::included),
      clipboardMode(clipboardMode),
      stack(kit::makeView<kit::StackView>()),
      fromCameraButton(kit::makeView<kit::Button>(kit::Button::Type::system)),
      fromPhotosButton(kit::makeView<kit::Button>(kit::Button::Type::system)),
      fromFilesButton(kit::makeView<kit::Button>(kit::Button::Type::system)),
      fromClipboardButton(kit::makeView<kit::Button>(kit::Button::Type::system)),
      dashBorder(kit::ShapeLayer::make())
{
}

// Invalidates the timer so the run loop stops firing it for a panel being destroyed.
UploadContainerView::~UploadContainerView() { stopClipboardPolling(); }

void UploadContainerView::build()
{
    applyPanelLook();
    if (titleText)
        addTitleLabel();
    stack->setAxis(kit::LayoutAxis::horizontal);
    stack->setDistribution(kit::StackView::Distribution::fillEqually);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(stack);

    startClipboardPolling();
    // always puts the clipboard box in the row, check does so only if the clipboard holds usable
    // content now, and off leaves it out.
    bool clipboardJoinsRow = clipboardMode == ClipboardMode::always ||
                             (clipboardMode == ClipboardMode::check && clipboardHasUsableContent());
    buildSourceBoxes(clipboardJoinsRow);
    applySpacingRule();
    addConstraints();
    addInteraction(std::make_shared<kit::DropInteraction>(this));
}

void UploadContainerView::applyPanelLook()
{
    setBackgroundColor(kit::Color::label().withAlphaComponent(0.05));
    setCornerRadius(panelCornerRadius);
    setClipsToBounds(true);
    dashBorder->setStrokeColor(kit::Color::gray());
    dashBorder->setFillColor(kit::Color::clear());
    dashBorder->setLineWidth(2);
    // Dashes are 6 points long with 4-point gaps; the path itself is set in layoutSubviews, once
    // the bounds are known.
    dashBorder->setLineDashPattern({6, 4});
    layer().addSublayer(dashBorder);
}

void UploadContainerView::addTitleLabel()
{
    titleLabel = kit::makeView<kit::Label>();
    titleLabel->setText(*titleText);
    titleLabel->setTextColor(kit::Color::label());
    titleLabel->setNumberOfLines(2);
    titleLabel->setFont(kit::Font::systemFont(16, kit::FontWeight::medium));
    titleLabel->setTextAlignment(kit::TextAlignment::center);
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(titleLabel);
}

std::shared_ptr<kit::View> UploadContainerView::makeSourceButton(kit::Button& button, const std::string& labelText,
                                                                 const std::string& iconName, bool addToRow)
{
    auto icon = kit::makeView<kit::ImageView>(kit::AssetCatalog::image(iconName));
    icon->setContentMode(kit::ContentMode::scaleAspectFit);
    icon->setClipsToBounds(true);
    icon->setCornerRadius(6);

    auto iconBox = kit::makeView<kit::View>();
    iconBox->setBackgroundColor(kit::Color::clear());
    iconBox->setCornerRadius(20);
    iconBox->setBorderWidth(1);
    iconBox->setBorderColor(kit::Color::white().withAlphaComponent(0.2));
    iconBox->setClipsToBounds(true);
    iconBox->addSubview(icon);

    auto label = kit::makeView<kit::Label>();
    label->setText(labelText);
    label->setTextColor(kit::Color::label());
    label->setFont(kit::Font::systemFont(13.5, kit::FontWeight::medium));
    label->setTextAlignment(kit::TextAlignment::center);

    auto column = kit::makeView<kit::StackView>(std::vector<std::shared_ptr<kit::View>>{iconBox, label});
    column->setAxis(kit::LayoutAxis::vertical);
    column->setAlignment(kit::StackView::Alignment::center);
    column->setSpacing(10);
    // The icon, icon box, label and column all use constraint layout and pass touches on to the
    // button.
    for (kit::View* part : {static_cast<kit::View*>(icon.get()), iconBox.get(), static_cast<kit::View*>(label.get()),
                            static_cast<kit::View*>(column.get())})
        makeBoxPart(*part);
    button.addSubview(column);

    button.setBackgroundColor(kit::Color::clear());
    button.setCornerRadius(0);
    button.setTranslatesAutoresizingMaskIntoConstraints(false);
    // The icon is 28 by 28 and centered in a 65 by 56 box, the column is centered in the button,
    // and the button is fixed at boxWidth.
    kit::LayoutConstraint::activate({
        icon->widthAnchor().constraintEqualToConstant(28),
        icon->heightAnchor().constraintEqualToConstant(28),
        icon->centerXAnchor().constraintEqualTo(iconBox->centerXAnchor()),
        icon->centerYAnchor().constraintEqualTo(iconBox->centerYAnchor()),
        iconBox->widthAnchor().constraintEqualToConstant(65),
        iconBox->heightAnchor().constraintEqualToConstant(56),
        column->centerXAnchor().constraintEqualTo(button.centerXAnchor()),
        column->centerYAnchor().constraintEqualTo(button.centerYAnchor()),
        button.widthAnchor().constraintEqualToConstant(boxWidth),
    });
    addShrinkEffect(button);
    // A box not added to the row is still fully built, so showClipboardButton can later add it as
    // it is.
    if (addToRow)
        stack->addArrangedSubview(button.sharedView());
    // The icon box is returned so buildSourceBoxes can anchor the title layout to its top.
    return iconBox;
}

void UploadContainerView::buildSourceBoxes(bool clipboardJoinsRow)
{
    auto remember = [this](const std::shared_ptr<kit::View>& iconBox) {
        // Only the first box's icon top is kept: the camera's when included, otherwise the photos
        // box's.
        if (!firstImageContainerTopAnchor)
            firstImageContainerTopAnchor = iconBox->topAnchor();
    };
    if (includeCamera) {
        remember(makeSourceButton(*fromCameraButton, "From camera", "cameraApp", true));
        fromCameraButton->addTarget(this, &UploadContainerView::openCamera, kit::ControlEvent::touchUpInside);
    }
    remember(makeSourceButton(*fromPhotosButton, "From photos", "photosApp", true));
    remember(makeSourceButton(*fromFilesButton, "From files", "filesApp", true));
    fromPhotosButton->addTarget(this, &UploadContainerView::openPhotos, kit::ControlEvent::touchUpInside);
    fromFilesButton->addTarget(this, &UploadContainerView::openFiles, kit::ControlEvent::touchUpInside);
    // With clipboard off, no clipboard box is built or wired.
    if (clipboardMode == ClipboardMode::off)
        return;
    makeSourceButton(*fromClipboardButton, "From clipboard", "scissors", clipboardJoinsRow);
    fromClipboardButton->addTarget(this, &UploadContainerView::openClipboard, kit::ControlEvent::touchUpInside);
    // In always mode the box simply appears; only check mode animates it in.
    if (clipboardMode == ClipboardMode::check && clipboardJoinsRow)
        playAppearAnimation();
}

// With 110-point boxes filled equally, two boxes span 244 points (24 between), while three span
// 330 and four span 440, since spacing drops to 0 at three.
void UploadContainerView::applySpacingRule() { stack->setSpacing(rowSpacing(stack->arrangedSubviews().size())); }

void UploadContainerView::addConstraints()
{
    kit::LayoutConstraint::activate({
        stack->centerXAnchor().constraintEqualTo(centerXAnchor()),
        stack->heightAnchor().constraintEqualToConstant(rowHeight),
    });
    // Without a title the row is centered vertically in the panel.
    if (!titleLabel) {
        stack->centerYAnchor().constraintEqualTo(centerYAnchor())->setActive(true);
        return;
    }
    // The title sits midway between the panel's top edge and the top of the icon boxes.
    auto above = kit::LayoutGuide::make();
    auto below = kit::LayoutGuide::make();
    addLayoutGuide(above);
    addLayoutGuide(below);
    // With a title the row's center moves 30 points down, and the title is held between two
    // equal-height guides. firstImageContainerTopAnchor is always set by now, since the photos box
    // is always built.
    kit::LayoutConstraint::activate({
        stack->centerYAnchor().constraintEqualTo(centerYAnchor(), rowOffsetBelowTitle),
        titleLabel->centerXAnchor().constraintEqualTo(centerXAnchor()),
        above->topAnchor().constraintEqualTo(topAnchor()),
        above->bottomAnchor().constraintEqualTo(titleLabel->topAnchor()),
        below->topAnchor().constraintEqualTo(titleLabel->bottomAnchor()),
        below->bottomAnchor().constraintEqualTo(*firstImageContainerTopAnchor),
        above->heightAnchor().constraintEqualTo(below->heightAnchor()),
    });
}

// A panel made with usable content gets the box before it is on screen, where nothing animates; it
// appears then as the panel comes into its window.
void UploadContainerView::playAppearAnimation()
{
    auto& box = *fromClipboardButton;
    box.setAlpha(0);
    box.setTransform(kit::AffineTransform::scale(0.9, 0.9));
    // Off screen the box stays transparent and scaled down, and didMoveToWindow plays the
    // animation later.
    clipboardAppearPending = !window();
    if (clipboardAppearPending)
        return;
    std::weak_ptr<kit::View> weakBox = fromClipboardButton;
    // 0.25 s after a 0.05 s delay, easing out to full alpha and normal scale; the box is held
    // weakly so the animation does not keep it.
    kit::View::animate(0.25, 0.05, kit::AnimationOptions::curveEaseOut, [weakBox] {
        if (auto shown = weakBox.lock()) {
            shown->setAlpha(1);
            shown->setTransform(kit::AffineTransform::identity());
        }
    });
}

void UploadContainerView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Rect outline = bounds();
    // Rebuilt from the bounds on every layout, so the dashed outline follows size changes with the
    // same corner radius.
    dashBorder->setPath(kit::Path::roundedRect(outline, panelCornerRadius));
    dashBorder->setFrame(outline);
}

void UploadContainerView::didMoveToWindow()
{
    kit::View::didMoveToWindow();
    // Leaving the window stops polling; coming back restarts it with a fresh check.
    if (!window()) {
        stopClipboardPolling();
        return;
    }
    startClipboardPolling();
    // The pending animation plays only if the clipboard box is in the row at that moment.
    if (clipboardAppearPending && fromClipboardButton->superviewPointer() == stack.get())
        playAppearAnimation();
}

void UploadContainerView::startClipboardPolling()
{
    // Only check mode polls; off and always never start a timer.
    if (clipboardMode != ClipboardMode::check)
        return;
    // Any earlier timer is stopped first, so repeated starts do not stack timers.
    stopClipboardPolling();
    // Seeds lastClipboardVisible with the current state, so refreshClipboardButton acts only on a
    // later change.
    lastClipboardVisible = clipboardHasUsableContent();
    if (lastClipboardVisible)
        showClipboardButton();
    else
        hideClipboardButton();
    std::weak_ptr<UploadContainerView> weakSelf = std::static_pointer_cast<UploadContainerView>(sharedView());
    // Repeats every 0.8 s and holds the panel weakly, so after the panel is released a tick does
    // nothing.
    clipboardTimer = kit::Timer::make(clipboardWatchInterval, true, [weakSelf](kit::Timer&) {
        if (auto self = weakSelf.lock())
            self->refreshClipboardButton();
    });
    kit::RunLoop::main().addTimer(clipboardTimer, kit::RunLoopMode::common);
}

void UploadContainerView::stopClipboardPolling()
{
    if (clipboardTimer)
        clipboardTimer->invalidate();
    clipboardTimer.reset();
}

void UploadContainerView::refreshClipboardButton()
{
    bool usable = clipboardHasUsableContent();
    // An unchanged state does nothing, so the box is not re-added or re-animated on every tick.
    if (usable == lastClipboardVisible)
        return;
    lastClipboardVisible = usable;
    if (usable)
        showClipboardButton();
    else
        hideClipboardButton();
}

void UploadContainerView::showClipboardButton()
{
    const auto& row = stack->arrangedSubviews();
    // A box already in the row is left alone, so it is never added twice.
    if (std::find(row.begin(), row.end(), fromClipboardButton) != row.end())
        return;
    stack->addArrangedSubview(fromClipboardButton);
    applySpacingRule();
    playAppearAnimation();
}

void UploadContainerView::hideClipboardButton()
{
    const auto& row = stack->arrangedSubviews();
    if (std::find(row.begin(), row.end(), fromClipboardButton) == row.end())
        return;
    // Taken out of the arrangement and off the view, then spacing is recomputed for the smaller
    // count: e.g. photos, files and clipboard at 0 spacing become two boxes at 24.
    stack->removeArrangedSubview(fromClipboardButton.get());
    fromClipboardButton->removeFromSuperview();
    applySpacingRule();
}

// Asks by type alone; nothing is loaded.
bool UploadContainerView::clipboardHasUsableContent() const
{
    auto& pasteboard = kit::Pasteboard::general();
    if (imagesCount() && pasteboard.hasImages())
        return true;
    for (const auto& provider : pasteboard.itemProviders()) {
        if (imagesCount() && provider->canLoadObject<kit::Image>())
            return true;
        // A movie provider counts whatever imagesCount() gives; pictures count only where it tests
        // true.
        if (provider->hasItemConformingToTypeIdentifier(kit::ContentType::movie().identifier()))
            return true;
    }
    return false;
}

} // namespace tarvel
