/*
 * Keeps one process-wide flag for whether the software keyboard is up, and passes typing calls to
 * the first responder when that responder is a TextInput. inputDidBeginEditing and
 * inputDidEndEditing flip the flag and post will-show or will-hide through the default
 * NotificationCenter, each with a begin frame, an end frame and the animation duration. The hidden
 * frame sits just below the screen and the shown frame along its bottom edge, both as tall as the
 * profile's keyboard. The flag is only set on a device with a software keyboard, so elsewhere
 * nothing is posted. reset clears the flag without posting.
 */
#include "kit/ui/Keyboard.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/Responder.h"
#include "kit/ui/TextInput.h"

namespace kit {

namespace {

// A function-local static gives the flag one instance that every call shares. The function returns
// a reference so that callers can assign through it.
bool& visible()
{
    static bool up = false;
    return up;
}

// Same width and height as frame(), with y at the screen's height, so it lies just off the bottom
// edge. For example, a 390×844 screen with a 291-high keyboard gives {0, 844, 390, 291}.
Rect hiddenFrame()
{
    const DeviceProfile& profile = DeviceProfile::current();
    return {0, profile.screenSize.height, profile.screenSize.width, profile.softwareKeyboardHeight};
}

void post(const char* name, Rect begin, Rect end)
{
    NotificationCenter::defaultCenter().post(name, {{Keyboard::frameBeginUserInfoKey, begin},
                                                    {Keyboard::frameEndUserInfoKey, end},
                                                    {Keyboard::animationDurationUserInfoKey,
                                                     Keyboard::animationDuration}});
}

} // namespace

bool Keyboard::isVisible() { return visible(); }

Rect Keyboard::frame()
{
    const DeviceProfile& profile = DeviceProfile::current();
    double height = profile.softwareKeyboardHeight;
    // With the numbers above, y is 844 − 291 = 553.
    return {0, profile.screenSize.height - height, profile.screenSize.width, height};
}

// The dynamic_cast yields null both when there is no first responder and when it takes no text,
// which is what makes each typing call return false.
TextInput* Keyboard::activeInput() { return dynamic_cast<TextInput*>(Responder::currentFirstResponder()); }

bool Keyboard::insertText(const std::string& text)
{
    TextInput* input = activeInput();
    if (!input)
        return false;
    input->insertText(text);
    return true;
}

bool Keyboard::deleteBackward()
{
    TextInput* input = activeInput();
    if (!input)
        return false;
    input->deleteBackward();
    return true;
}

bool Keyboard::pressReturn()
{
    TextInput* input = activeInput();
    if (!input)
        return false;
    // The key still counts as taken (true) when it is swallowed on a software-keyboard device
    // whose input traits have no return key.
    if (DeviceProfile::current().hasSoftwareKeyboard() && !input->textInputTraits().hasReturnKey())
        return true;
    input->insertReturn();
    return true;
}

bool Keyboard::selectAll()
{
    TextInput* input = activeInput();
    if (!input)
        return false;
    input->selectAll();
    return true;
}

// Every input that begins editing brings the keyboard's will-show, also when the keyboard is already up
// and the focus only moves from one field to the next, as on the phone.
void Keyboard::inputDidBeginEditing(TextInput&)
{
    if (!DeviceProfile::current().hasSoftwareKeyboard())
        return;
    // When the keyboard is already up, begin and end are the same frame, so moving focus between
    // fields posts a will-show that does not move.
    Rect begin = visible() ? frame() : hiddenFrame();
    visible() = true;
    post(willShowNotification, begin, frame());
}

void Keyboard::inputDidEndEditing(TextInput&)
{
    // Posts nothing when the keyboard is already hidden, or while Responder reports a
    // first-responder handover. This keeps a focus move between fields from posting a will-hide.
    if (!visible() || Responder::isHandingOverFirstResponder())
        return;
    visible() = false;
    post(willHideNotification, frame(), hiddenFrame());
}

// Only the flag is cleared; no will-hide is posted.
void Keyboard::reset() { visible() = false; }

} // namespace kit
