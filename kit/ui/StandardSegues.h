#pragma once

#include "kit/ui/StoryboardSegue.h"

namespace kit {

// Pushes the destination on the source's navigation controller, animated; a source outside any
// navigation controller presents it instead.
class ShowSegue final : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override;
};

// Presents the destination modally, animated.
class PresentSegue final : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override;
};

// Goes back from the source to the destination, a screen beneath it: everything presented above the
// destination is dismissed and screens pushed above it are popped, animated.
class UnwindSegue final : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override;
};

namespace detail {

// Where an unwind with `action` from `source` goes: the nearest screen that answers the action, looking
// first at the screens beneath the source in its containers, then at each presenting screen and its
// children, topmost first. When none answers, the screen that presented the source; none when the source
// was not presented either.
ViewController* unwindDestination(ViewController& source, const std::string& action, Responder* sender);

} // namespace detail

} // namespace kit
