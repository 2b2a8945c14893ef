#pragma once

#include "kit/desktop/InputTarget.h"

namespace kit {
class TextInput;
}

namespace kit::desktop {

// Performs a desktop editing key on a text input: the caret's and the selection's moves, select all, and
// copy, cut and paste through the general pasteboard. Cut and paste change the text through the input's
// delegate, as typing does, so a field's limits hold for them too. Returns false for any other command.
bool performTextEditingCommand(TextInput& input, KeyCommand command);

} // namespace kit::desktop
