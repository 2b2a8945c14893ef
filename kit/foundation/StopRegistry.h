#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>

namespace kit {

// What a quit stops before anything those jobs use is freed, in the order it stops them: each kind of
// background work registers how to end itself, and the shell runs them all when the program ends. The
// order matters: an export may still be reading a copy, and every job may still change the defaults, so
// the defaults writer goes last. The same sequence runs at the process's exit (from the first `set` on)
// and, once `stopAllOnSignals` was called, on the quit signals.
namespace StopRegistry {

enum class Stage { exports, copies, photoWork, defaultsWriter };
inline constexpr std::size_t stageCount = static_cast<std::size_t>(Stage::defaultsWriter) + 1;

// Sets the stop of one stage, replacing an earlier one. A stop ends what of its kind runs now and
// returns only once that work has ended; it runs on the thread that calls `stopAll`. Safe from any thread.
void set(Stage stage, std::function<void()> stop);

// Runs every stage's stop, stage by stage in the order above. The stops stay registered: a later call
// ends what has started since.
void stopAll();

// On each of `signalNumbers` that the process neither handles nor ignores already, a thread of the
// registry's runs `stopAll` and then ends the process as the signal would have. Once per process.
void stopAllOnSignals(std::initializer_list<int> signalNumbers);

} // namespace StopRegistry

} // namespace kit
