#pragma once

namespace kit {

// Puts the desktop's own services in place of the recording ones kit starts with: the system clipboard as
// the general pasteboard and the native file dialog for the pickers. The desktop shell calls this once,
// with its Qt widgets application running.
void installDesktopServices();

} // namespace kit
