/*
 * Carries out file operations on file URLs and reports failures as file errors. Copies and
 * placements open the source only once it is known to be a regular file. They then fill a hidden
 * staged file beside the destination and rename it into place, so the destination appears whole or
 * not at all. Each copy registers a stop flag with a shared set; the quit's copies stage raises
 * every flag and waits until all have unregistered.
 */
#include "kit/foundation/FileManager.h"

#include "kit/foundation/AtomicFile.h"
#include "kit/foundation/FileCopy.h"
#include "kit/foundation/FileDescriptor.h"
#include "kit/foundation/FileError.h"
#include "kit/foundation/FilePrimitives.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/StagedFile.h"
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
    // A wrong kind of file is reported ahead of any errno; both zero means the open or read
    // succeeded.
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

} // namespace

FileManager& FileManager::defaultManager()
{
    static FileManager manager;
    return manager;
}

URL FileManager::temporaryDirectory() const
{
    // The trailing slash marks the URL as a folder, just as contentsOfDirectory marks its folders.
    return URL::fileURLWithPath(detail::runTemporaryFolder().string() + "/");
}

void FileManager::removeTemporaryItemsOfEndedRuns() const
{
    // The shared folder's path is taken now, on the calling thread; the task has no stop stage, so
    // one that has not started by exit is dropped.
    GlobalQueue::async([shared = detail::sharedTemporaryFolder()] { detail::removeEndedRunsTemporaryItems(shared); });
}

bool FileManager::fileExists(const std::string& path) const
{
    struct stat status;
    // stat follows links, so a link that points to nothing counts as absent.
    return ::stat(path.c_str(), &status) == 0;
}

bool FileManager::isRegularFile(const std::string& path) const
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

using Fill = std::function<int(int from, int to, off_t size)>;

// The size is unused because a clone shares the whole file; when the clone fails, placeItem goes
// on to a hard link.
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
        // The first copy registers stopAll with the stop registry, once for the whole process.
        std::call_once(registered_, [this] { StopRegistry::set(StopRegistry::Stage::copies, [this] { stopAll(); }); });
        std::lock_guard lock(mutex_);
        // Keyed by the flag's address, which stays fixed while its RunningCopy lives.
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
        // The wait releases the mutex, so the stopped copies can remove themselves; it returns
        // only when none is left.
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

    // Stops on a quit or on the caller's cancellation, whichever comes first.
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
    // lstat does not follow links, so any existing name, even a dangling link, refuses the copy
    // before a hidden file is made.
    if (::lstat(to.c_str(), &existing) == 0)
        return EEXIST;
    detail::StagedFile staged(to, detail::hiddenCopyNaming, mode);
    if (staged.failure() != 0)
        return staged.failure();
    // A non-zero errno from the fill returns at once, before commit, so the rename never happens.
    if (int failure = fill(input, staged.descriptor(), size))
        return failure;
    return staged.commit(to, detail::Replacing::never);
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
    // Registered only once the open has succeeded, and unregistered when this function returns,
    // after the staged file in fillThroughHiddenFile has gone out of scope; a quit therefore waits
    // past it.
    RunningCopy running(cancellation);
    // The stop check is asked between chunks of copyContents, which then returns ECANCELED.
    auto fill = [&running](int in, int out, off_t size) {
        return detail::copyContents(in, out, size, [&running] { return running.stopped(); });
    };
    // The size is the one fstat gave at open, so bytes appended later are not copied; the error
    // sentence names the source.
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
    // EEXIST from either step ends the attempts; any other failure, such as EXDEV from a link
    // across file systems, falls through to a full kernel copy.
    if (failure != 0 && failure != EEXIST) {
        // No stop check here: a placement is never registered with the running copies and cannot
        // be cancelled.
        auto copyAll = [](int in, int out, off_t size) { return detail::copyContents(in, out, size); };
        failure = fillThroughHiddenFile(input.get(), status.st_size, to, 0666, copyAll);
    }
    if (failure != 0)
        return fileError(FileOperation::copy, failure, from);
    return Result<void>::success();
}

void FileManager::removeAbandonedCopies(const URL& folder, std::string_view namePrefix) const
{
    detail::removeAbandonedStagedFiles(folder.path(), detail::hiddenCopyNaming, namePrefix);
}

Result<void> FileManager::removeItem(const URL& url) const
{
    const fs::path path = url.path();
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as present and is
    // itself removed.
    if (!fs::exists(fs::symlink_status(path, error)))
        return fileError(FileOperation::remove, ENOENT, path);
    // remove_all deletes a link, not what it points to.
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
    // Catches a path that exists but is not a folder, in case create_directories reported no error
    // for it.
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
        // A failed type check counts as not a folder, so that entry gets no slash; is_directory
        // follows links, so a link to a folder does get one.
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
    // The largest size_t stands for no limit, so the whole file is read.
    return leadingBytesOfFile(url, std::numeric_limits<size_t>::max());
}

Result<Data> FileManager::leadingBytesOfFile(const URL& url, size_t count) const
{
    const fs::path path = url.path();
    detail::RegularFileContents contents = detail::readRegularFile(path, count);
    // A failure becomes the error; the flag for further bytes is dropped, so a longer file simply
    // yields its first count bytes.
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
