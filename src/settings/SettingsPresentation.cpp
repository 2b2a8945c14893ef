#include "src/settings/SettingsPresentation.h"

namespace tarvel {

// FIXME: the settings list is not built yet.
void presentSettings(kit::ViewController& screen) { (void)screen; }

} // namespace tarvel
