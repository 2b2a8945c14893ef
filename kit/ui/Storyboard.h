#pragma once

#include "kit/ui/InterfaceDescription.h"

#include <memory>
#include <string>

namespace kit {

class Responder;
class StoryboardSegue;

// An interface description, checked once when it is read: every class, colour, item and scene it names
// must exist, or the program stops with a message that names what is missing. It makes the screens of
// its scenes, loads their views when they are first needed (connecting outlets and actions, which the
// screen must have declared) and performs their segues.
class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    static std::shared_ptr<Storyboard> make(InterfaceDescription description);

    // The application's own, read at start-up.
    static const std::shared_ptr<Storyboard>& main();
    static void setMain(std::shared_ptr<Storyboard> storyboard);

    const InterfaceDescription& description() const { return description_; }
    // A new screen of the scene (with its navigation stack, for a navigation controller's scene).
    std::shared_ptr<ViewController> instantiateViewController(const std::string& sceneIdentifier) const;

    // Builds the scene's views for `controller`; ViewController::loadView calls it.
    std::shared_ptr<View> loadViews(ViewController& controller, const SceneDescription& scene) const;

    // What ViewController::performSegue does.
    void performSegue(ViewController& source, const SegueDescription& segue, Responder* sender) const;

private:
    explicit Storyboard(InterfaceDescription description) : description_(std::move(description)) {}
    void check() const;

    InterfaceDescription description_;
};

// The colour an interface description means by a name: an asset colour, else a system colour such as
// "systemGray5Color" or "labelColor"; none for an unknown name.
std::optional<Color> interfaceColorNamed(const std::string& name);

} // namespace kit
