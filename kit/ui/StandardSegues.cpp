/*
 * Performs the standard segue transitions and finds where an unwind lands. Show pushes onto the
 * source's navigation controller or presents when there is none. Unwind first dismisses what the
 * root of the destination's tree presents, then pops the destination's navigation stack back to
 * the child that holds it. unwindDestination climbs the source's parents, asking each container's
 * other children, then climbs the chain of presenters and asks each presenter's whole tree; both
 * searches go through rootOf and answeringIn.
 */
#include "kit/ui/StandardSegues.h"

#include "kit/ui/NavigationController.h"

#include <algorithm>

namespace kit {

namespace {

// Follows parent links to the top container; a controller with no parent is its own root.
ViewController& rootOf(ViewController& controller)
{
    ViewController* root = &controller;
    while (root->parent())
        root = root->parent();
    return *root;
}

// The children of a container in the order an unwind asks them: a navigation stack from the top.
std::vector<ViewController*> childrenTopmostFirst(ViewController& container)
{
    std::vector<ViewController*> children;
    if (auto* navigation = container.asNavigationController()) {
        for (const auto& child : navigation->viewControllers())
            children.push_back(child.get());
    } else {
        for (const auto& child : container.children())
            children.push_back(child.get());
    }
    // Both lists are gathered in stored order, so reversing puts the top of a navigation stack, or
    // the last-listed child, first.
    std::reverse(children.begin(), children.end());
    return children;
}

bool answers(ViewController& candidate, const std::string& action, ViewController& source, Responder* sender)
{
    return candidate.canPerformUnwindSegueAction(action, source, sender);
}

// The screen in `container`'s tree (children first, leaving out `skip` and its subtree) that answers.
ViewController* answeringIn(ViewController& container, const ViewController* skip, const std::string& action,
                            ViewController& source, Responder* sender)
{
    // Depth-first with children before the container: for a stack [A, B, C] the order is C's tree,
    // B's tree, A's tree, then the container itself.
    for (ViewController* child : childrenTopmostFirst(container)) {
        // The caller passes the child it climbed out of, so that branch, which holds the source,
        // is not asked again.
        if (child == skip)
            continue;
        if (ViewController* found = answeringIn(*child, nullptr, action, source, sender))
            return found;
    }
    return answers(container, action, source, sender) ? &container : nullptr;
}

} // namespace

void ShowSegue::perform()
{
    if (auto* navigation = source()->navigationController()) {
        navigation->pushViewController(destination(), true);
        return;
    }
    source()->present(destination(), true);
}

void PresentSegue::perform() { source()->present(destination(), true); }

void UnwindSegue::perform()
{
    const auto& target = destination();
    // Dismissal is asked of the root of the destination's container tree, and only when that root
    // presents something.
    ViewController& root = rootOf(*target);
    if (root.presentedViewController())
        root.dismiss(true);
    NavigationController* navigation = target->navigationController();
    if (!navigation)
        return;
    // The destination may sit inside another container on the stack, so this walks up to the
    // ancestor that is a direct child of the navigation controller and pops only when that child
    // is not already on top.
    for (ViewController* inStack = target.get(); inStack; inStack = inStack->parent()) {
        if (inStack->parent() == navigation) {
            if (navigation->topViewController() != inStack)
                navigation->popToViewController(inStack, true);
            return;
        }
    }
}

namespace detail {

ViewController* unwindDestination(ViewController& source, const std::string& action, Responder* sender)
{
    ViewController* from = &source;
    // `from` trails `parent` by one step, so each container is searched without the branch that
    // holds the source.
    for (ViewController* parent = source.parent(); parent; from = parent, parent = parent->parent()) {
        if (ViewController* found = answeringIn(*parent, from, action, source, sender))
            return found;
    }
    // Once the containers are exhausted, the search climbs presenters, reading
    // presentingViewController from the root of each tree.
    ViewController* presenter = rootOf(source).presentingViewController();
    for (ViewController* level = presenter; level; level = rootOf(*level).presentingViewController()) {
        if (ViewController* found = answeringIn(rootOf(*level), nullptr, action, source, sender))
            return found;
    }
    // With no answer anywhere, this falls back to whatever presented the source's tree, which is
    // null when it was never presented.
    return presenter;
}

} // namespace detail

} // namespace kit
