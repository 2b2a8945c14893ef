#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvel {

// What one title of the settings list shows and does, made fresh each time it is asked for.
struct SettingsRow {
    kit::Image icon; // possibly empty
    kit::Color tileColor;
    std::string title;
    std::function<void()> action; // holds the screen
};

// The settings list: contact, rating, sharing, the developer's profile, privacy and terms, and the
// maker's other applications, each row a coloured icon tile and a title. It is the data source and
// delegate of its own table. Its actions are in Actions.cpp.
class SettingsViewController : public kit::ViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate {
public:
    SettingsViewController();

    void viewDidLoad() override;
    virtual void dismissVC();
    virtual SettingsRow makeSettingsRow(const std::string& title);

    // Actions.cpp
    virtual void rateApp();
    virtual void shareApp();
    virtual void privacy();
    virtual void terms();

    int numberOfSectionsInTableView(kit::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAt(kit::TableView& tableView,
                                                              kit::IndexPath indexPath) override;
    std::optional<double> tableViewHeightForRowAt(kit::TableView& tableView, kit::IndexPath indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::View> tableViewViewForFooterInSection(kit::TableView& tableView, int section) override;
    void tableViewDidSelectRowAt(kit::TableView& tableView, kit::IndexPath indexPath) override;

    std::shared_ptr<kit::TableView> tableView;
    std::string appID;
    std::vector<std::vector<std::string>> buttonTitles;

private:
    void setUpNavigation();
    void configureSettingsTable();
};

} // namespace tarvel
