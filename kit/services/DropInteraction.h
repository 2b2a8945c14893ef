#pragma once

#include "kit/services/DropSession.h"
#include "kit/ui/Interaction.h"
#include "kit/ui/TargetAction.h"

#include <memory>

namespace kit {

class DropInteraction;

// What a drop target decides and hears. A drag over the target's view is first offered to
// `dropInteractionCanHandle` (once per drag); one it can handle enters, is asked for a proposal at every
// move, exits when it leaves the view, and is performed when it is let go with a copy or move proposed.
// Every interaction that saw the drag hears that its session ended.
class DropInteractionDelegate {
public:
    virtual ~DropInteractionDelegate() = default;

    virtual bool dropInteractionCanHandle(DropInteraction& interaction, const DropSession& session)
    {
        (void)interaction, (void)session;
        return true;
    }
    virtual void dropInteractionSessionDidEnter(DropInteraction& interaction, const DropSession& session)
    {
        (void)interaction, (void)session;
    }
    // Without an answer nothing can be dropped.
    virtual DropProposal dropInteractionSessionDidUpdate(DropInteraction& interaction, const DropSession& session)
    {
        (void)interaction, (void)session;
        return {DropOperation::cancel};
    }
    virtual void dropInteractionSessionDidExit(DropInteraction& interaction, const DropSession& session)
    {
        (void)interaction, (void)session;
    }
    virtual void dropInteractionPerformDrop(DropInteraction& interaction, const DropSession& session)
    {
        (void)interaction, (void)session;
    }
    virtual void dropInteractionSessionDidEnd(DropInteraction& interaction, const DropSession& session)
    {
        (void)interaction, (void)session;
    }
};

// Makes its view a drop target. The view owns the interaction; the interaction holds its delegate weakly.
class DropInteraction final : public Interaction {
public:
    explicit DropInteraction(std::weak_ptr<DropInteractionDelegate> delegate) : delegate_(std::move(delegate)) {}
    // A delegate held by a std::shared_ptr (a view or a controller).
    template <class T>
    explicit DropInteraction(T* delegate)
        : delegate_(detail::weakDelegate<DropInteractionDelegate>(delegate))
    {
    }

    std::shared_ptr<DropInteractionDelegate> delegate() const { return delegate_.lock(); }

private:
    std::weak_ptr<DropInteractionDelegate> delegate_;
};

} // namespace kit
