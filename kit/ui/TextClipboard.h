#pragma once

#include <optional>
#include <string>

namespace kit {

// Where copy, cut and paste keep their text: the general pasteboard, which lives above kit/ui.
class TextClipboard {
public:
    virtual std::optional<std::string> string() const = 0;
    virtual void setString(std::string text) = 0;

protected:
    ~TextClipboard() = default;
};

} // namespace kit
