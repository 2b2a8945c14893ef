#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/Interaction.h"
#include "kit/ui/TargetAction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class ContextMenuInteraction;
class LongPressGestureRecognizer;
class Menu;
class Window;

// What a context menu shows: the menu its action provider builds when the menu opens.
struct ContextMenuConfiguration {
    std::optional<std::string> identifier;
    std::function<std::shared_ptr<Menu>()> actionProvider;
};

class ContextMenuInteractionDelegate {
public:
    virtual ~ContextMenuInteractionDelegate() = default;
    // The menu for a press at `location` (the interaction's view's coordinates); none opens nothing.
    virtual std::optional<ContextMenuConfiguration> contextMenuInteractionConfigurationForMenuAtLocation(
        ContextMenuInteraction& interaction, Point location) = 0;
    // The preview of the menu was tapped (menus here show no preview of their own).
    virtual void contextMenuInteractionWillPerformPreviewAction(ContextMenuInteraction& interaction,
                                                                const ContextMenuConfiguration& configuration)
    {
        (void)interaction, (void)configuration;
    }
};

// Opens a menu over its view on a long press (and, on the desktop, on the secondary mouse button). The
// view owns the interaction; the interaction holds its delegate weakly.
class ContextMenuInteraction final : public Interaction {
public:
    explicit ContextMenuInteraction(std::weak_ptr<ContextMenuInteractionDelegate> delegate)
        : delegate_(std::move(delegate))
    {
    }
    template <class T>
    explicit ContextMenuInteraction(T* delegate)
        : delegate_(detail::weakDelegate<ContextMenuInteractionDelegate>(delegate))
    {
    }
    ~ContextMenuInteraction() override;

    std::shared_ptr<ContextMenuInteractionDelegate> delegate() const { return delegate_.lock(); }

    // Asks the delegate for a menu at `location` (the view's coordinates) and shows it; returns whether
    // a menu opened.
    bool presentMenuAtLocation(Point location);

    void willMoveToView(View* view) override;
    void didMoveToView(View* view) override;

    static constexpr double pressDuration = 0.5;

private:
    void pressed();

    std::weak_ptr<ContextMenuInteractionDelegate> delegate_;
    std::shared_ptr<LongPressGestureRecognizer> press_;
};

// The secondary mouse button at `location` (window points): the nearest view under it, from the one hit
// up through its superviews, with a context-menu interaction opens that menu. Returns whether one opened.
bool presentContextMenu(Window& window, Point location);

} // namespace kit
