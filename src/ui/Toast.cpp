/*
 * Shows a short-lived banner on the key window. makeToastViews builds the toast and its subviews
 * from a ToastContent, and placeToastContent lays them out. showToast then pins the toast's top to
 * the window's top with a single constraint and animates its constant from hidden to resting.
 * hideToast animates that same constraint to the leaving offset and then removes the toast. It
 * does so when the display time runs out, and after a tap once dismissToast has found the
 * constraint again among the window's constraints.
 */
#include "src/ui/Toast.h"

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr double slideDuration = 0.375;
// Offsets from the window's top edge: hiddenTop is where the toast starts, leavingTop is where it
// goes on the way out, and restingTopAtLeast is the lowest resting offset.
constexpr double hiddenTop = -100;
constexpr double leavingTop = -56;
constexpr double restingTopAtLeast = 56;

struct ToastViews {
    std::shared_ptr<kit::View> toast;
    std::shared_ptr<kit::ImageView> icon;
    std::shared_ptr<kit::Label> title;
    std::shared_ptr<kit::Label> subtitle;
    std::shared_ptr<kit::Button> tapButton;
};

kit::Image iconImage(const ToastContent& content)
{
    // No name gives the empty image; the icon view is then hidden and the title leads from the
    // toast's edge instead.
    if (content.iconName.empty())
        return {};
    if (content.iconSource == ToastIconSource::systemSymbol)
        return kit::symbolImage(content.iconName, {}, kit::Screen::main().scale());
    return kit::AssetCatalog::image(content.iconName, kit::Screen::main().scale());
}

std::shared_ptr<kit::Label> makeToastLabel(const std::string& text, kit::Font font, kit::Color color)
{
    auto label = kit::makeView<kit::Label>(text);
    label->setNumberOfLines(1);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(kit::TextAlignment::center);
    // Required horizontal compression resistance keeps the single line at its full text width
    // rather than letting layout squeeze it.
    label->setContentCompressionResistancePriority(kit::LayoutPriority::required, kit::LayoutAxis::horizontal);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

ToastViews makeToastViews(const ToastContent& content)
{
    ToastViews views;
    views.toast = kit::makeView<kit::View>();
    auto& toast = *views.toast;
    toast.setBackgroundColor(kit::Color::white());
    toast.setShadowColor(kit::Color::black());
    toast.setShadowOpacity(0.2);
    toast.setShadowOffset({0, 5});
    toast.setShadowRadius(10);
    toast.setContentCompressionResistancePriority(kit::LayoutPriority::required, kit::LayoutAxis::horizontal);
    toast.setTranslatesAutoresizingMaskIntoConstraints(false);

    views.icon = kit::makeView<kit::ImageView>(iconImage(content));
    views.icon->setContentMode(kit::ContentMode::scaleAspectFit);
    views.icon->setTintColor(content.iconTint);
    views.icon->setHidden(content.iconName.empty());
    views.icon->setTranslatesAutoresizingMaskIntoConstraints(false);

    views.title = makeToastLabel(content.title, kit::Font::boldSystemFont(14.5), kit::Color::black());
    views.subtitle = makeToastLabel(content.subtitle, kit::Font::systemFont(12, kit::FontWeight::semibold),
                                    kit::Color::systemGray().withAlphaComponent(0.9));

    views.tapButton = kit::makeView<kit::Button>();
    views.tapButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The tap button covers the whole toast, so a tap anywhere on it reaches dismissToast with
    // this button as sender.
    views.tapButton->addAction(
        [](kit::Control& sender) {
            if (auto* button = dynamic_cast<kit::Button*>(&sender))
                dismissToast(*button);
        },
        kit::ControlEvent::touchUpInside);
    // A toast that is not interactive still has the button, but the button takes no touches, so
    // the toast leaves only when its time runs out.
    views.tapButton->setUserInteractionEnabled(content.interactive);

    toast.addSubview(views.icon);
    toast.addSubview(views.title);
    toast.addSubview(views.subtitle);
    toast.addSubview(views.tapButton);
    return views;
}

void placeToastContent(const ToastViews& views, const ToastContent& content)
{
    auto& toast = *views.toast;
    auto& icon = *views.icon;
    auto& title = *views.title;
    auto& sub = *views.subtitle;
    auto& tap = *views.tapButton;

    // The icon sits 22 points in, and the title starts 16 after it, or 26 from the edge without an
    // icon. A 28-point icon therefore puts the title 66 points in.
    if (content.iconName.empty())
        title.leadingAnchor().constraintEqualTo(toast.leadingAnchor(), 26)->setActive(true);
    else
        title.leadingAnchor().constraintEqualTo(icon.trailingAnchor(), 16)->setActive(true);

    // Without a subtitle the title is centred and the height rests on the 57-point minimum. With
    // one, the height follows the text: 12 above the title, 2 between the lines and 12 below the
    // subtitle.
    if (content.subtitle.empty()) {
        title.centerYAnchor().constraintEqualTo(toast.centerYAnchor())->setActive(true);
    } else {
        kit::LayoutConstraint::activate({
            title.topAnchor().constraintEqualTo(toast.topAnchor(), 12),
            sub.topAnchor().constraintEqualTo(title.bottomAnchor(), 2),
            toast.bottomAnchor().constraintEqualTo(sub.bottomAnchor(), 12),
        });
    }

    kit::LayoutConstraint::activate({
        toast.heightAnchor().constraintGreaterThanOrEqualToConstant(57),
        icon.leadingAnchor().constraintEqualTo(toast.leadingAnchor(), 22),
        icon.centerYAnchor().constraintEqualTo(toast.centerYAnchor()),
        icon.widthAnchor().constraintEqualToConstant(content.iconSize),
        icon.heightAnchor().constraintEqualToConstant(content.iconSize),
        title.trailingAnchor().constraintLessThanOrEqualTo(toast.trailingAnchor(), -26),
        sub.centerXAnchor().constraintEqualTo(title.centerXAnchor()),
        sub.trailingAnchor().constraintLessThanOrEqualTo(toast.trailingAnchor(), -26),
        tap.leadingAnchor().constraintEqualTo(toast.leadingAnchor()),
        tap.trailingAnchor().constraintEqualTo(toast.trailingAnchor()),
        tap.topAnchor().constraintEqualTo(toast.topAnchor()),
        tap.bottomAnchor().constraintEqualTo(toast.bottomAnchor()),
    });
}

bool placesTopOf(const kit::LayoutConstraint& constraint, const kit::View& toast)
{
    // The toast may be on either side of the constraint, so both items are checked against the top
    // attribute.
    return (constraint.firstItem() == &toast && constraint.firstAttribute() == kit::LayoutAttribute::top) ||
           (constraint.secondItem() == &toast && constraint.secondAttribute() == kit::LayoutAttribute::top);
}

} // namespace

