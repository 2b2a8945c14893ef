#pragma once

#include "kit/foundation/AtomicFile.h"
#include "kit/foundation/BackgroundWriter.h"
#include "kit/foundation/PropertyList.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// The user-defaults store: a dictionary of property-list values kept in an XML property list,
// tarvel/defaults.plist in the XDG config folder. A change only marks the store dirty; a writer thread of
// its own writes the changes at most every 100 ms, and the quit's stops (`StopRegistry`) write them at
// quit, at exit and on the quit signals, so whoever changes a value never waits for the disk. Processes
// may share the file: a write takes an advisory lock on its folder, reads the file again, lays the keys
// this store changed over what it holds (so another process's changes are kept, and from then on read here
// too) and replaces the file atomically, so a crash leaves the previous file whole; a file that is a
// symbolic link stays one, and its target is replaced. A write that fails (a full disk) keeps the values in
// memory, is reported once on the console and by a notification, and is retried by the next change, by
// `synchronize` and at exit. A file that cannot be read, is not a regular file or is larger than 64 MiB is
// moved aside (defaults.plist.unreadable-<UTC time>), reported with one console line that says why, and the store
// starts empty (or, found so at a write, is replaced by this store). A value whose text cannot be read (a
// bad date or number) costs its key alone: the key is left out, and the file is first copied aside under
// the same name, with one console line. Safe from any thread.
//
// `object` returns a value as it was stored. The typed getters read only what plainly is that type:
// integers, reals and Booleans stand for one another (the platform keeps them as one number type), and a
// string counts when it wholly spells a number ("12", "-3", "2.5") or, for `boolForKey`, "YES"/"true"
// (any case). Anything else reads as absent: 0, false, 0.0 or nothing.
class UserDefaults {
public:
    // Posted when a write fails after the last one succeeded, as the console line is; its user info holds
    // the "file" and the "reason" (strings). The shell tells the user in the window.
    static constexpr const char* writeFailedNotification = "UserDefaultsWriteFailed";

    static UserDefaults& standard();
    // Points the standard store at `file` (by default the XDG location, read from the environment now)
    // and loads it afresh. The harness calls this after giving each test a home of its own.
    static void resetStandard(std::optional<std::filesystem::path> file = std::nullopt);
    static std::filesystem::path defaultFile();
    // A store of its own on `file`, apart from the standard one, as another process would have it; it has
    // no writer thread, so only `flush` writes it.
    static std::unique_ptr<UserDefaults> makeSeparate(std::filesystem::path file);

    std::optional<PropertyList> object(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<PropertyList::Array> arrayForKey(const std::string& key) const;
    // Nothing unless the value is an array whose every element is a string.
    std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;
    std::optional<PropertyList::Dictionary> dictionaryForKey(const std::string& key) const;
    std::optional<Data> dataForKey(const std::string& key) const;

    void set(PropertyList value, const std::string& key);
    void removeObject(const std::string& key);
    // Has what is not on disk yet written soon, without waiting for it; false when the last write failed.
    bool synchronize();
    // Writes what is not on disk yet and waits for it: for quitting and for tests, never for the main
    // thread's everyday changes. True when everything set so far is on disk.
    bool flush();

    std::filesystem::path file() const;
    // Makes every later write stop where a crash would: the new file written, the old one not yet replaced.
    void setSimulatedCrashForTesting(SimulatedCrash crash);

private:
    // Tells one file from another at the same path: each write puts a new one there.
    struct FileIdentity {
        std::uint64_t device = 0, inode = 0;
        std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0, size = -1;
        friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    };
    static FileIdentity identityOf(const std::filesystem::path& file);

    UserDefaults() = default;
    static UserDefaults* makeStandard();
    void load(std::filesystem::path file);
    std::optional<PropertyList::Dictionary> readStoredValues(const std::string& outcome);
    void moveAside(const std::string& reason, const std::string& outcome);
    void copyAside(const std::vector<std::string>& leftOut);
    void removeLeftoverTemporaryFiles() const;
    PropertyList::Dictionary mergedWithFile(const PropertyList::Dictionary& values,
                                            const std::map<std::string, std::uint64_t>& changedKeys);
    void adoptWritten(PropertyList::Dictionary written);
    void changed(const std::string& key, std::unique_lock<std::mutex>& lock);
    // What `flush` and the writer thread run: one write at a time, each of a newer store than the last.
    bool writeChanges();

    mutable std::mutex mutex_;
    // Held across a whole write and by `load`, so that writes land in the order of their snapshots; `file_`
    // and `keptAside_` change only with it held.
    std::mutex writing_;
    std::filesystem::path file_;
    PropertyList::Dictionary values_;
    // Changes are counted since the last load; the file holds the store as it was after `changesOnDisk_`.
    // Each key changed since then, with the number of its last change.
    std::map<std::string, std::uint64_t> changedKeys_;
    std::uint64_t changes_ = 0;
    std::uint64_t changesOnDisk_ = 0;
    // The file last copied aside for its unreadable values.
    FileIdentity keptAside_;
    bool lastWriteFailed_ = false;
    bool failureReported_ = false;
    SimulatedCrash crash_ = SimulatedCrash::none;
    std::unique_ptr<BackgroundWriter> writer_;
};

} // namespace kit
