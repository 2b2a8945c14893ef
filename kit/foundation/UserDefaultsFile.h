#pragma once

// The defaults store's file: its reading, the merge with what is on disk, the setting aside of what cannot
// be read, and the write. Only `UserDefaults` uses this.

#include "kit/foundation/AtomicFile.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kit::detail {

// The keys a store changed since it last loaded, each with the number of its last change.
using ChangedKeys = std::map<std::string, std::uint64_t>;

// `base` with each changed key taking its value in `values`, or removed when `values` has none.
PropertyList::Dictionary withChangesLaidOver(PropertyList::Dictionary base, const PropertyList::Dictionary& values,
                                             const ChangedKeys& changedKeys);

// Processes may share the file: each holds the folder's advisory lock (`StoreLock`) while it reads or
// replaces it. A file that cannot be read, is not a regular file or is larger than 64 MiB is moved aside
// (defaults.plist.unreadable-<UTC time>) with one console line that says why. A value whose text cannot be
// read (a bad date or number) costs its key alone, and the file is first copied aside under the same kind
// of name, once for each file. Used by one thread at a time.
class UserDefaultsFile {
public:
    explicit UserDefaultsFile(std::filesystem::path path = {}) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }
    // The values the file holds, nothing when there is none or it was set aside; what a crash in the
    // middle of a write left beside it is removed first.
    std::optional<PropertyList::Dictionary> load();
    // Reads the file again, lays `changedKeys` from `values` over what it holds (so another process's
    // changes are kept) and replaces it atomically; a file that is a symbolic link stays one. Without a
    // readable file, `values` take its place. What was written.
    Result<PropertyList::Dictionary> write(const PropertyList::Dictionary& values, const ChangedKeys& changedKeys,
                                           SimulatedCrash crash);

private:
    // Tells one file from another at the same path: each write puts a new one there.
    struct FileIdentity {
        std::uint64_t device = 0, inode = 0;
        std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0, size = -1;
        friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    };
    static FileIdentity identityOf(const std::filesystem::path& file);

    std::optional<PropertyList::Dictionary> read(const std::string& outcome);
    void moveAside(const std::string& reason, const std::string& outcome);
    void copyAside(const std::vector<std::string>& leftOut);
    void removeLeftoverTemporaryFiles() const;

    std::filesystem::path path_;
    // The file last copied aside for its unreadable values.
    FileIdentity keptAside_;
};

} // namespace kit::detail
