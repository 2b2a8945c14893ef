#pragma once

#include "kit/foundation/FileError.h"
#include "kit/foundation/Result.h"

#include <filesystem>
#include <string_view>

namespace kit {

// Where a write may be cut short on purpose, so that tests can show what a crash would leave behind.
enum class SimulatedCrash { none, beforeReplacing };

// Replaces `path` with `bytes` so that readers see the old file or the new one, never a mixture: the bytes
// go to a temporary file beside it (named after it, ending in ".tmp-XXXXXX"), are flushed to disk and the
// temporary file is renamed over the old one. On failure the old file is untouched and the temporary
// file is removed; it is locked while it is written, so that a sweep leaves a write under way alone. The
// file is readable by its owner only. Where `path` is a symbolic link, the link stays and the file it
// leads to is replaced so, in that file's folder.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
    SimulatedCrash crash = SimulatedCrash::none);

// Removes the temporary files a write of `path` left when its process ended first (a crash); a write
// under way keeps its file.
void removeAbandonedTemporaryFiles(const std::filesystem::path& path);

} // namespace kit
