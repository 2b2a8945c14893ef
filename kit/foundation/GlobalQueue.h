#pragma once

#include "kit/foundation/StopRegistry.h"

#include <functional>

namespace kit {

// The platform's global concurrent queue: work that leaves the main thread (item-provider loads,
// photo-library changes, the photo composite). Tasks run soon, on a few background threads, possibly at
// the same time; one that must touch a screen hops back with `MainQueue::async`. Safe from any thread.
namespace GlobalQueue {
void async(std::function<void()> task);
// As `async`, for work that a quit must end before what it uses is freed (the photo composite): the first
// such task makes the queue's the stop of `stage`, which drops the stage's tasks not yet started and waits
// for those running. Tasks queued after a stop run as usual. Not for a stage whose work stops otherwise.
void async(StopRegistry::Stage stage, std::function<void()> task);
// Whether no task is waiting or running: what a test waits for before it says that nothing came back.
bool isIdle();
} // namespace GlobalQueue

} // namespace kit
