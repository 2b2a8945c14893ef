#pragma once

#include "kit/desktop/InputTarget.h"

#include <memory>

namespace kit {
class Window;
}

namespace kit::desktop {

// Delivers the shell's input to a kit window through the same entry points the test harness drives.
class WindowInputTarget final : public InputTarget {
public:
    explicit WindowInputTarget(std::weak_ptr<Window> window) : window_(std::move(window)) {}

    void touch(TouchPhase phase, Point location) override;
    void insertText(const std::string& text) override;
    void keyAction(KeyAction action) override;
    bool isEditingText() const override;
    void scroll(Point location, Point delta) override;
    void contextMenu(Point location) override;

private:
    std::weak_ptr<Window> window_;
};

} // namespace kit::desktop
