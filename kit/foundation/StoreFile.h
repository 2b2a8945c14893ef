#pragma once

// The file side of the user-defaults store: reading its file safely, the lock that processes sharing it
// hold, and the names a file set aside takes. Only kit/foundation includes this.

#include "kit/foundation/FileDescriptor.h"

#include <filesystem>
#include <string>

namespace kit::detail {

// What reading the store's file found.
struct StoreFileContents {
    bool exists = false;
    std::string bytes;
    std::string failure; // why it could not be read; empty when read
};

// Reads the whole file without blocking on what is not a regular file and without reading one larger than
// 64 MiB; a link is followed.
StoreFileContents readStoreFile(const std::filesystem::path& file);

// The advisory lock that processes sharing the store hold while one reads the file to merge with it and
// replaces it, clears leftovers or sets an unreadable file aside. The folder is locked, not the file,
// because every write puts a new file in the old one's place. When the folder cannot be opened (there is
// no store yet) or locked in time, the work goes on without the lock.
class StoreLock {
public:
    explicit StoreLock(const std::filesystem::path& folder);

private:
    FileLock lock_;
};

// A name beside `file` that nothing has yet: the file's own followed by ".unreadable-<UTC time>", with a
// number when that is taken too.
std::filesystem::path unusedAsidePath(const std::filesystem::path& file);

} // namespace kit::detail
