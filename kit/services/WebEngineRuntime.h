#pragma once

namespace kit {

// Web pages are drawn by a widget, and widgets need a widget application object: makes one when the process
// has none yet (on the platform kit/graphics would choose), and sets the engine's switches. Safe to call
// many times; the test harness calls it before anything makes a plain GUI application object.
void ensureWebEngineRuntime();

// Whether pages can be shown: the process's application object is one that widgets can live in.
bool canShowWebPages();

} // namespace kit
