/*
 * Keeps the defaults dictionary in memory behind `mutex_` and gets it to disk through
 * `writeChanges`, which the writer thread, `flush` and the quit stop run. Setters store the value
 * and number the change. A write snapshots the values, the counter and the changed keys, writes
 * without holding `mutex_`, then counts as written only changes up to the snapshot's number.
 * `writing_` keeps writes and loads one at a time, so a later snapshot never lands before an
 * earlier one.
 */
#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/StopRegistry.h"
#include "kit/foundation/UserDefaultsCoercion.h"
#include "kit/foundation/XdgDirectories.h"

#include <chrono>

namespace kit {
namespace {

namespace fs = std::filesystem;

// Long enough for a burst of changes (a typed cell, a reordered grid) to cost one write.
constexpr std::chrono::milliseconds writeInterval{100};

} // namespace

UserDefaults& UserDefaults::standard()
{
    // A function-local static is built once, even when several threads call first.
    static UserDefaults* store = makeStandard();
    return *store;
}

UserDefaults* UserDefaults::makeStandard()
{
    auto* created = new UserDefaults; // never destroyed: it may be written during static destruction
    created->load(defaultFile());
    // The writer and the stop capture the raw pointer, which stays valid because the store is
    // never destroyed.
    created->writer_ = std::make_unique<BackgroundWriter>(writeInterval, [created] { created->writeChanges(); });
    // Last of a quit's stops, at exit and on the quit signals too: every other job may still change values.
    StopRegistry::set(StopRegistry::Stage::defaultsWriter, [created] {
        created->writer_->stop();
        created->flush();
    });
    return created;
}

void UserDefaults::resetStandard(std::optional<fs::path> file)
{
    auto& store = standard();
    // Pending changes go to the old file before the store is pointed at the new one, since `load`
    // drops all change bookkeeping.
    store.flush();
    store.load(file ? *file : defaultFile());
}

fs::path UserDefaults::defaultFile()
{
    return xdg::configHome() / "tarvel" / "defaults.plist";
}

std::unique_ptr<UserDefaults> UserDefaults::makeSeparate(fs::path file)
{
    std::unique_ptr<UserDefaults> store(new UserDefaults);
    store->load(std::move(file));
    return store;
}

void UserDefaults::load(fs::path file)
{
    // Takes both locks together, so a load waits for a write in progress and never swaps `file_`
    // under it.
    std::scoped_lock lock(writing_, mutex_);
    file_ = detail::UserDefaultsFile(std::move(file));
    changedKeys_.clear();
    changes_ = changesOnDisk_ = 0;
    lastWriteFailed_ = false;
    failureReported_ = false;
    crash_ = SimulatedCrash::none;
    values_ = file_.load().value_or(PropertyList::Dictionary{});
}

bool UserDefaults::writeChanges()
{
    std::lock_guard writing(writing_);
    std::unique_lock lock(mutex_);
    // Nothing new since the last write, so the disk is not touched.
    if (changesOnDisk_ == changes_)
        return true;
    const std::uint64_t changes = changes_;
    const SimulatedCrash crash = crash_;
    // Copies taken under the lock let setters go on while the disk is written; the write sees only
    // this snapshot.
    const PropertyList::Dictionary values = values_;
    const detail::ChangedKeys changedKeys = changedKeys_;
    lock.unlock();

    Result<PropertyList::Dictionary> written = file_.write(values, changedKeys, crash);

    lock.lock();
    // After a simulated crash the process counts as dead: nothing is retried.
    if (written.ok() || crash != SimulatedCrash::none) {
        changesOnDisk_ = changes;
        // Only keys whose last change is in the snapshot are done. Example: the snapshot is at
        // change 5, and key "a" is set again as change 6 during the write; "a" keeps its entry and
        // goes out with the next write.
        std::erase_if(changedKeys_, [changes](const auto& entry) { return entry.second <= changes; });
    }
    // The store holds what was written, but for the keys changed since the snapshot.
    if (written.ok())
        values_ = detail::withChangesLaidOver(std::move(written.value()), values_, changedKeys_);
    // A failure leaves `changesOnDisk_` behind, so the next change, `synchronize` or `flush` tries
    // again; `report` is true only on the first failure after a success, so a run of failures
    // prints once.
    lastWriteFailed_ = changesOnDisk_ != changes;
    bool report = false;
    if (!lastWriteFailed_)
        failureReported_ = false;
    else if (!failureReported_)
        report = failureReported_ = true;
    const bool allOnDisk = changesOnDisk_ == changes_;
    lock.unlock();
    // Reported outside `mutex_`, so getters and setters on other threads are not held up by the
    // console or the notification.
    if (report)
        reportWriteFailure(written.error());
    return allOnDisk;
}

// Called with `writing_` held.
void UserDefaults::reportWriteFailure(const Error& error) const
{
    const std::string file = file_.path().string();
    console::print("Could not save the defaults to " + file + ": " + error.localizedDescription);
    NotificationCenter::defaultCenter().post(writeFailedNotification,
                                             {{"file", file}, {"reason", error.localizedDescription}});
}

void UserDefaults::changed(const std::string& key, std::unique_lock<std::mutex>& lock)
{
    // Each change gets a new number; a key changed twice keeps only the later one.
    changedKeys_.insert_or_assign(key, ++changes_);
    // Released before the writer is woken; a store from `makeSeparate` has no writer and waits for
    // `flush`.
    lock.unlock();
    if (writer_)
        writer_->markChanged();
}

std::optional<PropertyList> UserDefaults::object(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    auto value = object(key);
    return value ? detail::stringOf(*value) : std::nullopt;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const
{
    auto value = object(key);
    return value ? detail::integerOf(*value) : 0;
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    auto value = object(key);
    return value ? detail::boolOf(*value) : false;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    auto value = object(key);
    return value ? detail::doubleOf(*value) : 0;
}

std::optional<PropertyList::Array> UserDefaults::arrayForKey(const std::string& key) const
{
    auto value = object(key);
    if (!value || !value->asArray())
        return std::nullopt;
    return *value->asArray();
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(const std::string& key) const
{
    auto value = object(key);
    return value ? value->stringArray() : std::nullopt;
}

std::optional<PropertyList::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const
{
    auto value = object(key);
    if (!value || !value->asDictionary())
        return std::nullopt;
    return *value->asDictionary();
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const
{
    auto value = object(key);
    if (!value || !value->asData())
        return std::nullopt;
    return *value->asData();
}

void UserDefaults::set(PropertyList value, const std::string& key)
{
    std::unique_lock lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
    changed(key, lock);
}

void UserDefaults::removeObject(const std::string& key)
{
    std::unique_lock lock(mutex_);
    // Removing an absent key is no change and marks nothing dirty.
    if (values_.erase(key) > 0)
        changed(key, lock);
}

bool UserDefaults::synchronize()
{
    std::unique_lock lock(mutex_);
    const bool failed = lastWriteFailed_;
    const bool pending = changesOnDisk_ != changes_;
    lock.unlock();
    // Only wakes the writer; the result reflects the last finished write, not this one.
    if (pending && writer_)
        writer_->markChanged();
    return !failed;
}

bool UserDefaults::flush() { return writeChanges(); }

fs::path UserDefaults::file() const
{
    std::lock_guard lock(mutex_);
    return file_.path();
}

void UserDefaults::setSimulatedCrashForTesting(SimulatedCrash crash)
{
    std::lock_guard lock(mutex_);
    crash_ = crash;
}

} // namespace kit
