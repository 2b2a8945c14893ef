/*
 * Drives one drag through a window's drop interactions. moveTo hit-tests for the current target,
 * handles enter and exit as the target changes, and stores the target's proposal. drop performs or
 * exits depending on that stored proposal, and exit and the destructor end the session. Answers
 * from canHandle are cached per interaction for the whole drag. Each interaction that entered is
 * remembered weakly, so each hears the end once.
 */
#include "kit/services/DropDelivery.h"

#include "kit/services/DropInteraction.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

namespace {

std::vector<DragItem> dragItems(std::vector<std::shared_ptr<ItemProvider>> providers)
{
    std::vector<DragItem> items;
    for (auto& provider : providers)
        items.push_back({std::move(provider), {}});
    return items;
}

} // namespace

DropDelivery::DropDelivery(const std::shared_ptr<Window>& window, std::vector<std::shared_ptr<ItemProvider>> items)
    : window_(window), session_(dragItems(std::move(items)))
{
}

DropDelivery::~DropDelivery()
{
    if (!ended_)
        exit();
}

DropOperation DropDelivery::moveTo(Point location)
{
    // After the end, moves change nothing and propose cancel, so a late event cannot enter a
    // target again.
    if (ended_)
        return DropOperation::cancel;
    session_.setLocationInWindow(location);
    auto target = targetAt(location);
    // The old target exits before the new one enters. A new target whose delegate is gone still
    // becomes the target, but it hears no enter.
    if (target != target_) {
        exitTarget();
        target_ = target;
        if (auto delegate = target_ ? target_->delegate() : nullptr) {
            rememberEntered(target_);
            delegate->dropInteractionSessionDidEnter(*target_, session_);
        }
    }
    auto delegate = target_ ? target_->delegate() : nullptr;
    // The proposal is asked at every move and kept for drop. A target without a live delegate
    // proposes cancel.
    proposed_ = delegate ? delegate->dropInteractionSessionDidUpdate(*target_, session_).operation
                         : DropOperation::cancel;
    return proposed_;
}

void DropDelivery::exit()
{
    if (ended_)
        return;
    exitTarget();
    end();
}

bool DropDelivery::drop()
{
    if (ended_)
        return false;
    auto delegate = target_ ? target_->delegate() : nullptr;
    // A drop relies on the proposal from the last moveTo. A drop after a cancel proposal exits the
    // target instead of performing.
    const bool performs = delegate && (proposed_ == DropOperation::copy || proposed_ == DropOperation::move);
    if (performs)
        delegate->dropInteractionPerformDrop(*target_, session_);
    else
        exitTarget();
    end();
    return performs;
}

std::shared_ptr<DropInteraction> DropDelivery::targetAt(Point location)
{
    auto window = window_.lock();
    if (!window)
        return nullptr;
    // Walks from the deepest hit view up through its superviews. The first drop interaction that
    // accepts the drag wins, so an inner target shadows an outer one.
    for (View* view = window->hitTest(location, nullptr); view; view = view->superviewPointer()) {
        // Iterates a copy of the list, because canHandle calls into a delegate that could change
        // the view's interactions.
        for (const auto& interaction : std::vector(view->interactions())) {
            auto drop = std::dynamic_pointer_cast<DropInteraction>(interaction);
            if (drop && canHandle(drop))
                return drop;
        }
    }
    return nullptr;
}

bool DropDelivery::canHandle(const std::shared_ptr<DropInteraction>& interaction)
{
    // An interaction destroyed since it was asked no longer matches, because its weak pointer
    // locks to null.
    for (const auto& [asked, answer] : asked_) {
        if (asked.lock() == interaction)
            return answer;
    }
    auto delegate = interaction->delegate();
    // A missing delegate answers no. That answer is cached too, so a delegate set later in the
    // same drag is not asked.
    const bool answer = delegate && delegate->dropInteractionCanHandle(*interaction, session_);
    asked_.emplace_back(interaction, answer);
    return answer;
}

void DropDelivery::rememberEntered(const std::shared_ptr<DropInteraction>& interaction)
{
    bool known = std::any_of(entered_.begin(), entered_.end(),
                             [&](const auto& weak) { return weak.lock() == interaction; });
    if (!known)
        entered_.push_back(interaction);
}

void DropDelivery::exitTarget()
{
    // The target is cleared and the proposal reset before the delegate hears of the exit, so its
    // callback finds no current target.
    auto target = std::move(target_);
    target_ = nullptr;
    proposed_ = DropOperation::cancel;
    if (auto delegate = target ? target->delegate() : nullptr)
        delegate->dropInteractionSessionDidExit(*target, session_);
}

void DropDelivery::end()
{
    // The flag is set before any delegate is called, so a moveTo, drop or exit that a delegate
    // triggers does nothing.
    ended_ = true;
    target_ = nullptr;
    // Targets that entered and later exited hear the end too. Interactions that were only asked,
    // and never entered, do not.
    for (const auto& weak : entered_) {
        auto interaction = weak.lock();
        if (auto delegate = interaction ? interaction->delegate() : nullptr)
            delegate->dropInteractionSessionDidEnd(*interaction, session_);
    }
    entered_.clear();
}

} // namespace kit
