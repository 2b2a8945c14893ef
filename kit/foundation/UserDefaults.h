#pragma once

#include "kit/foundation/AtomicFile.h"
#include "kit/foundation/BackgroundWriter.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/UserDefaultsFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// The user-defaults store: a dictionary of property-list values kept in tarvel/defaults.plist in the XDG
// config folder (its file, shared with other processes: UserDefaultsFile.h). A change only marks the store
// dirty; a writer thread of its own writes the changes at most every 100 ms, and the quit's stops
// (`StopRegistry`) write them at quit, at exit and on the quit signals, so whoever changes a value never
// waits for the disk. A write that fails (a full disk) keeps the values in memory, is reported once on the
// console and by a notification, and is retried by the next change, by `synchronize` and at exit. Safe from
// any thread.
//
// `object` returns a value as it was stored; the typed getters read only what plainly is that type
// (UserDefaultsCoercion.h) and anything else as absent: 0, false, 0.0 or nothing.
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
    UserDefaults() = default;
    static UserDefaults* makeStandard();
    void load(std::filesystem::path file);
    void changed(const std::string& key, std::unique_lock<std::mutex>& lock);
    // What `flush` and the writer thread run: one write at a time, each of a newer store than the last.
    bool writeChanges();
    void reportWriteFailure(const Error& error) const;

    mutable std::mutex mutex_;
    // Held across a whole write and by `load`, so that writes land in the order of their snapshots; `file_`
    // is used only with it held, but for reading its path, which changes only with both held.
    std::mutex writing_;
    detail::UserDefaultsFile file_;
    PropertyList::Dictionary values_;
    // Changes are counted since the last load; the file holds the store as it was after `changesOnDisk_`.
    // Each key changed since then, with the number of its last change.
    detail::ChangedKeys changedKeys_;
    std::uint64_t changes_ = 0;
    std::uint64_t changesOnDisk_ = 0;
    bool lastWriteFailed_ = false;
    bool failureReported_ = false;
    SimulatedCrash crash_ = SimulatedCrash::none;
    std::unique_ptr<BackgroundWriter> writer_;
};

} // namespace kit
