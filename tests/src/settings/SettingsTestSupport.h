#pragma once

#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "src/settings/SettingsViewController.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <memory>

namespace tarvel::testing {

// Taps the gear of `screen`, the top of its navigation stack, and gives what came up over it; null when
// the screen has no gear or no navigation controller came up.
inline kit::NavigationController* tapGear(kit::Harness& harness, kit::ViewController& screen)
{
    auto item = screen.navigationItem().rightBarButtonItem();
    auto* navigation = screen.navigationController();
    kit::View* gear = navigation && item ? navigation->navigationBar().viewForItem(*item) : nullptr;
    if (!gear)
        return nullptr;
    harness.tap(*gear);
    harness.advance(1);
    return dynamic_cast<kit::NavigationController*>(harness.topViewController());
}

// The settings list at the root of `sheet`, if that is what it shows.
inline SettingsViewController* settingsIn(kit::NavigationController* sheet)
{
    return sheet ? dynamic_cast<SettingsViewController*>(sheet->topViewController()) : nullptr;
}

// Tarvel launched on the editor, with the settings list opened from its gear.
struct OpenedSettings {
    explicit OpenedSettings(kit::Harness& harness)
        : app(harness), sheet(tapGear(harness, *app.editor)), settings(settingsIn(sheet))
    {
    }

    kit::TableViewCell& row(int section, int row) const { return *settings->tableView->cellForRowAt({section, row}); }
    void tapRow(int section, int row) const
    {
        app.harness.tap(this->row(section, row));
        app.harness.advance(1);
    }

    LaunchedEditor app;
    kit::NavigationController* sheet = nullptr;
    SettingsViewController* settings = nullptr;
};

} // namespace tarvel::testing
