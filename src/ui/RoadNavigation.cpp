#include "src/ui/RoadNavigation.h"

#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/StackView.h"

namespace tarvel {

namespace {

std::shared_ptr<kit::View> makeTitleIcon()
{
    auto icon = kit::makeView<kit::ImageView>(kit::AssetCatalog::image("iconSmall"));
    icon->setContentMode(kit::ContentMode::scaleAspectFit);
    icon->setClipsToBounds(true);
    icon->setCornerRadius(8);
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    kit::LayoutConstraint::activate({
        icon->widthAnchor().constraintEqualToConstant(32),
        icon->heightAnchor().constraintEqualToConstant(32),
    });
    auto titleStack = kit::makeView<kit::StackView>(std::vector<std::shared_ptr<kit::View>>{icon});
    titleStack->setAxis(kit::LayoutAxis::horizontal);
    titleStack->setAlignment(kit::StackView::Alignment::center);
    titleStack->setSpacing(6);
    return titleStack;
}

void styleBar(kit::NavigationBar& bar)
{
    bar.setTintColor(kit::Color::white());
    kit::NavigationBarAppearance standard;
    standard.backgroundColor = kit::Color::clear();
    standard.titleTextAttributes.foregroundColor = kit::Color::label();
    kit::NavigationBarAppearance scrollEdge;
    scrollEdge.backgroundColor = kit::Color::clear();
    scrollEdge.largeTitleTextAttributes.foregroundColor = kit::Color::label();
    bar.setStandardAppearance(standard);
    bar.setScrollEdgeAppearance(scrollEdge);
}

} // namespace

void setUpRoadNavigation(kit::ViewController& screen, std::function<void()> settingsTapped)
{
    auto& item = screen.navigationItem();
    item.setTitleView(makeTitleIcon());
    auto gear = kit::BarButtonItem::withImage(kit::symbolImage("gear"), kit::BarButtonItem::Style::plain,
                                              [settingsTapped = std::move(settingsTapped)](kit::BarButtonItem&) {
                                                  settingsTapped();
                                              });
    gear->tintColor = kit::Color::white();
    item.setRightBarButtonItem(gear);
    item.setBackButtonTitle("Back");
    if (auto* navigation = screen.navigationController())
        styleBar(navigation->navigationBar());
}

} // namespace tarvel
