/*
 * Helpers for tests that drive the scorecard editor inside the harness. editorOf finds the editor
 * controller in a window, either as the window's root or as the first matching child of that root.
 * LaunchedEditor registers the manifest, launches the app, lets half a second of harness time
 * pass, and then keeps the window and the editor for the test. Its cell helpers read a stack-view
 * row's arranged subviews by position; in the tests, position 0 holds the row's label and the hole
 * cells follow it.
 */
#pragma once

#include "kit/testing/Harness.h"
#include "kit/ui/TextField.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"
#include "src/scorecard/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvel::testing {

// The scorecard editor of a window: its root, or the root of the navigation stack there.
inline std::shared_ptr<ViewController> editorOf(kit::Window& window)
{
    auto root = window.rootViewController();
    if (auto editor = std::dynamic_pointer_cast<ViewController>(root))
        return editor;
    // A null root gives an empty list, so the loop is skipped and nullptr comes back; only the
    // first child of the editor type is returned.
    for (const auto& child : root ? root->children() : std::vector<std::shared_ptr<kit::ViewController>>{}) {
        if (auto editor = std::dynamic_pointer_cast<ViewController>(child))
            return editor;
    }
    return nullptr;
}

// Tarvel launched in the harness, showing the scorecard editor with its cells built.
struct LaunchedEditor {
    explicit LaunchedEditor(kit::Harness& harness) : harness(harness)
    {
        registerApplicationManifest();
        harness.launch([] { return std::make_shared<AppDelegate>(); });
        // Half a second lets the launch finish building the editor before the constructor looks
        // for it.
        harness.advance(0.5);
        window = harness.window();
        // A launch that made no window leaves both window and editor null.
        editor = window ? editorOf(*window) : nullptr;
    }

    std::vector<std::shared_ptr<kit::TextField>> cells(const std::shared_ptr<kit::StackView>& row) const
    {
        std::vector<std::shared_ptr<kit::TextField>> found;
        for (const auto& view : row->arrangedSubviews())
            found.push_back(std::dynamic_pointer_cast<kit::TextField>(view));
        return found;
    }
    kit::TextField& cell(const std::shared_ptr<kit::StackView>& row, size_t position) const
    {
        // at throws std::out_of_range for a position past the row's last arranged subview.
        return *cells(row).at(position);
    }
    std::vector<std::string> texts(const std::shared_ptr<kit::StackView>& row) const
    {
        std::vector<std::string> found;
        for (const auto& field : cells(row))
            found.push_back(field->text());
        return found;
    }
    kit::Rect frame(kit::View& view) const { return harness.frameInWindow(view); }
    // Lets every animation and queued step run out.
    void settle() const { harness.advance(1); }

    // Held by reference, so the harness must outlive this object.
    kit::Harness& harness;
    kit::Window* window = nullptr;
    std::shared_ptr<ViewController> editor;
};

} // namespace tarvel::testing
