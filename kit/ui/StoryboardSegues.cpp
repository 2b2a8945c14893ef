// Segues of screens made by an interface description.

#include "kit/foundation/Assert.h"
#include "kit/ui/InterfaceConnections.h"
#include "kit/ui/RuntimeClasses.h"
#include "kit/ui/StandardSegues.h"
#include "kit/ui/Storyboard.h"

namespace kit {

namespace {

// Maps each segue kind to its class; a custom segue's class comes from `RuntimeClasses` by the
// name in `segueClass`. Source and destination are moved into the segue, which holds them while it
// lives.
std::shared_ptr<StoryboardSegue> makeSegue(const SegueDescription& segue, std::shared_ptr<ViewController> source,
                                           std::shared_ptr<ViewController> destination)
{
    switch (segue.kind) {
    case SegueKind::show:
        return std::make_shared<ShowSegue>(segue.identifier, std::move(source), std::move(destination));
    case SegueKind::present:
        return std::make_shared<PresentSegue>(segue.identifier, std::move(source), std::move(destination));
    case SegueKind::custom:
        return RuntimeClasses::segue(segue.segueClass)(segue.identifier, std::move(source), std::move(destination));
    case SegueKind::unwind:
        return std::make_shared<UnwindSegue>(segue.identifier, std::move(source), std::move(destination));
    }
    return nullptr;
}

} // namespace

// The storyboard is kept as a shared pointer so the screen can still perform segues after the
// caller drops its own reference. The scene is a plain pointer into that storyboard's description,
// so it stays valid only while `storyboard_` holds it.
void ViewController::setInterfaceScene(std::shared_ptr<const Storyboard> storyboard, const SceneDescription* scene)
{
    storyboard_ = std::move(storyboard);
    scene_ = scene;
}

// Made on first use, so a screen that declares no connections carries none.
InterfaceConnections& ViewController::interfaceConnections()
{
    if (!connections_)
        connections_ = std::make_unique<InterfaceConnections>();
    return *connections_;
}

// False for any screen that has never asked for its connections, because `connections_` is still
// null.
bool ViewController::canPerformUnwindSegueAction(const std::string& action, ViewController&, Responder*)
{
    return connections_ && connections_->findUnwindAction(action);
}

// Without a scene, or without a segue of that name, the assert stops the program. For example,
// identifier "next" in scene "login" gives: no segue with identifier "next" in the scene "login".
void ViewController::performSegue(const std::string& identifier, Responder* sender)
{
    const SegueDescription* segue = scene_ ? scene_->segue(identifier) : nullptr;
    KIT_ASSERT(segue && storyboard_,
               "no segue with identifier \"" + identifier + "\" " +
                   (scene_ ? "in the scene \"" + scene_->identifier + "\"" : "from a screen that no interface description made"));
    storyboard_->performSegue(*this, *segue, sender);
}

// `keepAlive` holds the source through `prepareForSegue` and `perform`, either of which may take
// the source off screen and drop its last other owner.
void Storyboard::performSegue(ViewController& source, const SegueDescription& segue, Responder* sender) const
{
    auto keepAlive = source.sharedController();
    if (segue.kind == SegueKind::unwind) {
        // When no screen answers the unwind action, nothing is prepared or performed.
        ViewController* destination = detail::unwindDestination(source, segue.unwindAction, sender);
        if (!destination)
            return;
        auto unwind = makeSegue(segue, keepAlive, destination->sharedController());
        // Steps run in this order: the source prepares, then the destination's unwind action runs,
        // then the segue performs.
        source.prepareForSegue(*unwind, sender);
        if (auto* action = destination->interfaceConnections().findUnwindAction(segue.unwindAction))
            (*action)(*unwind);
        unwind->perform();
        return;
    }
    // A forward segue always gets a fresh destination screen, made from the scene named in the
    // description.
    auto performed = makeSegue(segue, keepAlive, instantiateViewController(segue.destination));
    source.prepareForSegue(*performed, sender);
    performed->perform();
}

} // namespace kit
