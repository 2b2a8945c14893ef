#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kit {

class Window;

// A key a screen answers while no text input takes the keyboard, as the platform's key commands: the
// input is the key's text (" " for the space bar) or one of the named keys below.
struct KeyCommand {
    static constexpr const char* inputLeftArrow = "UIKeyInputLeftArrow";
    static constexpr const char* inputRightArrow = "UIKeyInputRightArrow";

    std::string input;
    std::function<void()> action;
};

// A screen that answers keys derives from this beside its view controller base.
class KeyCommandResponder {
public:
    virtual ~KeyCommandResponder() = default;
    // The keys the screen answers while it is on top.
    virtual std::vector<KeyCommand> keyCommands() const = 0;
};

// Offers a key to the window's top screen (the last one presented, and inside a navigation controller its
// top screen), then to that screen's parents; the first key command with that input runs. A screen under
// a presented one hears nothing. Returns whether a command ran.
bool performKeyCommand(Window& window, const std::string& input);

} // namespace kit
