#pragma once

// The per-user temporary folder and this run's folder in it; only kit/foundation includes this.

#include <filesystem>
#include <functional>

namespace kit::detail {

// <cache>/tarvel/tmp: shared by every run of every instance, each of which works in a folder of its own.
std::filesystem::path sharedTemporaryFolder();

// This run's folder, made on first use (and again when the cache folder has moved, as between tests).
// It is a locked "run-XXXXXX" in the shared folder; when that folder is not private to the user (another
// owner, or writable by others) or has no room for it, one console line says so and a fresh private,
// locked "tarvel-run-XXXXXX" in the system's temporary folder serves. The run removes it when it ends.
std::filesystem::path runTemporaryFolder();

// Removes from the shared folder what runs that have ended left there: every run folder nobody holds
// locked, and anything else in it (runs from before folders of their own); and the user's unlocked
// "tarvel-run-XXXXXX" folders in the system's temporary folder. A running process's folder, this one's
// or another's, stays. Nothing is removed from a folder that is not private to the user, and what is
// removed is what was checked, by descriptor. `afterCheck` runs after an ended run's folder is checked
// and locked, before it is emptied (a test changes paths there).
void removeEndedRunsTemporaryItems(const std::filesystem::path& sharedFolder,
                                   const std::function<void()>& afterCheck = {});

} // namespace kit::detail
