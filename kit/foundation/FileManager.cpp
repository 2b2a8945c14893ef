#include "kit/foundation/FileManager.h"

#include "kit/foundation/AtomicFile.h"
#include "kit/foundation/FileCopy.h"
#include "kit/foundation/FileDescriptor.h"
#include "kit/foundation/FileError.h"
#include "kit/foundation/FilePrimitives.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/StopRegistry.h"
#include "kit/foundation/TemporaryDirectory.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

namespace fs = std::filesystem;

using detail::FileDescriptor;

// Why a regular file could not be opened or read, told as the platform does.
Result<void> readFailure(const detail::RegularFileFailure& failure, const fs::path& path)
{
    if (failure.foundKind != 0)
        return notRegularFileError(path);
    if (failure.errorNumber != 0)
        return fileError(FileOperation::read, failure.errorNumber, path);
    return Result<void>::success();
}

// Opens a regular file for reading, or tells why not.
Result<void> openForReading(const fs::path& path, FileDescriptor& input, struct stat& status)
{
    return readFailure(detail::openRegularFile(path, input, status), path);
}

constexpr char hiddenCopyLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view hiddenCopyMark = ".copy-";
constexpr size_t hiddenCopySuffixLength = 6;

// ".<name>.copy-XXXXXX", the name of the file a copy to <name> fills.
bool isHiddenCopyName(std::string_view name, std::string_view namePrefix)
{
    const size_t markLength = hiddenCopyMark.size() + hiddenCopySuffixLength;
    if (!name.starts_with('.') || name.size() < 1 + namePrefix.size() + markLength)
        return false;
    if (name.substr(1, namePrefix.size()) != namePrefix)
        return false;
    const std::string_view tail = name.substr(name.size() - markLength);
    if (!tail.starts_with(hiddenCopyMark))
        return false;
    const std::string_view suffix = tail.substr(hiddenCopyMark.size());
    return suffix.find_first_not_of(hiddenCopyLetters) == std::string_view::npos;
}

// A new hidden file beside `destination` (".name.copy-XXXXXX") with `mode` less the umask; -1 and errno
// when none could be made.
int createHiddenFile(const fs::path& destination, mode_t mode, fs::path& made)
{
    static constexpr const char* letters = hiddenCopyLetters;
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof hiddenCopyLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(hiddenCopySuffixLength, 'X');
        for (char& c : suffix)
            c = letters[pick(random)];
        made = destination.parent_path() / ("." + destination.filename().string() + std::string(hiddenCopyMark) + suffix);
        const int descriptor = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// Moves `temporary` to `destination` only when nothing is there yet.
int renameWithoutReplacing(const fs::path& temporary, const fs::path& destination)
{
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // File systems without that flag: a hard link fails when the name exists, too.
    if (::link(temporary.c_str(), destination.c_str()) != 0)
        return errno;
    ::unlink(temporary.c_str());
    return 0;
}

} // namespace

FileManager& FileManager::defaultManager()
{
    static FileManager manager;
    return manager;
}

URL FileManager::temporaryDirectory() const
{
    return URL::fileURLWithPath(detail::runTemporaryFolder().string() + "/");
}

void FileManager::removeTemporaryItemsOfEndedRuns() const
{
    GlobalQueue::async([shared = detail::sharedTemporaryFolder()] { detail::removeEndedRunsTemporaryItems(shared); });
}

bool FileManager::fileExists(const std::string& path) const
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool FileManager::isRegularFile(const std::string& path) const
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

using Fill = std::function<int(int from, int to, off_t size)>;

int cloneOnly(int from, int to, off_t) { return detail::cloneContents(from, to); }

// The copies under way, each by its own stop flag, so that a quit can end them all and wait.
class RunningCopies {
public:
    static RunningCopies& shared()
    {
        // Never freed: a quit may stop copies while static destructors run.
        static auto* copies = new RunningCopies;
        return *copies;
    }

    void add(std::atomic<bool>& stop)
    {
        std::call_once(registered_, [this] { StopRegistry::set(StopRegistry::Stage::copies, [this] { stopAll(); }); });
        std::lock_guard lock(mutex_);
        running_.insert(&stop);
    }

    void remove(std::atomic<bool>& stop)
    {
        std::lock_guard lock(mutex_);
        running_.erase(&stop);
        ended_.notify_all();
    }

    void stopAll()
    {
        std::unique_lock lock(mutex_);
        for (auto* stop : running_)
            *stop = true;
        ended_.wait(lock, [this] { return running_.empty(); });
    }

private:
    std::once_flag registered_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::set<std::atomic<bool>*> running_;
};

// One copy's place among the running ones, for as long as it runs.
class RunningCopy {
public:
    explicit RunningCopy(const CopyCancellation* cancellation) : cancellation_(cancellation)
    {
        RunningCopies::shared().add(stopped_);
    }
    ~RunningCopy() { RunningCopies::shared().remove(stopped_); }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool stopped() const { return stopped_ || (cancellation_ && cancellation_->isCancelled()); }

private:
    const CopyCancellation* cancellation_;
    std::atomic<bool> stopped_{false};
};

Result<void> copyRegularFile(const URL& source, const URL& destination, const CopyCancellation* cancellation);

