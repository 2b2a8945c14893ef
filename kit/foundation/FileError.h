#pragma once

#include "kit/foundation/Result.h"

#include <filesystem>

namespace kit {

enum class FileOperation { read, write, copy, remove, createDirectory };

// The platform's codes for the errors below.
enum class FileErrorCode : long {
    noSuchFile = 4,
    readUnknown = 256,
    readNoPermission = 257,
    readNoSuchFile = 260,
    writeUnknown = 512,
    writeNoPermission = 513,
    writeFileExists = 516,
    writeOutOfSpace = 640,
};

// The platform's error (domain "NSCocoaErrorDomain") for a file operation that failed with `errorNumber`.
Error fileError(FileOperation operation, int errorNumber, const std::filesystem::path& path);
// A folder, a device or a pipe where a regular file's bytes were wanted.
Error notRegularFileError(const std::filesystem::path& path);
// Whether `error` is one of these errors, of `code`.
bool isFileError(const Error& error, FileErrorCode code);
// An error of that domain and `code`.
Error fileError(FileErrorCode code, std::string description);

} // namespace kit
