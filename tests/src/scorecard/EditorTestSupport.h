#pragma once

#include "kit/testing/Harness.h"
#include "kit/ui/Application.h"
#include "kit/ui/TextField.h"
#include "src/app/AppDelegate.h"
#include "src/scorecard/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvel::testing {

// An editor on its own in a key window of the profile, after the launch's defaults are registered.
struct EditorOnScreen {
    explicit EditorOnScreen(kit::Harness& harness)
    {
        AppDelegate().didFinishLaunching(kit::Application::shared(), {});
        editor = std::make_shared<ViewController>();
        window = harness.makeWindow(editor);
        harness.runPending();
        window->layoutWindow();
    }

    std::vector<std::shared_ptr<kit::TextField>> cells(const std::shared_ptr<kit::StackView>& row) const
    {
        std::vector<std::shared_ptr<kit::TextField>> found;
        for (const auto& view : row->arrangedSubviews())
            found.push_back(std::dynamic_pointer_cast<kit::TextField>(view));
        return found;
    }

    std::shared_ptr<ViewController> editor;
    std::shared_ptr<kit::Window> window;
};

} // namespace tarvel::testing
