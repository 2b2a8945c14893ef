#pragma once

#include "kit/ui/Forward.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class StoryboardSegue;

// The classes an interface description may name, by name: screens, views and segues. kit's own are
// there from the start; an application adds its classes before it reads its interface description.
class RuntimeClasses {
public:
    using ControllerFactory = std::function<std::shared_ptr<ViewController>()>;
    using ViewFactory = std::function<std::shared_ptr<View>()>;
    using SegueFactory = std::function<std::shared_ptr<StoryboardSegue>(
        std::string identifier, std::shared_ptr<ViewController> source, std::shared_ptr<ViewController> destination)>;

    static void registerController(const std::string& name, ControllerFactory factory);
    static void registerView(const std::string& name, ViewFactory factory);
    static void registerSegue(const std::string& name, SegueFactory factory);

    template <class T>
    static void registerController(const std::string& name)
    {
        registerController(name, [] { return std::make_shared<T>(); });
    }
    template <class T>
    static void registerView(const std::string& name)
    {
        registerView(name, [] { return std::make_shared<T>(); });
    }
    template <class T>
    static void registerSegue(const std::string& name)
    {
        registerSegue(name, [](std::string identifier, std::shared_ptr<ViewController> source,
                               std::shared_ptr<ViewController> destination) {
            return std::make_shared<T>(std::move(identifier), std::move(source), std::move(destination));
        });
    }

    // Empty for a name nobody registered.
    static ControllerFactory controller(const std::string& name);
    static ViewFactory view(const std::string& name);
    static SegueFactory segue(const std::string& name);
};

} // namespace kit
