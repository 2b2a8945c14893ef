/*
 * Registers the desktop clipboard as the general pasteboard and the Qt dialog as the presenter of
 * file dialog requests.
 */
#include "kit/services/DesktopServices.h"

#include "kit/services/DesktopFileDialog.h"
#include "kit/services/DesktopPasteboard.h"

namespace kit {

void installDesktopServices()
{
    Pasteboard::setGeneral(std::make_shared<DesktopPasteboard>());
    FileDialog::setPresenter(presentDesktopFileDialog);
}

} // namespace kit
