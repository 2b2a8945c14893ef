/*
 * Delivers named notifications to blocks on the main thread. Each registration is an `Observation`
 * owned by its token alone, while the center keeps only weak pointers. Dropping the token
 * therefore ends the observation, and its expired entry is pruned at the next `addObserver`.
 * `deliver` copies the live matching observations under the lock and calls them only after
 * releasing it, so a block may add observers or post again without deadlocking.
 */
#include "kit/foundation/NotificationCenter.h"

#include "kit/foundation/Assert.h"
#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>

namespace kit {

struct NotificationCenter::Observation {
    std::string name;
    Block block;
    // Atomic because `removeObserver` and the token's destructor may clear it on another thread
    // while the main thread reads it in `deliver`.
    std::atomic<bool> active = true;
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static auto* center = new NotificationCenter; // never destroyed: tokens may outlive static destruction
    return *center;
}

std::shared_ptr<NotificationToken> NotificationCenter::addObserver(std::string name, Block block)
{
    KIT_ASSERT(block != nullptr, "an observer needs a block");
    auto observation = std::make_shared<Observation>();
    observation->name = std::move(name);
    observation->block = std::move(block);
    {
        std::lock_guard lock(mutex_);
        std::erase_if(observations_, [](auto& weak) { return weak.expired(); });
        observations_.push_back(observation);
    }
    return std::shared_ptr<NotificationToken>(new NotificationToken(std::move(observation)));
}

void NotificationCenter::removeObserver(const std::shared_ptr<NotificationToken>& token)
{
    // Only deactivates the observation; its entry stays in the list until the token is destroyed.
    if (token && token->observation_)
        token->observation_->active = false;
}

void NotificationCenter::post(std::string name, std::map<std::string, std::any> userInfo)
{
    Notification notification{std::move(name), std::move(userInfo)};
    if (RunLoop::main().isMainThread())
        return deliver(notification);
    // Captures `this`, so the center must outlive the queued delivery; the default center is never
    // destroyed.
    MainQueue::async([this, notification = std::move(notification)] { deliver(notification); });
}

void NotificationCenter::deliver(const Notification& notification)
{
    std::vector<std::shared_ptr<Observation>> matching;
    {
        std::lock_guard lock(mutex_);
        for (auto& weak : observations_) {
            auto observation = weak.lock();
            if (observation && observation->name == notification.name)
                matching.push_back(std::move(observation));
        }
    }
    // An observer removed by an earlier one during this post is not called.
    for (auto& observation : matching) {
        if (observation->active)
            observation->block(notification);
    }
}

NotificationToken::NotificationToken(std::shared_ptr<NotificationCenter::Observation> observation)
    : observation_(std::move(observation))
{
}

NotificationToken::~NotificationToken()
{
    observation_->active = false;
}

} // namespace kit
