#pragma once

class QProcessEnvironment;

namespace kit {

// Web pages are drawn by a widget in the application object kit/graphics makes: makes sure it is there and
// sets the engine's switches before its first page. Safe to call many times.
void ensureWebEngineRuntime();

// The environment for the programs this process starts (a browser, a mail client): its own, but with the
// engine's variables as they were before its switches were set, so that nothing started draws without its
// graphics card or runs without its sandbox. Safe from any thread.
QProcessEnvironment environmentForStartedPrograms();

// Whether pages can be shown: the process's application object is one that widgets can live in.
bool canShowWebPages();

} // namespace kit
