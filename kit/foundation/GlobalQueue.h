#pragma once

#include <functional>

namespace kit {

// The platform's global concurrent queue: work that leaves the main thread (item-provider loads,
// photo-library changes, the photo composite). Tasks run soon, on a few background threads, possibly at
// the same time; one that must touch a screen hops back with `MainQueue::async`. Safe from any thread.
namespace GlobalQueue {
void async(std::function<void()> task);
// Whether no task is waiting or running: what a test waits for before it says that nothing came back.
bool isIdle();
} // namespace GlobalQueue

} // namespace kit