// Fills a new hidden file beside `to` (of `mode`, less the umask) and renames it to `to`; the hidden file
// goes again on any failure. Returns 0 or errno.
int fillThroughHiddenFile(int input, off_t size, const fs::path& to, mode_t mode, const Fill& fill)
{
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0)
        return EEXIST;
    fs::path temporary;
    const int descriptor = createHiddenFile(to, mode, temporary);
    if (descriptor < 0)
        return errno;
    FileDescriptor output(descriptor);
    // Held until the file has its name: a later launch tells a copy that is under way by it.
    detail::tryLock(output.get());
    int failure = fill(input, output.get(), size);
    if (failure == 0)
        failure = renameWithoutReplacing(temporary, to);
    if (failure != 0)
        ::unlink(temporary.c_str());
    return failure;
}

} // namespace

namespace {

Result<void> copyRegularFile(const URL& source, const URL& destination, const CopyCancellation* cancellation)
{
    const fs::path from = source.path();
    FileDescriptor input;
    struct stat status;
    if (auto opened = openForReading(from, input, status); !opened)
        return opened;
    RunningCopy running(cancellation);
    auto fill = [&running](int in, int out, off_t size) {
        return detail::copyContents(in, out, size, [&running] { return running.stopped(); });
    };
    if (int failure = fillThroughHiddenFile(input.get(), status.st_size, destination.path(), 0600, fill))
        return fileError(FileOperation::copy, failure, from);
    return Result<void>::success();
}

} // namespace

Result<void> FileManager::copyItem(const URL& source, const URL& destination) const
{
    return copyRegularFile(source, destination, nullptr);
}

Result<void> FileManager::copyItem(const URL& source, const URL& destination, const CopyCancellation& cancellation) const
{
    return copyRegularFile(source, destination, &cancellation);
}

Result<void> FileManager::placeItem(const URL& source, const URL& destination) const
{
    const fs::path from = source.path();
    const fs::path to = destination.path();
    FileDescriptor input;
    struct stat status;
    if (auto opened = openForReading(from, input, status); !opened)
        return opened;
    // A clone first: the new file shares the bytes yet has a life of its own. Then a hard link, a second
    // name for the same file, which appears whole at once and never over another. Only across file
    // systems are the bytes copied.
    int failure = fillThroughHiddenFile(input.get(), status.st_size, to, 0666, cloneOnly);
    // A symbolic link given as the source is followed: a relative one would point nowhere from the
    // destination's folder.
    if (failure != 0 && failure != EEXIST)
        failure = ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    if (failure != 0 && failure != EEXIST) {
        auto copyAll = [](int in, int out, off_t size) { return detail::copyContents(in, out, size); };
        failure = fillThroughHiddenFile(input.get(), status.st_size, to, 0666, copyAll);
    }
    if (failure != 0)
        return fileError(FileOperation::copy, failure, from);
    return Result<void>::success();
}

void FileManager::removeAbandonedCopies(const URL& folder, std::string_view namePrefix) const
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.path(), error)) {
        const fs::path& path = entry.path();
        std::error_code ignored;
        if (!isHiddenCopyName(path.filename().string(), namePrefix) || !entry.is_regular_file(ignored) ||
            entry.is_symlink(ignored))
            continue;
        // The copy holds this lock until the file has its name; one that can be taken has no copy behind it.
        const detail::FileLock hidden(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (hidden.held())
            ::unlink(path.c_str());
    }
}

Result<void> FileManager::removeItem(const URL& url) const
{
    const fs::path path = url.path();
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return fileError(FileOperation::remove, ENOENT, path);
    fs::remove_all(path, error);
    if (error)
        return fileError(FileOperation::remove, error.value(), path);
    return Result<void>::success();
}

Result<void> FileManager::createDirectory(const URL& url) const
{
    const fs::path path = url.path();
    std::error_code error;
    fs::create_directories(path, error);
    if (error)
        return fileError(FileOperation::createDirectory, error.value(), path);
    if (!fs::is_directory(path, error))
        return fileError(FileOperation::createDirectory, EEXIST, path);
    return Result<void>::success();
}

Result<std::vector<URL>> FileManager::contentsOfDirectory(const URL& url) const
{
    const fs::path path = url.path();
    std::error_code error;
    fs::directory_iterator entries(path, error);
    if (error)
        return fileError(FileOperation::read, error.value(), path);
    std::vector<std::pair<std::string, bool>> names;
    for (const auto& entry : entries) {
        std::error_code ignored;
        names.emplace_back(entry.path().filename().string(), entry.is_directory(ignored));
    }
    std::sort(names.begin(), names.end());
    std::vector<URL> items;
    for (auto& [name, isDirectory] : names)
        items.push_back(URL::fileURLWithPath((path / name).string() + (isDirectory ? "/" : "")));
    return items;
}

Result<Data> FileManager::contentsOfFile(const URL& url) const
{
    return leadingBytesOfFile(url, std::numeric_limits<size_t>::max());
}

Result<Data> FileManager::leadingBytesOfFile(const URL& url, size_t count) const
{
    const fs::path path = url.path();
    detail::RegularFileContents contents = detail::readRegularFile(path, count);
    if (auto failed = readFailure(contents.failure, path); !failed)
        return failed.error();
    return std::move(contents.bytes);
}

Result<void> FileManager::write(const Data& data, const URL& url) const
{
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    return writeFileAtomically(url.path(), bytes);
}

} // namespace kit
