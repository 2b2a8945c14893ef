#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/PropertyListSerialization.h"
#include "kit/foundation/RealNumber.h"
#include "kit/foundation/StopRegistry.h"
#include "kit/foundation/StoreFile.h"
#include "kit/foundation/XdgDirectories.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace kit {
namespace {

namespace fs = std::filesystem;

std::optional<std::int64_t> wholeInteger(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::int64_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::optional<double> numberOf(const PropertyList& value)
{
    if (auto* integer = value.asInteger())
        return double(*integer);
    if (auto* real = value.asReal())
        return *real;
    if (auto* boolean = value.asBoolean())
        return *boolean ? 1.0 : 0.0;
    if (auto* string = value.asString())
        return realNumber(*string, Exponent::refused);
    return std::nullopt;
}

// Long enough for a burst of changes (a typed cell, a reordered grid) to cost one write.
constexpr std::chrono::milliseconds writeInterval{100};

fs::path folderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* store = makeStandard();
    return *store;
}

UserDefaults* UserDefaults::makeStandard()
{
    auto* created = new UserDefaults; // never destroyed: it may be written during static destruction
    created->load(defaultFile());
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
    store.flush();
    store.load(file ? *file : defaultFile());
}

fs::path UserDefaults::defaultFile()
{
    return xdg::configHome() / "tarvel" / "defaults.plist";
}

UserDefaults::FileIdentity UserDefaults::identityOf(const fs::path& file)
{
    struct stat facts {};
    if (::stat(file.c_str(), &facts) != 0)
        return {};
    return {facts.st_dev, facts.st_ino, facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec, facts.st_size};
}

std::unique_ptr<UserDefaults> UserDefaults::makeSeparate(fs::path file)
{
    std::unique_ptr<UserDefaults> store(new UserDefaults);
    store->load(std::move(file));
    return store;
}

void UserDefaults::load(fs::path file)
{
    std::scoped_lock lock(writing_, mutex_);
    file_ = std::move(file);
    values_.clear();
    changedKeys_.clear();
    changes_ = changesOnDisk_ = 0;
    lastWriteFailed_ = false;
    failureReported_ = false;
    crash_ = SimulatedCrash::none;
    keptAside_ = {};

    detail::StoreLock storeLock(folderOf(file_));
    removeLeftoverTemporaryFiles();
    if (auto stored = readStoredValues("the defaults start empty"))
        values_ = std::move(*stored);
}

// The store as the file holds it now, nothing when there is none or it cannot be read: then it is set
// aside, and `outcome` says what follows. Values that cannot be read cost only their entries, and a copy of
// the file keeps them. Called with the store lock.
std::optional<PropertyList::Dictionary> UserDefaults::readStoredValues(const std::string& outcome)
{
    const detail::StoreFileContents read = detail::readStoreFile(file_);
    if (!read.exists)
        return std::nullopt;
    std::string failure = read.failure;
    std::optional<PropertyList::Dictionary> values;
    if (failure.empty()) {
        auto parsed = PropertyListSerialization::propertyListLeavingOutUnreadableEntries(read.bytes);
        if (!parsed)
            failure = parsed.error().localizedDescription;
        else if (auto* dictionary = parsed.value().value.asDictionary())
            values = *dictionary;
        else
            failure = "its top level is not a dictionary";
        if (values && !parsed.value().leftOutEntries.empty())
            copyAside(parsed.value().leftOutEntries);
    }
    if (!values)
        moveAside(failure, outcome);
    return values;
}

// Keeps a file that cannot be read where the user can find it, so that it is never silently lost.
void UserDefaults::moveAside(const std::string& reason, const std::string& outcome)
{
    const fs::path aside = detail::unusedAsidePath(file_);
    std::error_code error;
    fs::rename(file_, aside, error);
    if (error) {
        console::print("Could not read the defaults file " + file_.string() + " (" + reason
            + ") nor move it aside (" + error.message() + "); " + outcome + ".");
        return;
    }
    console::print("Could not read the defaults file " + file_.string() + " (" + reason + "); it was kept as "
        + aside.string() + " and " + outcome + ".");
}

// The values left out of a file that is otherwise read are kept in a copy of it, made once for each file
// before the store writes over it.
void UserDefaults::copyAside(const std::vector<std::string>& leftOut)
{
    const FileIdentity identity = identityOf(file_);
    if (identity == keptAside_)
        return;
    const fs::path aside = detail::unusedAsidePath(file_);
    std::error_code error;
    fs::copy_file(file_, aside, error);
    if (!error)
        fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write, error);
    if (error) {
        console::print("Could not read some values of the defaults file " + file_.string() + " (" + joined(leftOut)
            + ") nor copy it aside (" + error.message() + "); the other values are kept.");
        return;
    }
    keptAside_ = identity;
    console::print("Could not read some values of the defaults file " + file_.string() + " (" + joined(leftOut)
        + "); the file was copied to " + aside.string() + " and the other values are kept.");
}

