#pragma once

#include <string>

namespace kit {

enum class KeyboardType {
    defaultType,
    asciiCapable,
    numbersAndPunctuation,
    url,
    numberPad,
    phonePad,
    namePhonePad,
    emailAddress,
    decimalPad,
};
enum class ReturnKeyType { defaultType, go, google, join, next, route, search, send, yahoo, done, emergencyCall, continueType };
enum class TextAutocapitalizationType { none, words, sentences, allCharacters };
enum class TextAutocorrectionType { defaultType, no, yes };
enum class TextSpellCheckingType { defaultType, no, yes };

// How the keyboard serves a text input.
struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::defaultType;
    ReturnKeyType returnKeyType = ReturnKeyType::defaultType;
    TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::sentences;
    TextAutocorrectionType autocorrectionType = TextAutocorrectionType::defaultType;
    TextSpellCheckingType spellCheckingType = TextSpellCheckingType::defaultType;

    // The number pads of the phone have no return key.
    bool hasReturnKey() const
    {
        return keyboardType != KeyboardType::numberPad && keyboardType != KeyboardType::phonePad &&
               keyboardType != KeyboardType::decimalPad;
    }
};

// Where a desktop's editing keys move the caret: by a user-perceived character, to the start of the word
// before or the end of the word after, to the start or end of the line (of the paragraph, in a text view).
enum class TextMovement { characterBackward, characterForward, wordBackward, wordForward, lineStart, lineEnd };
// Whether the caret moves alone or drags the selection's moving end along (Shift).
enum class TextSelectionChange { moves, extends };

// What the keyboard types into: the first responder, when it is a text field or a text view. Every edit
// goes through the input's delegate, as a key press on the phone's keyboard does.
class TextInput {
public:
    virtual ~TextInput() = default;

    const TextInputTraits& textInputTraits() const { return traits_; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
    TextAutocapitalizationType autocapitalizationType() const { return traits_.autocapitalizationType; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { traits_.autocapitalizationType = type; }
    TextAutocorrectionType autocorrectionType() const { return traits_.autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType type) { traits_.autocorrectionType = type; }
    TextSpellCheckingType spellCheckingType() const { return traits_.spellCheckingType; }
    void setSpellCheckingType(TextSpellCheckingType type) { traits_.spellCheckingType = type; }

    // Replaces the selection with `text` (one key, or a paste).
    virtual void insertText(const std::string& text) = 0;
    // Deletes the selection, or from the caret to where `movement` takes it (Backspace, Delete, and with
    // Ctrl by words).
    virtual void deleteText(TextMovement movement) = 0;
    void deleteBackward() { deleteText(TextMovement::characterBackward); }
    // The return key.
    virtual void insertReturn() = 0;
    virtual void selectAll() = 0;
    virtual bool hasText() const = 0;
    // The selected text; empty with a caret.
    virtual std::string selectedText() const = 0;
    virtual void moveCaret(TextMovement movement, TextSelectionChange change) = 0;
    // Ends editing without asking the delegate whether it may (`endEditing` with force).
    virtual bool resignWithoutAsking() = 0;

private:
    TextInputTraits traits_;
};

} // namespace kit
