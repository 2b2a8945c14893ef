/*
 * Attaches a long-press recognizer when added to a view and removes it before leaving. When a
 * press begins, it asks the delegate for a configuration and opens the menu that configuration's
 * action provider builds. presentContextMenu reaches the same path for a secondary click, starting
 * at the view under the point and walking up to the first view that carries this interaction.
 */
#include "kit/ui/ContextMenuInteraction.h"

#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/Window.h"

namespace kit {

ContextMenuInteraction::~ContextMenuInteraction() = default;

void ContextMenuInteraction::didMoveToView(View* view)
{
    if (!view)
        return;
    press_ = std::make_shared<LongPressGestureRecognizer>();
    press_->setMinimumPressDuration(pressDuration);
    press_->setRecognizesSimultaneously(true);
    press_->addAction([this](GestureRecognizer& recognizer) {
        // Only the began state opens the menu, so later changes in the same press do not reopen
        // it.
        if (recognizer.state() == GestureRecognizer::State::began)
            pressed();
    });
    view->addGestureRecognizer(press_);
}

void ContextMenuInteraction::willMoveToView(View* view)
{
    // Removed from the old view while view() still names it, before the move takes effect.
    if (press_ && this->view())
        this->view()->removeGestureRecognizer(press_.get());
    press_ = nullptr;
    (void)view;
}

void ContextMenuInteraction::pressed()
{
    if (View* owner = view())
        presentMenuAtLocation(press_->locationIn(owner));
}

bool ContextMenuInteraction::presentMenuAtLocation(Point location)
{
    View* owner = view();
    auto delegate = delegate_.lock();
    if (!owner || !delegate)
        return false;
    auto configuration = delegate->contextMenuInteractionConfigurationForMenuAtLocation(*this, location);
    if (!configuration || !configuration->actionProvider)
        return false;
    auto menu = configuration->actionProvider();
    if (!menu)
        return false;
    presentMenu(std::move(menu), *owner);
    // Success means MenuPresentation reports a menu shown, not merely that one was built.
    return MenuPresentation::isShown();
}

bool presentContextMenu(Window& window, Point location)
{
    // Lays the window out first, so hit-testing sees current frames.
    window.layoutWindow();
    for (View* view = window.hitTest(location, nullptr); view; view = view->superviewPointer()) {
        for (const auto& interaction : view->interactions()) {
            // The first context-menu interaction found decides the result; if its delegate gives
            // no menu, the search does not go on to superviews.
            if (auto* menu = dynamic_cast<ContextMenuInteraction*>(interaction.get()))
                return menu->presentMenuAtLocation(view->convertPointFrom(location, nullptr));
        }
    }
    return false;
}

} // namespace kit