// Temporary files are left only by a crash in the middle of a write; the file they were meant to
// replace is still whole. Called with the store lock, so that another process's write is not one of them.
void UserDefaults::removeLeftoverTemporaryFiles() const
{
    std::error_code error;
    const std::string prefix = temporaryFilePrefix(file_);
    for (auto& entry : fs::directory_iterator(file_.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix))
            fs::remove(entry.path(), error);
    }
}

// What the file holds now with this store's changes laid over it: another process on the same file keeps
// the keys it changed. Without a readable file there is nothing to keep but this store.
PropertyList::Dictionary UserDefaults::mergedWithFile(const PropertyList::Dictionary& values,
                                                      const std::map<std::string, std::uint64_t>& changedKeys)
{
    auto stored = readStoredValues("these defaults take its place");
    if (!stored)
        return values;
    for (auto& [key, change] : changedKeys) {
        if (auto value = values.find(key); value != values.end())
            stored->insert_or_assign(key, value->second);
        else
            stored->erase(key);
    }
    return std::move(*stored);
}

// After a write the store holds what was written, but for the keys changed since it was taken.
void UserDefaults::adoptWritten(PropertyList::Dictionary written)
{
    for (auto& [key, change] : changedKeys_) {
        if (auto value = values_.find(key); value != values_.end())
            written.insert_or_assign(key, value->second);
        else
            written.erase(key);
    }
    values_ = std::move(written);
}

bool UserDefaults::writeChanges()
{
    std::lock_guard writing(writing_);
    std::unique_lock lock(mutex_);
    if (changesOnDisk_ == changes_)
        return true;
    const std::uint64_t changes = changes_;
    const fs::path file = file_;
    const SimulatedCrash crash = crash_;
    const PropertyList::Dictionary values = values_;
    const std::map<std::string, std::uint64_t> changedKeys = changedKeys_;
    lock.unlock();

    std::error_code error;
    fs::create_directories(folderOf(file), error);
    std::optional<PropertyList::Dictionary> merged;
    Result<void> written = Result<void>::success();
    {
        detail::StoreLock storeLock(folderOf(file));
        merged = mergedWithFile(values, changedKeys);
        written = writeFileAtomically(file, PropertyListSerialization::xmlData(*merged), crash);
    }

    lock.lock();
    // After a simulated crash the process counts as dead: nothing is retried.
    if (written.ok() || crash != SimulatedCrash::none) {
        changesOnDisk_ = changes;
        std::erase_if(changedKeys_, [changes](const auto& entry) { return entry.second <= changes; });
    }
    if (written.ok())
        adoptWritten(std::move(*merged));
    lastWriteFailed_ = changesOnDisk_ != changes;
    bool report = false;
    if (!lastWriteFailed_)
        failureReported_ = false;
    else if (!failureReported_)
        report = failureReported_ = true;
    const bool allOnDisk = changesOnDisk_ == changes_;
    lock.unlock();
    if (report) {
        const std::string reason = written.error().localizedDescription;
        console::print("Could not save the defaults to " + file.string() + ": " + reason);
        NotificationCenter::defaultCenter().post(writeFailedNotification,
                                                 {{"file", file.string()}, {"reason", reason}});
    }
    return allOnDisk;
}

void UserDefaults::changed(const std::string& key, std::unique_lock<std::mutex>& lock)
{
    changedKeys_.insert_or_assign(key, ++changes_);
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
    if (!value)
        return std::nullopt;
    if (auto* string = value->asString())
        return *string;
    if (auto* integer = value->asInteger())
        return std::to_string(*integer);
    if (auto* boolean = value->asBoolean())
        return *boolean ? "1" : "0";
    if (auto* real = value->asReal()) {
        char text[64];
        auto result = std::to_chars(text, text + sizeof text, *real);
        return std::string(text, result.ptr);
    }
    return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return 0;
    if (auto* integer = value->asInteger())
        return *integer;
    if (auto* string = value->asString())
        return wholeInteger(*string).value_or(truncated(realNumber(*string, Exponent::refused).value_or(0)));
    return truncated(numberOf(*value).value_or(0));
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return false;
    if (auto* string = value->asString()) {
        if (equalsIgnoringCase(*string, "yes") || equalsIgnoringCase(*string, "true"))
            return true;
    }
    return numberOf(*value).value_or(0) != 0;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    auto value = object(key);
    return value ? numberOf(*value).value_or(0) : 0;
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
    if (values_.erase(key) > 0)
        changed(key, lock);
}

bool UserDefaults::synchronize()
{
    std::unique_lock lock(mutex_);
    const bool failed = lastWriteFailed_;
    const bool pending = changesOnDisk_ != changes_;
    lock.unlock();
    if (pending && writer_)
        writer_->markChanged();
    return !failed;
}

bool UserDefaults::flush() { return writeChanges(); }

fs::path UserDefaults::file() const
{
    std::lock_guard lock(mutex_);
    return file_;
}

void UserDefaults::setSimulatedCrashForTesting(SimulatedCrash crash)
{
    std::lock_guard lock(mutex_);
    crash_ = crash;
}

} // namespace kit
