/*
 * Builds the navigation pieces the road's screens share: a fixed-size rounded title icon, each
 * screen's navigation item (title view, gear, back title), the look of the enclosing navigation
 * bar, and the width factor for the road's column.
 */
#include "src/ui/RoadNavigation.h"

#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/NavigationController.h"

namespace tarvel {

std::shared_ptr<kit::ImageView> makeTitleIcon()
{
    auto icon = kit::makeView<kit::ImageView>(kit::AssetCatalog::image("iconSmall"));
    icon->setContentMode(kit::ContentMode::scaleAspectFit);
    icon->setClipsToBounds(true);
    icon->setCornerRadius(8);
    // Switched off so the two size constraints below decide the icon's size rather than its frame.
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    kit::LayoutConstraint::activate({
        icon->widthAnchor().constraintEqualToConstant(32),
        icon->heightAnchor().constraintEqualToConstant(32),
    });
    return icon;
}

void setUpRoadNavigation(kit::ViewController& screen, std::shared_ptr<kit::View> titleView,
                         std::function<void()> settingsTapped)
{
    screen.navigationItem().setTitleView(std::move(titleView));
    auto gear = kit::BarButtonItem::withImage(kit::symbolImage("gear"), kit::BarButtonItem::Style::plain,
                                              [settingsTapped = std::move(settingsTapped)](kit::BarButtonItem&) {
                                                  settingsTapped();
                                              });
    // The label colour: white on the dark look, and readable on the light one's pale bar.
    gear->tintColor = kit::Color::label();
    screen.navigationItem().setRightBarButtonItem(gear);
    screen.navigationItem().setBackButtonTitle("Back");

    // The item settings above hold even off a navigation stack. The bar look below is only set
    // when there is a controller, and because the bar belongs to that controller, the look applies
    // to every screen it shows.
    auto* navigation = screen.navigationController();
    if (!navigation)
        return;
    auto& bar = navigation->navigationBar();
    bar.setTintColor(kit::Color::label()); // "Back", like the gear
    // Both appearances are clear; the standard one colours the ordinary title and the scroll-edge
    // one the large title.
    kit::NavigationBarAppearance standard;
    standard.backgroundColor = kit::Color::clear();
    standard.titleTextAttributes.foregroundColor = kit::Color::label();
    kit::NavigationBarAppearance scrollEdge;
    scrollEdge.backgroundColor = kit::Color::clear();
    scrollEdge.largeTitleTextAttributes.foregroundColor = kit::Color::label();
    bar.setStandardAppearance(standard);
    bar.setScrollEdgeAppearance(scrollEdge);
}

double roadColumnWidthFactor()
{
    // For a 390-point-wide phone this gives a 351-point column; a 1024-point screen elsewhere gets
    // a 665.6-point one.
    return kit::DeviceProfile::current().idiom == kit::UserInterfaceIdiom::phone ? 0.9 : 0.65;
}

} // namespace tarvel
