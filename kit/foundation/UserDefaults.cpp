#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/PropertyListSerialization.h"
#include "kit/foundation/XdgDirectories.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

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

std::optional<double> wholeReal(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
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
        return wholeReal(*string);
    return std::nullopt;
}

std::string utcStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

struct ReadOutcome {
    bool exists = false;
    std::string bytes;
    std::string failure; // empty when read
};

// Far above any real store; a bigger file is not one this program wrote.
constexpr std::uintmax_t maximumFileSize = 64 * 1024 * 1024;
constexpr const char* tooLarge = "it is larger than 64 MiB";

ReadOutcome readWholeFile(const fs::path& file)
{
    ReadOutcome outcome;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error)))
        return outcome;
    outcome.exists = true;
    // Without blocking, a pipe cannot hold the launch up; what is not a regular file is never read.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        outcome.failure = std::strerror(errno);
        return outcome;
    }
    struct stat facts {};
    if (::fstat(fd, &facts) != 0)
        outcome.failure = std::strerror(errno);
    else if (S_ISDIR(facts.st_mode))
        outcome.failure = "it is a folder, not a file";
    else if (!S_ISREG(facts.st_mode))
        outcome.failure = "it is not a regular file";
    else if (static_cast<std::uintmax_t>(facts.st_size) > maximumFileSize)
        outcome.failure = tooLarge;
    char buffer[64 * 1024];
    while (outcome.failure.empty()) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            outcome.failure = std::strerror(errno);
        else if (count == 0)
            break;
        else if (outcome.bytes.size() + static_cast<size_t>(count) > maximumFileSize)
            outcome.failure = tooLarge; // it grew while being read
        else
            outcome.bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return outcome;
}

// Long enough for a burst of changes (a typed cell, a reordered grid) to cost one write.
constexpr std::chrono::milliseconds writeInterval{100};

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
    created->writer_->writeBeforeEndingOn({SIGTERM, SIGINT});
    std::atexit([] {
        UserDefaults& store = standard();
        store.writer_->stop();
        store.flush();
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

void UserDefaults::load(fs::path file)
{
    std::scoped_lock lock(writing_, mutex_);
    file_ = std::move(file);
    values_.clear();
    changes_ = changesOnDisk_ = 0;
    lastWriteFailed_ = false;
    failureReported_ = false;
    crash_ = SimulatedCrash::none;
    removeLeftoverTemporaryFiles();

    const ReadOutcome read = readWholeFile(file_);
    if (!read.exists)
        return;
    if (!read.failure.empty())
        return moveAside(read.failure);
    auto parsed = PropertyListSerialization::propertyList(read.bytes);
    if (!parsed)
        return moveAside(parsed.error().localizedDescription);
    auto* dictionary = parsed.value().asDictionary();
    if (!dictionary)
        return moveAside("its top level is not a dictionary");
    values_ = *dictionary;
}

// Keeps a file that cannot be read where the user can find it, so that it is never silently lost.
void UserDefaults::moveAside(const std::string& reason)
{
    fs::path aside = file_.string() + ".unreadable-" + utcStamp();
    std::error_code error;
    for (int attempt = 2; fs::exists(fs::symlink_status(aside, error)); ++attempt)
        aside = file_.string() + ".unreadable-" + utcStamp() + "-" + std::to_string(attempt);
    fs::rename(file_, aside, error);
    if (error) {
        console::print("Could not read the defaults file " + file_.string() + " (" + reason
            + ") nor move it aside (" + error.message() + "); the defaults start empty.");
        return;
    }
    console::print("Could not read the defaults file " + file_.string() + " (" + reason + "); it was kept as "
        + aside.string() + " and the defaults start empty.");
}

// Temporary files are left only by a crash in the middle of a write; the file they were meant to
// replace is still whole.
void UserDefaults::removeLeftoverTemporaryFiles() const
{
    std::error_code error;
    const std::string prefix = temporaryFilePrefix(file_);
    for (auto& entry : fs::directory_iterator(file_.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix))
            fs::remove(entry.path(), error);
    }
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
    lock.unlock();

    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    auto written = writeFileAtomically(file, PropertyListSerialization::xmlData(values), crash);

    lock.lock();
    // After a simulated crash the process counts as dead: nothing is retried.
    if (written.ok() || crash != SimulatedCrash::none)
        changesOnDisk_ = changes;
    lastWriteFailed_ = changesOnDisk_ != changes;
    bool report = false;
    if (!lastWriteFailed_)
        failureReported_ = false;
    else if (!failureReported_)
        report = failureReported_ = true;
    const bool allOnDisk = changesOnDisk_ == changes_;
    lock.unlock();
    if (report)
        console::print("Could not save the defaults to " + file.string() + ": " + written.error().localizedDescription);
    return allOnDisk;
}

void UserDefaults::changed(std::unique_lock<std::mutex>& lock)
{
    ++changes_;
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
        return wholeInteger(*string).value_or(truncated(wholeReal(*string).value_or(0)));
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
    changed(lock);
}

void UserDefaults::removeObject(const std::string& key)
{
    std::unique_lock lock(mutex_);
    if (values_.erase(key) > 0)
        changed(lock);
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
