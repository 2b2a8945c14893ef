/*
 * Builds the frame shared by the settings and appearance lists. configureListNavigation titles the
 * screen, greys its background, clears the navigation bar when there is one, and adds a close
 * button that calls the given closure. addListTable adds an inset grouped table pinned under the
 * safe area and wired to the given data source and delegate. makeRowTitle makes the title each row
 * shows. addListTable dereferences the screen's view, so it must run once that view exists, as
 * both callers do from viewDidLoad.
 */
#include "src/settings/SettingsList.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

namespace tarvel {

namespace {

constexpr double sideInset = 8;
constexpr double widestTable = 650;

} // namespace

void configureListNavigation(kit::ViewController& screen, const std::string& title, std::function<void()> close)
{
    screen.navigationItem().setTitle(title);
    screen.view()->setBackgroundColor(kit::Color::systemGray6());
    // A screen shown outside a navigation controller keeps its bar as it is; both the standard and
    // scroll-edge appearances are set so the bar stays clear whether or not content scrolls
    // beneath it.
    if (auto* navigation = screen.navigationController()) {
        kit::NavigationBarAppearance clear;
        clear.backgroundColor = kit::Color::clear();
        navigation->navigationBar().setStandardAppearance(clear);
        navigation->navigationBar().setScrollEdgeAppearance(clear);
    }
    // The close closure is moved into the button's handler, which owns it from then on.
    screen.navigationItem().setRightBarButtonItems({kit::BarButtonItem::withSystemItem(
        kit::BarButtonItem::SystemItem::close, [close = std::move(close)](kit::BarButtonItem&) { close(); })});
}

std::shared_ptr<kit::TableView> addListTable(kit::ViewController& screen,
                                             std::weak_ptr<kit::TableViewDataSource> dataSource,
                                             std::weak_ptr<kit::TableViewDelegate> delegate)
{
    kit::View& view = *screen.view();
    auto table = kit::makeView<kit::TableView>(view.bounds(), kit::TableView::Style::insetGrouped);
    table->setDataSource(std::move(dataSource));
    table->setDelegate(std::move(delegate));
    table->setBackgroundColor(kit::Color::clear());
    // The list sits below the safe area's top already; the sheet's bottom edge must not pad it again.
    table->setContentInsetAdjustmentBehavior(kit::ScrollView::ContentInsetAdjustmentBehavior::never);
    table->setContentInset({});
    table->setTranslatesAutoresizingMaskIntoConstraints(false);
    view.addSubview(table);

    // The side constraints drop to defaultHigh so the 650-point width cap wins on wide screens: a
    // 1024-point view gets a 650-point table with 187 points on each side, while a 375-point view
    // gets a 359-point table.
    auto leading = table->leadingAnchor().constraintEqualTo(view.leadingAnchor(), sideInset);
    auto trailing = table->trailingAnchor().constraintEqualTo(view.trailingAnchor(), -sideInset);
    leading->setPriority(kit::LayoutPriority::defaultHigh);
    trailing->setPriority(kit::LayoutPriority::defaultHigh);
    kit::LayoutConstraint::activate({
        table->bottomAnchor().constraintEqualTo(view.bottomAnchor()),
        table->topAnchor().constraintEqualTo(view.safeAreaLayoutGuide().topAnchor()),
        table->centerXAnchor().constraintEqualTo(view.centerXAnchor()),
        leading,
        trailing,
        table->widthAnchor().constraintLessThanOrEqualToConstant(widestTable),
    });
    return table;
}

std::shared_ptr<kit::Button> makeRowTitle(const std::string& title, kit::Color color)
{
    auto button = kit::makeView<kit::Button>();
    button->setTitle(title);
    button->setTitleFont(kit::Font::systemFont(17));
    button->setTitleColor(color);
    button->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::left);
    button->setBackgroundColor(kit::Color::clear());
    button->setUserInteractionEnabled(false);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

} // namespace tarvel
