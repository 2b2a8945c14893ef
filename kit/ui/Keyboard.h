#pragma once

#include "kit/graphics/Geometry.h"

#include <string>

namespace kit {

class TextInput;

// The keyboard. On a device with a software keyboard (the phone) it rises when a text input becomes
// first responder and falls when none is, posting the will-show and will-hide notifications with its
// frame; on the desktop it posts nothing. Typing — keys of the desktop's keyboard, a test's script — goes
// to the first responder through the same calls as the phone's keys.
class Keyboard {
public:
    // Notification names and the keys of what they carry.
    static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* frameBeginUserInfoKey = "KeyboardFrameBeginUserInfoKey"; // Rect, screen
    static constexpr const char* frameEndUserInfoKey = "KeyboardFrameEndUserInfoKey";     // Rect, screen
    static constexpr const char* animationDurationUserInfoKey = "KeyboardAnimationDurationUserInfoKey"; // double
    static constexpr double animationDuration = 0.25;

    static bool isVisible();
    // The keyboard's frame on the screen when it is up.
    static Rect frame();

    // The first responder when it takes text.
    static TextInput* activeInput();
    // False when no text input is first responder.
    static bool insertText(const std::string& text);
    static bool deleteBackward();
    // On the phone, a number pad has no return key, so the key does nothing there.
    static bool pressReturn();
    static bool selectAll();

    // Text inputs call these as they become and stop being first responder.
    static void inputDidBeginEditing(TextInput& input);
    static void inputDidEndEditing(TextInput& input);

    static void reset();
};

} // namespace kit
