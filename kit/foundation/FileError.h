#pragma once

#include "kit/foundation/Result.h"

#include <filesystem>

namespace kit {

enum class FileOperation { read, write, copy, remove, createDirectory };

// The platform's error (domain "NSCocoaErrorDomain") for a file operation that failed with `errorNumber`.
Error fileError(FileOperation operation, int errorNumber, const std::filesystem::path& path);
// A folder, a device or a pipe where a regular file's bytes were wanted.
Error notRegularFileError(const std::filesystem::path& path);

} // namespace kit