void showToast(kit::ViewController&, const ToastContent& content)
{
    kit::Window* window = kit::Application::shared().keyWindow();
    if (!window)
        return;
    ToastViews views = makeToastViews(content);
    std::shared_ptr<kit::View> toast = views.toast;
    window->addSubview(toast);
    placeToastContent(views, content);

    double safeTop = window->safeAreaInsets().top;
    // The one constraint that the slide-in and every slide-out change; its constant is the toast's
    // offset below the window's top.
    auto top = toast->topAnchor().constraintEqualTo(window->topAnchor(), hiddenTop);
    kit::LayoutConstraint::activate({top, toast->centerXAnchor().constraintEqualTo(window->centerXAnchor())});
    // Laid out at the hidden offset first, so the slide starts from above the window rather than
    // from an unplaced frame.
    window->layoutIfNeeded();

    std::shared_ptr<kit::Window> sharedWindow = window->sharedWindow();
    kit::View::animate(slideDuration, [top, safeTop, sharedWindow] {
        // The larger of the safe area's top inset and 56: an inset of 47 gives 56, and an inset of
        // 59 gives 59.
        top->setConstant(std::max(safeTop, restingTopAtLeast));
        sharedWindow->layoutIfNeeded();
    });
    // The delay counts from the start of the slide-in, so the 0.375-second slide is part of
    // displayDuration.
    kit::MainQueue::asyncAfter(content.displayDuration, [toast, top] { hideToast(toast, top); });

    toast->layoutIfNeeded();
    // Half the laid-out height rounds the ends into a capsule; with the 57-point minimum the
    // radius is at least 28.5.
    toast->setCornerRadius(toast->bounds().height() / 2);
}

void showMessageToast(kit::ViewController& screen, const std::string& title)
{
    // Every other field keeps its default: no subtitle or icon, three seconds, and dismissed by a
    // tap.
    showToast(screen, {.title = title});
}

void hideToast(const std::shared_ptr<kit::View>& toast, const std::shared_ptr<kit::LayoutConstraint>& topConstraint)
{
    kit::View::animate(
        slideDuration,
        [toast, topConstraint] {
            topConstraint->setConstant(leavingTop);
            if (auto superview = toast->superview())
                superview->layoutIfNeeded();
        },
        [toast](bool) { toast->removeFromSuperview(); });
}

void dismissToast(kit::Button& sender)
{
    // As showToast arranged it, the sender's superview is the toast and the toast's superview is
    // the window; if either is missing, nothing happens.
    auto toast = sender.superview();
    if (!toast)
        return;
    auto window = toast->superview();
    if (!window)
        return;
    // The first window constraint that touches the toast's top is taken as the one showToast made;
    // if none matches, the toast stays until its timer hides it.
    for (const auto& constraint : window->constraints()) {
        if (placesTopOf(*constraint, *toast)) {
            hideToast(toast, constraint);
            return;
        }
    }
}

} // namespace tarvel
