#pragma once

#include "kit/foundation/KeyedUnarchiver.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/StoryboardSegue.h"
#include "kit/testing/Harness.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"
#include "src/projects/ProjectGridViewController.h"
#include "src/ui/DefaultsKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel::testing {

using Names = std::vector<std::string>;
using Map = std::map<std::string, std::string>;

inline kit::UserDefaults& store() { return kit::UserDefaults::standard(); }

// The list or map archived under `key` in the store.
inline kit::PropertyList unarchived(const std::string& key)
{
    auto data = store().dataForKey(key);
    EXPECT_TRUE(data) << key;
    return kit::KeyedUnarchiver::unarchiveTopLevelObject(data.value_or(kit::Data{})).value();
}

// A segue that goes nowhere, for calling an unwind action directly.
class NullSegue : public kit::StoryboardSegue {
public:
    using kit::StoryboardSegue::StoryboardSegue;
    void perform() override {}
};

// What the store's file holds of the projects once everything set so far is written, as a relaunch or the
// next run of the program reads it.
struct StoredProjects {
    std::optional<std::map<std::string, std::string>> savedCourses;
    std::optional<std::vector<std::string>> order;
    std::optional<std::vector<std::string>> originalData;
    std::optional<std::map<std::string, std::string>> imageDict;

    static StoredProjects readFromFile()
    {
        EXPECT_TRUE(kit::UserDefaults::standard().flush());
        auto file = kit::UserDefaults::makeSeparate(kit::UserDefaults::standard().file());
        auto archived = [&](const char* key) -> std::optional<kit::PropertyList> {
            auto data = file->dataForKey(key);
            if (!data)
                return std::nullopt;
            auto root = kit::KeyedUnarchiver::unarchiveTopLevelObject(*data);
            return root ? std::optional(root.value()) : std::nullopt;
        };
        StoredProjects stored;
        if (auto map = file->object(DefaultsKeys::savedCourses))
            stored.savedCourses = map->stringDictionary();
        if (auto list = archived(DefaultsKeys::dragAndDropData))
            stored.order = list->stringArray();
        if (auto list = archived(DefaultsKeys::originalData))
            stored.originalData = list->stringArray();
        if (auto map = archived(DefaultsKeys::imageDict))
            stored.imageDict = map->stringDictionary();
        return stored;
    }
};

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

    // `shown` as the key window's root.
    ShownGrid(kit::Harness& harness, std::shared_ptr<Screen> shown) : harness(harness), screen(std::move(shown))
    {
        navigation = std::make_shared<kit::NavigationController>(screen);
        window = harness.makeWindow(navigation);
        harness.advance(0.5);
    }

    // `shown` presented over `below`, as the desktop's menu opens one screen over another.
    ShownGrid(kit::Harness& harness, std::shared_ptr<Screen> shown, kit::ViewController& below)
        : harness(harness), screen(std::move(shown))
    {
        navigation = std::make_shared<kit::NavigationController>(screen);
        window = std::static_pointer_cast<kit::Window>(harness.window()->sharedView());
        below.present(navigation, true);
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
