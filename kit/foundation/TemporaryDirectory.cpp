#include "kit/foundation/TemporaryDirectory.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/XdgDirectories.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::detail {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view runFolderPrefix = "run-";
constexpr int runFolderAttempts = 16;

struct RunFolder {
    fs::path sharedFolder; // the shared folder it was made for
    fs::path path;
    int lock = -1; // held for the life of the process
};

std::mutex& runFolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

RunFolder& currentRunFolder()
{
    static RunFolder folder;
    return folder;
}

// A real folder (no link) of this user that nobody else may write in: no one else can put or move a file
// in it.
bool isPrivateFolder(const fs::path& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool ensurePrivateFolder(const fs::path& path)
{
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    ::mkdir(path.c_str(), 0700);
    return isPrivateFolder(path);
}

bool namesOpenFolder(int descriptor, const fs::path& path)
{
    struct stat opened, named;
    return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// A new "run-XXXXXX", locked. A sweep of another launch may lock and remove a folder in the moment
// between its making and its locking; then another is made.
std::optional<RunFolder> makeLockedRunFolder(const fs::path& sharedFolder)
{
    for (int attempt = 0; attempt < runFolderAttempts; ++attempt) {
        std::string pattern = (sharedFolder / (std::string(runFolderPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            return std::nullopt;
        const int descriptor = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && namesOpenFolder(descriptor, pattern))
            return RunFolder{sharedFolder, pattern, descriptor};
        ::close(descriptor);
    }
    return std::nullopt;
}

// Made fresh by mkdtemp (0700, a new name), so nobody else can have put anything in it. When even that
// fails, a path under which nothing can ever be made: every write then fails instead of going somewhere
// unsafe.
fs::path makeFallbackFolder(const fs::path& refused)
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / "tarvel-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        console::print("The temporary folder " + refused.string() + " is not private to this user, and no other could be made.");
        return "/dev/null/tarvel";
    }
    console::print("The temporary folder " + refused.string() +
                   " is not used because it is not private to this user (another owner, or others may write in it); " +
                   "using " + pattern + " instead.");
    return pattern;
}

RunFolder makeRunFolder(const fs::path& sharedFolder)
{
    if (!ensurePrivateFolder(sharedFolder))
        return RunFolder{sharedFolder, makeFallbackFolder(sharedFolder), -1};
    if (auto folder = makeLockedRunFolder(sharedFolder))
        return *folder;
    // No folder can be made in it (a full disk): the shared folder serves, and its writes fail as they must.
    return RunFolder{sharedFolder, sharedFolder, -1};
}

bool folderExists(const fs::path& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A run folder whose lock can be taken belongs to a process that has ended; it is removed under that lock.
void removeRunFolderUnlessLocked(const fs::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        std::error_code ignored;
        if (fs::is_symlink(fs::symlink_status(path, ignored)))
            fs::remove(path, ignored);
        return;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ::close(descriptor);
}

} // namespace

fs::path sharedTemporaryFolder() { return xdg::cacheHome() / "tarvel" / "tmp"; }

fs::path runTemporaryFolder()
{
    const fs::path shared = sharedTemporaryFolder();
    std::lock_guard lock(runFolderMutex());
    RunFolder& current = currentRunFolder();
    if (current.sharedFolder == shared && folderExists(current.path))
        return current.path;
    if (current.lock >= 0)
        ::close(current.lock);
    current = makeRunFolder(shared);
    return current.path;
}

void removeEndedRunsTemporaryItems(const fs::path& shared)
{
    if (!isPrivateFolder(shared))
        return;
    fs::path own;
    {
        std::lock_guard lock(runFolderMutex());
        own = currentRunFolder().path;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(shared, error)) {
        const fs::path& path = entry.path();
        if (path == own)
            continue;
        if (path.filename().string().starts_with(runFolderPrefix)) {
            removeRunFolderUnlessLocked(path);
            continue;
        }
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
}

} // namespace kit::detail
