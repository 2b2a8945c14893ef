#pragma once

#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "src/settings/SettingsViewController.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <memory>

namespace tarvel::testing {

// Tarvel launched on the editor, with the settings list opened from its gear.
struct OpenedSettings {
    explicit OpenedSettings(kit::Harness& harness) : app(harness)
    {
        auto& item = *app.editor->navigationItem().rightBarButtonItem();
        auto* navigation = app.editor->navigationController();
        kit::View* gear = navigation ? navigation->navigationBar().viewForItem(item) : nullptr;
        if (!gear)
            return;
        harness.tap(*gear);
        harness.advance(1);
        sheet = dynamic_cast<kit::NavigationController*>(harness.topViewController());
        settings = sheet ? dynamic_cast<SettingsViewController*>(sheet->topViewController()) : nullptr;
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
