#pragma once

#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvel {

// The list of the three looks, "Automatic", "Light Mode" and "Dark Mode": a row's index is the value it
// stores under "userInterfaceStyle", and the stored one carries the checkmark. It is the data source and
// delegate of its own table.
class AppearanceSettingsViewController : public kit::ViewController,
                                         public kit::TableViewDataSource,
                                         public kit::TableViewDelegate {
public:
    AppearanceSettingsViewController();

    void viewDidLoad() override;
    virtual void dismissVC();
    virtual void configureAppearanceTable();
    virtual void selectAppearance(kit::TableView& tableView, kit::IndexPath indexPath);

    int numberOfSectionsInTableView(kit::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAt(kit::TableView& tableView,
                                                              kit::IndexPath indexPath) override;
    void tableViewDidSelectRowAt(kit::TableView& tableView, kit::IndexPath indexPath) override;
    std::optional<double> tableViewHeightForRowAt(kit::TableView& tableView, kit::IndexPath indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(kit::TableView& tableView, int section) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(kit::TableView& tableView, int section) override;
    std::optional<double> tableViewHeightForFooterInSection(kit::TableView& tableView, int section) override;
    std::optional<double> tableViewEstimatedHeightForFooterInSection(kit::TableView& tableView, int section) override;

    std::vector<std::string> sectionTitles{""};
    std::vector<std::vector<std::string>> buttonTitles{{"Automatic", "Light Mode", "Dark Mode"}};
    std::shared_ptr<kit::TableView> tableView;
    double headerHeight = 32;
    double footerHeight = 50;
};

} // namespace tarvel
