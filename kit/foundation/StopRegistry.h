#pragma once

#include <functional>

namespace kit {

// What a quit stops before anything those jobs use is freed, in the order it stops them: each kind of
// background work registers how to end itself, and the shell runs them all when the program ends. The
// order matters: an export may still be reading a copy, and every job may still change the defaults, so
// the defaults writer goes last.
namespace StopRegistry {

enum class Stage { exports, copies, photoWork, defaultsWriter };

// Sets the stop of one stage, replacing an earlier one. A stop ends what of its kind runs now and
// returns only once that work has ended; it runs on the thread that calls `stopAll`. Safe from any thread.
void set(Stage stage, std::function<void()> stop);

// Runs every stage's stop, stage by stage in the order above. The stops stay registered: a later call
// ends what has started since.
void stopAll();

} // namespace StopRegistry

} // namespace kit
