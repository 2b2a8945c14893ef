#pragma once

#include "kit/foundation/FileError.h"
#include "kit/foundation/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kit {

// Where a write may be cut short on purpose, so that tests can show what a crash would leave behind.
enum class SimulatedCrash { none, beforeReplacing };

// Replaces `path` with `bytes` so that readers see the old file or the new one, never a mixture: the bytes
// go to a temporary file beside it (named after it, ending in ".tmp-XXXXXX"), are flushed to disk and the
// temporary file is renamed over the old one. On failure the old file is untouched and the temporary
// file is removed. The file is readable by its owner only. Where `path` is a symbolic link, the link stays
// and the file it leads to is replaced so, in that file's folder.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
    SimulatedCrash crash = SimulatedCrash::none);

// The prefix of the temporary files `writeFileAtomically` makes for `path`.
std::string temporaryFilePrefix(const std::filesystem::path& path);

} // namespace kit
