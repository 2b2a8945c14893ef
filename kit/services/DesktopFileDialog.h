#pragma once

#include "kit/services/FileDialog.h"

namespace kit {

// Shows a request as the desktop's own open-file dialog (the native one where the desktop offers it),
// window-modal over the active window and without blocking the run loop. Needs the Qt widgets
// application of the desktop shell.
void presentDesktopFileDialog(const FileDialogRequest& request, FileDialog::Completion completion);

} // namespace kit
