/*
 * Keeps three name-to-factory tables for screens, views and segues in one function-local registry.
 * The controller and view tables start with kit's own classes, and the segue table starts empty.
 * Registering writes through operator[], so a second registration under the same name replaces the
 * first. Each lookup goes through find, which copies out the stored factory, or returns an empty
 * std::function when the name is absent.
 */
#include "kit/ui/RuntimeClasses.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/StackView.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/VisualEffectView.h"

#include <map>

namespace kit {

namespace {

struct Registry {
    std::map<std::string, RuntimeClasses::ControllerFactory> controllers;
    std::map<std::string, RuntimeClasses::ViewFactory> views;
    std::map<std::string, RuntimeClasses::SegueFactory> segues;
};

template <class T>
std::function<std::shared_ptr<View>()> makeView()
{
    return [] { return std::make_shared<T>(); };
}

Registry& registry()
{
    // The registry is built on first call, so a registration made from another static initializer
    // still finds the seeded tables. The three braced lists fill controllers, views and segues in
    // member order.
    static Registry classes{
        {
            {"ViewController", [] { return std::make_shared<ViewController>(); }},
            {"NavigationController", [] { return std::make_shared<NavigationController>(); }},
        },
        {
            {"View", makeView<View>()},
            {"Label", makeView<Label>()},
            {"Button", makeView<Button>()},
            {"ImageView", makeView<ImageView>()},
            {"StackView", makeView<StackView>()},
            {"VisualEffectView", makeView<VisualEffectView>()},
        },
        {},
    };
    return classes;
}

template <class Factory>
Factory find(const std::map<std::string, Factory>& classes, const std::string& name)
{
    auto it = classes.find(name);
    // The factory is returned by copy, so the caller keeps it even if the name is registered again
    // later.
    return it == classes.end() ? Factory{} : it->second;
}

} // namespace

void RuntimeClasses::registerController(const std::string& name, ControllerFactory factory)
{
    registry().controllers[name] = std::move(factory);
}

void RuntimeClasses::registerView(const std::string& name, ViewFactory factory)
{
    registry().views[name] = std::move(factory);
}

void RuntimeClasses::registerSegue(const std::string& name, SegueFactory factory)
{
    registry().segues[name] = std::move(factory);
}

RuntimeClasses::ControllerFactory RuntimeClasses::controller(const std::string& name)
{
    return find(registry().controllers, name);
}

RuntimeClasses::ViewFactory RuntimeClasses::view(const std::string& name) { return find(registry().views, name); }

RuntimeClasses::SegueFactory RuntimeClasses::segue(const std::string& name) { return find(registry().segues, name); }

} // namespace kit
