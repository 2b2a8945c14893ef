/*
 * Declares a table view whose controls take touches at once; it reuses the table view's
 * constructors and reports its own type name.
 */
#pragma once

#include "kit/ui/TableView.h"
#include "src/ui/ImmediateTouchContainer.h"

namespace tarvel {

class CustomTableView : public ImmediateTouchContainer<kit::TableView> {
public:
    using ImmediateTouchContainer::ImmediateTouchContainer;

    std::string typeName() const override { return "CustomTableView"; }
};

} // namespace tarvel
