#pragma once

#include "kit/services/DropSession.h"

#include <memory>
#include <vector>

namespace kit {

class DropInteraction;
class Window;

// One drag over a window, from the moment it comes in until it is dropped or leaves. It finds the drop
// target under the drag (the nearest view, from the one hit up through its superviews, with a drop
// interaction that can handle the drag) and tells that target's delegate as the drag enters, moves, exits
// and is dropped. The desktop shell's window and the test harness both drive drags through this.
// Main thread only.
class DropDelivery {
public:
    DropDelivery(const std::shared_ptr<Window>& window, std::vector<std::shared_ptr<ItemProvider>> items);
    // A drag still under way ends as if it had left.
    ~DropDelivery();
    DropDelivery(const DropDelivery&) = delete;
    DropDelivery& operator=(const DropDelivery&) = delete;

    // The drag is now at `location` (window points); returns what the target under it proposes.
    DropOperation moveTo(Point location);
    // The drag left the window or was given up: the target exits and the session ends.
    void exit();
    // The drag was let go at its last location: performed when the target proposed a copy or a move.
    // The session ends either way. Returns whether it was performed.
    bool drop();

    const DropSession& session() const { return session_; }
    bool hasEnded() const { return ended_; }

private:
    std::shared_ptr<DropInteraction> targetAt(Point location);
    bool canHandle(const std::shared_ptr<DropInteraction>& interaction);
    void rememberEntered(const std::shared_ptr<DropInteraction>& interaction);
    void exitTarget();
    void end();

    std::weak_ptr<Window> window_;
    DropSession session_;
    std::shared_ptr<DropInteraction> target_;
    DropOperation proposed_ = DropOperation::cancel;
    std::vector<std::pair<std::weak_ptr<DropInteraction>, bool>> asked_; // canHandle's answers
    std::vector<std::weak_ptr<DropInteraction>> entered_;
    bool ended_ = false;
};

} // namespace kit
