/*
 * Drives the appearance list, a single section whose three rows map row index to the integer
 * stored under DefaultsKeys::userInterfaceStyle. Selecting a row writes that index, applies the
 * matching window style through StoredAppearance, and reloads the table so the checkmark moves.
 * Cells read the stored value back every time they are made. viewDidLoad must run before any table
 * callback, since it builds the table and registers this controller as its data source and
 * delegate.
 */
#include "src/settings/AppearanceSettingsViewController.h"

#include "kit/foundation/UserDefaults.h"
#include "src/settings/SettingsList.h"
#include "src/settings/StoredAppearance.h"
#include "src/ui/DefaultsKeys.h"

namespace tarvel {

namespace {

constexpr double rowHeight = 50;
constexpr double titleInset = 16;

} // namespace

AppearanceSettingsViewController::AppearanceSettingsViewController() : tableView(kit::makeView<kit::TableView>()) {}

void AppearanceSettingsViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    configureAppearanceTable();
    // The close button's closure holds only a weak pointer, so it does not keep this controller
    // alive, and a tap after the controller is gone does nothing.
    std::weak_ptr<AppearanceSettingsViewController> weakSelf =
        std::static_pointer_cast<AppearanceSettingsViewController>(sharedController());
    configureListNavigation(*this, "Appearance", [weakSelf] {
        if (auto self = weakSelf.lock())
            self->dismissVC();
    });
}

void AppearanceSettingsViewController::dismissVC() { dismiss(true); }

void AppearanceSettingsViewController::configureAppearanceTable()
{
    // addListTable takes weak pointers, so handing it the controller's own shared pointer as data
    // source and delegate creates no ownership cycle; the table it returns replaces the one made
    // in the constructor.
    auto self = std::static_pointer_cast<AppearanceSettingsViewController>(sharedController());
    tableView = addListTable(*this, self, self);
    tableView->setSectionHeaderHeight(headerHeight);
    tableView->setSectionFooterHeight(footerHeight);
}

void AppearanceSettingsViewController::selectAppearance(kit::TableView& table, kit::IndexPath indexPath)
{
    table.deselectRowAt(indexPath, true);
    // The row index is the stored value: tapping row 2 stores 2, which
    // interfaceStyleForStoredValue maps to dark.
    kit::UserDefaults::standard().set(std::int64_t{indexPath.row}, DefaultsKeys::userInterfaceStyle);
    if (auto style = interfaceStyleForStoredValue(indexPath.row))
        setWindowStyle(*this, *style);
    // Reloading rebuilds every cell, and each cell rereads the stored value, so the checkmark
    // moves to the chosen row.
    table.reloadData();
}

int AppearanceSettingsViewController::numberOfSectionsInTableView(kit::TableView&) { return 1; }

int AppearanceSettingsViewController::tableViewNumberOfRowsInSection(kit::TableView&, int section)
{
    // A section outside buttonTitles gets zero rows rather than failing; the one section of three
    // titles gives 3.
    return size_t(section) < buttonTitles.size() ? int(buttonTitles[size_t(section)].size()) : 0;
}

std::shared_ptr<kit::TableViewCell> AppearanceSettingsViewController::tableViewCellForRowAt(kit::TableView&,
                                                                                           kit::IndexPath indexPath)
{
    auto cell = kit::makeView<kit::TableViewCell>();
    cell->contentView().setBackgroundColor(kit::Color::clear());
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::defaultStyle);

    auto title = makeRowTitle(buttonTitles.at(size_t(indexPath.section)).at(size_t(indexPath.row)), kit::Color::label());
    cell->contentView().addSubview(title);
    kit::LayoutConstraint::activate({
        title->leadingAnchor().constraintEqualTo(cell->leadingAnchor(), titleInset),
        title->trailingAnchor().constraintEqualTo(cell->trailingAnchor(), -titleInset),
        title->topAnchor().constraintEqualTo(cell->topAnchor()),
        title->bottomAnchor().constraintEqualTo(cell->bottomAnchor()),
    });

    // The stored integer is compared with this row's index, so exactly one row is checked when the
    // stored value is 0, 1 or 2, and none for any other value.
    bool stored = kit::UserDefaults::standard().integerForKey(DefaultsKeys::userInterfaceStyle) == indexPath.row;
    cell->setAccessoryType(stored ? kit::TableViewCell::AccessoryType::checkmark
                                  : kit::TableViewCell::AccessoryType::none);
    return cell;
}

void AppearanceSettingsViewController::tableViewDidSelectRowAt(kit::TableView& table, kit::IndexPath indexPath)
{
    selectAppearance(table, indexPath);
}

std::optional<double> AppearanceSettingsViewController::tableViewHeightForRowAt(kit::TableView&, kit::IndexPath)
{
    return rowHeight;
}

std::optional<double> AppearanceSettingsViewController::tableViewHeightForHeaderInSection(kit::TableView&, int)
{
    return headerHeight;
}

std::optional<std::string> AppearanceSettingsViewController::tableViewTitleForHeaderInSection(kit::TableView&,
                                                                                             int section)
{
    // A section past the end of sectionTitles gets an empty title, the same as the single section
    // defined here.
    return size_t(section) < sectionTitles.size() ? sectionTitles[size_t(section)] : std::string();
}

std::optional<double> AppearanceSettingsViewController::tableViewHeightForFooterInSection(kit::TableView&, int)
{
    return footerHeight;
}

std::optional<double> AppearanceSettingsViewController::tableViewEstimatedHeightForFooterInSection(kit::TableView&,
                                                                                                  int)
{
    return footerHeight;
}

} // namespace tarvel
