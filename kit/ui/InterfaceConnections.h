#pragma once

#include "kit/ui/Forward.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace kit {

class StoryboardSegue;

// What a screen offers an interface description, declared by name in its constructor: fields that
// receive views or constraints (outlets), actions its controls may send, and the unwind actions it
// answers. The screen owns this table; the fields it names are the screen's own.
class InterfaceConnections {
public:
    using Action = std::function<void(Responder& sender)>;
    using UnwindAction = std::function<void(StoryboardSegue& segue)>;

    template <class T>
    void outlet(const std::string& name, std::shared_ptr<T>& field)
    {
        if constexpr (std::is_base_of_v<View, T>) {
            viewOutlets_[name] = [&field](const std::shared_ptr<View>& view) {
                auto typed = std::dynamic_pointer_cast<T>(view);
                field = typed;
                return typed != nullptr;
            };
        } else {
            static_assert(std::is_same_v<T, LayoutConstraint>, "an outlet holds a view or a constraint");
            constraintOutlets_[name] = [&field](const std::shared_ptr<LayoutConstraint>& constraint) {
                field = constraint;
                return true;
            };
        }
    }
    void action(const std::string& name, Action action) { actions_[name] = std::move(action); }
    void unwindAction(const std::string& name, UnwindAction action) { unwindActions_[name] = std::move(action); }

    enum class Connection { connected, unknownName, wrongType };
    Connection connect(const std::string& outlet, const std::shared_ptr<View>& view) const;
    Connection connect(const std::string& outlet, const std::shared_ptr<LayoutConstraint>& constraint) const;
    const Action* findAction(const std::string& name) const;
    const UnwindAction* findUnwindAction(const std::string& name) const;

private:
    std::map<std::string, std::function<bool(const std::shared_ptr<View>&)>> viewOutlets_;
    std::map<std::string, std::function<bool(const std::shared_ptr<LayoutConstraint>&)>> constraintOutlets_;
    std::map<std::string, Action> actions_;
    std::map<std::string, UnwindAction> unwindActions_;
};

} // namespace kit
