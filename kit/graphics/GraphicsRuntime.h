#pragma once

namespace kit::graphics {

// The process's one Qt application object, made here alone: a widgets application, since text, windows
// and web pages all live in it. It uses the platform QT_QPA_PLATFORM names, "offscreen" when neither that
// nor a display says otherwise, and lives until the process ends. The Inter faces are registered with it, so
// that the system family is Inter whatever fontconfig offers.

// For the program: makes the application object with the program's arguments, taking Qt's own options out
// of them. Called before anything else asks for the runtime; `argc` and `argv` must live as long as the
// process.
void startRuntime(int& argc, char** argv);

// For everything else: makes the application object under a plain name when the process has none yet.
// Safe to call many times.
void ensureRuntime();

// The family name every system font uses.
const char* systemFontFamily();

} // namespace kit::graphics
