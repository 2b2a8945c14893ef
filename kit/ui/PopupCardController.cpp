/*
 * Builds a modal popup card from a template and handles its closing. make() creates the image view
 * and buttons up front and sets cross-dissolve, over-full-screen presentation. loadView() makes
 * the dimmed backdrop that reports taps outside the card. viewDidLoad() then lays out the card as
 * a vertical stack of image, labels and buttons, adding the optional close button and grabber on
 * top. presentOver() shows the card modally, and close() dismisses it once, guarded by closing_,
 * which isShown() also reads.
 */
#include "kit/ui/PopupCardController.h"

#include "kit/graphics/SymbolImage.h"
#include "kit/ui/Button.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/StackView.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double cardCornerRadius = 28;
constexpr double cardPadding = 24;
constexpr double cardMaximumWidth = 420;
constexpr double buttonHeight = 52;
constexpr double defaultImageSide = 160;

// The dimmed backdrop of the card; a touch that ends on it (not on the card) counts as a tap outside.
class PopupBackdropView : public View {
public:
    std::function<void()> tappedOutside;

    void touchesBegan(const TouchSet&, const Event*) override {}
    void touchesMoved(const TouchSet&, const Event*) override {}
    // Only a touch end calls back. Began, moved and cancelled touches are swallowed, so a
    // cancelled touch never closes the card.
    void touchesEnded(const TouchSet&, const Event*) override
    {
        if (tappedOutside)
            tappedOutside();
    }
    void touchesCancelled(const TouchSet&, const Event*) override {}
    std::string typeName() const override { return "PopupBackdropView"; }
};

std::shared_ptr<Label> makeLabel(Font font, Color color)
{
    auto label = makeView<Label>();
    label->setFont(std::move(font));
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::center);
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<Button> makeCardButton(const std::string& title)
{
    auto button = makeView<Button>();
    button->setTitle(title);
    button->setTitleFont(Font::systemFont(17, FontWeight::semibold));
    // Half the height rounds the ends fully: 52 points tall gives a radius of 26.
    button->setCornerRadius(buttonHeight / 2);
    button->heightAnchor().constraintEqualToConstant(buttonHeight)->setActive(true);
    return button;
}

} // namespace

PopupCardController::PopupCardController() = default;

std::shared_ptr<PopupCardController> PopupCardController::make(PopupCardTemplate content)
{
    auto card = std::make_shared<PopupCardController>();
    card->content_ = std::move(content);
    card->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    card->modalTransitionStyle = ModalTransitionStyle::crossDissolve;
    // The parts exist before the card is shown, so its owner can style them first.
    card->imageView_ = makeView<ImageView>(card->content_.image);
    card->primaryButton_ = makeCardButton(card->content_.primaryButtonTitle);
    if (card->content_.secondaryButtonTitle)
        card->secondaryButton_ = makeCardButton(*card->content_.secondaryButtonTitle);
    // These are only the resting colors; the owner can recolor the returned buttons before the
    // card is shown.
    setDefaultColoring(*card->primaryButton_, Color::white(), Color::systemBlue());
    if (card->secondaryButton_)
        setDefaultColoring(*card->secondaryButton_, Color::systemBlue(), Color::clear());
    auto& image = *card->imageView_;
    image.setContentMode(ContentMode::scaleAspectFit);
    image.setTranslatesAutoresizingMaskIntoConstraints(false);
    // The image gets a fixed 160 by 160 box, and aspect-fit scales it inside that box without
    // distortion.
    LayoutConstraint::activate({image.widthAnchor().constraintEqualToConstant(defaultImageSide),
                                image.heightAnchor().constraintEqualToConstant(defaultImageSide)});
    return card;
}

void PopupCardController::setDefaultColoring(Button& button, Color content, Color background)
{
    button.setTitleColor(content);
    button.setTintColor(content);
    button.setBackgroundColor(background);
}

void PopupCardController::loadView()
{
    auto backdrop = makeView<PopupBackdropView>();
    backdrop->setBackgroundColor(Color::black().withAlphaComponent(0.4));
    // The callback captures the controller weakly, so the backdrop does not keep it alive; once
    // the controller is gone, a tap does nothing.
    std::weak_ptr<Responder> weakSelf = weak_from_this();
    backdrop->tappedOutside = [weakSelf] {
        if (auto self = std::static_pointer_cast<PopupCardController>(weakSelf.lock()))
            self->backgroundTapped();
    };
    setView(backdrop);
}

void PopupCardController::viewDidLoad()
{
    // buildCard needs the backdrop from loadView. The close button and grabber come after it
    // because they attach to card_.
    ViewController::viewDidLoad();
    buildCard();
    if (showsCloseButton)
        addCloseButton();
    if (showsHomeIndicator)
        addHomeIndicator();
}

