#pragma once

#include "kit/graphics/Color.h"

#include <functional>
#include <optional>
#include <string>

namespace kit {

// The system's colour dialog, as a colour well opens it. The desktop shell installs a presenter that
// shows its own dialog; without one a request waits until it is answered (tests answer it through the
// harness). The answer is a colour, or none when the dialog was cancelled.
struct ColorPickerRequest {
    std::optional<Color> initialColor;
    bool supportsAlpha = true;
    std::string title;
};

class ColorPicker {
public:
    using Completion = std::function<void(std::optional<Color> chosen)>;
    using Presenter = std::function<void(const ColorPickerRequest& request, Completion completion)>;

    static void setPresenter(Presenter presenter);
    // A request still waiting when another comes is cancelled.
    static void present(ColorPickerRequest request, Completion completion);

    // The request waiting for an answer, when no presenter is installed.
    static const ColorPickerRequest* pendingRequest();
    // Answers the waiting request; false when none waits.
    static bool answer(std::optional<Color> chosen);
    // Forgets the presenter and any waiting request (between tests).
    static void reset();
};

} // namespace kit
