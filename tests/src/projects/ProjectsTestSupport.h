#pragma once

#include "kit/testing/Harness.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"
#include "src/projects/ProjectGridViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvel::testing {

// A project screen in a navigation controller of its own: the harness's key window's root, or presented
// over a plain root, as the desktop's menu shows it.
template <class Screen>
struct ShownGrid {
    enum class Place { root, presented };

    explicit ShownGrid(kit::Harness& harness, Place place = Place::root) : harness(harness)
    {
        screen = std::make_shared<Screen>();
        navigation = std::make_shared<kit::NavigationController>(screen);
        if (place == Place::root) {
            window = harness.makeWindow(navigation);
        } else {
            window = harness.makeWindow();
            window->rootViewController()->present(navigation, false);
        }
        harness.advance(0.5);
    }

    kit::CollectionView& grid() const { return *screen->collectionView; }

    std::shared_ptr<kit::CollectionViewCell> tile(int item) const { return grid().cellForItemAt(kit::IndexPath::forItem(item)); }

    std::shared_ptr<kit::TextView> nameField(int item) const
    {
        auto cell = tile(item);
        return cell ? std::dynamic_pointer_cast<kit::TextView>(cell->viewWithTag(ProjectGridViewController::nameTag)) : nullptr;
    }

    // The names the tiles show, in grid order.
    std::vector<std::string> tileNames() const
    {
        std::vector<std::string> names;
        for (int item = 0; item < grid().numberOfItems(); ++item) {
            auto field = nameField(item);
            names.push_back(field ? field->text() : "<no tile>");
        }
        return names;
    }

    kit::Point tileCenter(int item) const
    {
        window->layoutWindow();
        auto cell = tile(item);
        if (!cell) {
            ADD_FAILURE() << "no tile shows item " << item;
            return {-1, -1};
        }
        return harness.frameInWindow(*cell).center();
    }

    void search(const std::string& text) const
    {
        auto& field = screen->navigationItem().searchController()->searchBar().searchTextField();
        harness.tap(field);
        harness.typeText(text);
        harness.advance(0.1);
    }

    // The screen's model as a fresh appearance would leave it, with the names given.
    void showNames(std::vector<std::string> names) const
    {
        screen->data = std::move(names);
        screen->searchData = screen->data;
        grid().reloadData();
        window->layoutWindow();
    }

    kit::Harness& harness;
    std::shared_ptr<Screen> screen;
    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<kit::Window> window;
};

} // namespace tarvel::testing
