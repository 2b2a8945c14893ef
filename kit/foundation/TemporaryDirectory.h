#pragma once

// The per-user temporary folder and this run's folder in it; only kit/foundation includes this.

#include <filesystem>

namespace kit::detail {

// <cache>/tarvel/tmp: shared by every run of every instance, each of which works in a folder of its own.
std::filesystem::path sharedTemporaryFolder();

// This run's folder, made on first use (and again when the cache folder has moved, as between tests).
// It is a locked "run-XXXXXX" in the shared folder; when that folder is not private to the user (another
// owner, or writable by others), one console line says so and a fresh private folder elsewhere serves.
std::filesystem::path runTemporaryFolder();

// Removes from the shared folder what runs that have ended left there: every run folder nobody holds
// locked, and anything else in it (runs from before folders of their own). A running process's folder,
// this one's or another's, stays. Nothing is removed from a folder that is not private to the user.
void removeEndedRunsTemporaryItems(const std::filesystem::path& sharedFolder);

} // namespace kit::detail
