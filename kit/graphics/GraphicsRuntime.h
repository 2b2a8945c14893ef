#pragma once

namespace kit::graphics {

// Text needs a Qt GUI application object. Creates one when the process has none (on the platform named by
// QT_QPA_PLATFORM, "offscreen" when there is no display), and registers the Inter faces so that the system
// family is Inter whatever fontconfig offers. Safe to call many times; a shell that makes its own
// application object calls it afterwards.
void ensureRuntime();

// Names the platform an application object made now will use: offscreen when neither QT_QPA_PLATFORM nor a
// display says otherwise. For code that makes an application object of another kind (widgets) itself.
void choosePlatform();

// The family name every system font uses.
const char* systemFontFamily();

} // namespace kit::graphics