void PopupCardController::buildCard()
{
    card_ = makeView<View>();
    card_->setBackgroundColor(Color::secondarySystemBackground());
    card_->setCornerRadius(cardCornerRadius);
    card_->setShadowColor(Color::black());
    card_->setShadowOpacity(0.2);
    card_->setShadowRadius(24);
    card_->setShadowOffset({0, 8});
    card_->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(card_);

    titleLabel_ = makeLabel(Font::systemFont(24, FontWeight::bold), Color::label());
    titleLabel_->setText(content_.title);
    messageLabel_ = makeLabel(Font::systemFont(16), Color::secondaryLabel());
    messageLabel_->setText(content_.message);

    std::vector<std::shared_ptr<View>> parts{imageView_, titleLabel_, messageLabel_, primaryButton_};
    if (secondaryButton_)
        parts.push_back(secondaryButton_);
    auto stack = makeView<StackView>(parts);
    stack->setAxis(LayoutAxis::vertical);
    stack->setSpacing(14);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    card_->addSubview(stack);
    // The image keeps its own size in the middle; the texts and buttons take the card's width.
    stack->setAlignment(StackView::Alignment::center);
    // Each part except the image is pinned to the stack's width, overriding the natural width that
    // center alignment would give it.
    for (const auto& wide : parts) {
        if (wide != imageView_)
            wide->widthAnchor().constraintEqualTo(stack->widthAnchor())->setActive(true);
    }

    primaryButton_->addTarget(this, &PopupCardController::primaryTapped, ControlEvent::touchUpInside);
    if (secondaryButton_)
        secondaryButton_->addTarget(this, &PopupCardController::secondaryTapped, ControlEvent::touchUpInside);

    auto& root = *view();
    auto& safeArea = root.safeAreaLayoutGuide();
    // The card is 32 points narrower than the screen, at high rather than required priority, so
    // the required 420 cap wins on wide screens. A 390-wide screen gives a 358-wide card; a
    // 1024-wide screen gives 420.
    auto narrow = card_->widthAnchor().constraintEqualTo(root.widthAnchor(), 1, -32);
    narrow->setPriority(LayoutPriority::defaultHigh);
    // The card is centered on the safe area but kept at least 16 below its top. The stack sits 32
    // from the card's top and 24 from its bottom and sides.
    LayoutConstraint::activate({
        card_->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        card_->centerYAnchor().constraintEqualTo(safeArea.centerYAnchor()),
        card_->widthAnchor().constraintLessThanOrEqualToConstant(cardMaximumWidth),
        narrow,
        card_->topAnchor().constraintGreaterThanOrEqualTo(safeArea.topAnchor(), 16),
        stack->topAnchor().constraintEqualTo(card_->topAnchor(), cardPadding + 8),
        stack->bottomAnchor().constraintEqualTo(card_->bottomAnchor(), -cardPadding),
        stack->leadingAnchor().constraintEqualTo(card_->leadingAnchor(), cardPadding),
        stack->trailingAnchor().constraintEqualTo(card_->trailingAnchor(), -cardPadding),
    });
}

void PopupCardController::addCloseButton()
{
    auto close = makeView<Button>();
    close->setImage(symbolImage("xmark", SymbolConfiguration{14, FontWeight::bold}));
    close->setTintColor(Color::secondaryLabel());
    close->setBackgroundColor(Color::systemFill());
    // A radius of 15 on a 30-point square makes the close button a circle.
    close->setCornerRadius(15);
    close->setTranslatesAutoresizingMaskIntoConstraints(false);
    card_->addSubview(close);
    LayoutConstraint::activate({
        close->widthAnchor().constraintEqualToConstant(30),
        close->heightAnchor().constraintEqualToConstant(30),
        close->topAnchor().constraintEqualTo(card_->topAnchor(), 14),
        close->trailingAnchor().constraintEqualTo(card_->trailingAnchor(), -14),
    });
    // The same weak capture as the backdrop, so the button's action does not keep the controller
    // alive.
    std::weak_ptr<Responder> weakSelf = weak_from_this();
    close->addAction(
        [weakSelf](Control&) {
            if (auto self = std::static_pointer_cast<PopupCardController>(weakSelf.lock()))
                self->close();
        },
        ControlEvent::touchUpInside);
}

void PopupCardController::addHomeIndicator()
{
    auto grabber = makeView<View>();
    grabber->setBackgroundColor(Color::tertiaryLabel());
    // A radius of 2.5 is half the 5-point height, rounding the grabber's ends fully.
    grabber->setCornerRadius(2.5);
    grabber->setTranslatesAutoresizingMaskIntoConstraints(false);
    card_->addSubview(grabber);
    LayoutConstraint::activate({
        grabber->widthAnchor().constraintEqualToConstant(36),
        grabber->heightAnchor().constraintEqualToConstant(5),
        grabber->topAnchor().constraintEqualTo(card_->topAnchor(), 8),
        grabber->centerXAnchor().constraintEqualTo(card_->centerXAnchor()),
    });
}

void PopupCardController::presentOver(ViewController& screen, PopupCardHaptic haptic)
{
    // Only the success haptic plays a light impact before presenting; none presents silently.
    if (haptic == PopupCardHaptic::success)
        ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style::light).impactOccurred();
    screen.present(sharedController(), true);
}

void PopupCardController::close(std::function<void()> completion)
{
    // Ignores a second close while one is in progress, and a close on a card that is not
    // presented. In both cases the completion is dropped.
    if (closing_ || !presentingViewController())
        return;
    closing_ = true;
    dismiss(true, std::move(completion));
}

bool PopupCardController::isShown() const
{
    // Turns false as soon as close() starts, even while the dismissal animation is still running.
    return !closing_ && presentingViewController() != nullptr;
}

void PopupCardController::backgroundTapped()
{
    // With dismissesOnTapOutside off, a tap outside the card is ignored.
    if (dismissesOnTapOutside)
        close();
}

void PopupCardController::primaryTapped()
{
    // Holds a shared reference for the duration of the action, so an action that closes the card
    // and drops the last outside owner does not destroy the controller while this member function
    // is still running.
    auto keepAlive = sharedController();
    if (primaryAction_)
        primaryAction_();
}

void PopupCardController::secondaryTapped()
{
    auto keepAlive = sharedController();
    if (secondaryAction_)
        secondaryAction_();
}

} // namespace kit
