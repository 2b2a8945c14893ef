/*
 * Resolves the top screen by following presentations, then navigation stacks, and matches the key
 * against each answering screen's commands on the way up the parent chain.
 */
#include "kit/ui/KeyCommand.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

ViewController* topScreen(Window& window)
{
    ViewController* top = window.rootViewController().get();
    while (top && top->presentedViewController())
        top = top->presentedViewController().get();
    // Loops so that a navigation controller shown inside another's stack is descended too.
    while (auto* navigation = top ? top->asNavigationController() : nullptr) {
        ViewController* shown = navigation->topViewController();
        if (!shown)
            break;
        top = shown;
    }
    return top;
}

} // namespace

bool performKeyCommand(Window& window, const std::string& input)
{
    for (ViewController* screen = topScreen(window); screen; screen = screen->parent()) {
        auto* responder = dynamic_cast<KeyCommandResponder*>(screen);
        if (!responder)
            continue;
        // Keeps the screen alive in case its command dismisses it.
        auto keepAlive = screen->sharedController();
        for (const auto& command : responder->keyCommands()) {
            // A command without an action is skipped, and a later command with the same input can
            // still run.
            if (command.input == input && command.action) {
                command.action();
                return true;
            }
        }
    }
    return false;
}

} // namespace kit
