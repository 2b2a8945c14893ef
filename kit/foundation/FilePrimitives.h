#pragma once

// Opening and reading regular files safely; only kit/foundation includes this.

#include "kit/foundation/Data.h"
#include "kit/foundation/FileDescriptor.h"

#include <cstddef>
#include <filesystem>
#include <sys/stat.h>

namespace kit::detail {

// Why a regular file could not be had: the errno of the call that failed, or the kind of file found in
// its place (a folder, a device, a pipe), which is never opened.
struct RegularFileFailure {
    int errorNumber = 0;
    mode_t foundKind = 0; // S_IFDIR, S_IFIFO...; 0 when a regular file or nothing was found
    bool failed() const { return errorNumber != 0 || foundKind != 0; }
    bool isFolder() const { return S_ISDIR(foundKind); }
};

// Opens the regular file at `path` (links followed) for reading into `input`, with its facts in `status`.
// Its kind is told by name first, so that nothing else is opened; the open does not wait (a pipe swapped
// in meanwhile) and the opened file is told again.
RegularFileFailure openRegularFile(const std::filesystem::path& path, FileDescriptor& input, struct stat& status);

// The first bytes of a regular file, or why it could not be read.
struct RegularFileContents {
    Data bytes;
    RegularFileFailure failure;
    bool longer = false; // more bytes follow the ones read
};

// Reads the regular file at `path`, opened as `openRegularFile` opens it, up to `limit` bytes.
RegularFileContents readRegularFile(const std::filesystem::path& path, size_t limit);

} // namespace kit::detail
