#pragma once

// Binding a member function of an object held by a shared_ptr as an action that holds the object weakly:
// the action does nothing once the object is gone.

#include "kit/foundation/Assert.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace kit::detail {

// A weak reference to an object that is owned through a base class's enable_shared_from_this.
template <class T>
std::weak_ptr<T> weakTarget(T* target)
{
    KIT_ASSERT(target, "an action needs a target");
    auto owner = target->weak_from_this().lock();
    KIT_ASSERT(owner, "a target must be held by a std::shared_ptr");
    return std::shared_ptr<T>(owner, target);
}

// A delegate given by pointer, held weakly as its protocol; null clears it.
template <class Protocol, class T>
std::weak_ptr<Protocol> weakDelegate(T* delegate)
{
    if (!delegate)
        return {};
    return std::shared_ptr<Protocol>(weakTarget(delegate).lock());
}

template <class Sender, class T, class Argument>
std::function<void(Sender&)> bindAction(std::weak_ptr<T> weak, void (T::*action)(Argument&))
{
    static_assert(std::is_base_of_v<Sender, Argument> || std::is_base_of_v<Argument, Sender>,
                  "the action must take the sender");
    return [weak = std::move(weak), action](Sender& sender) {
        auto target = weak.lock();
        if (!target)
            return;
        auto* argument = dynamic_cast<Argument*>(&sender);
        KIT_ASSERT(argument, "the action takes a sender of another type");
        ((*target).*action)(*argument);
    };
}

template <class Sender, class T>
std::function<void(Sender&)> bindAction(std::weak_ptr<T> weak, void (T::*action)())
{
    return [weak = std::move(weak), action](Sender&) {
        if (auto target = weak.lock())
            ((*target).*action)();
    };
}

} // namespace kit::detail
