#include "kit/foundation/TemporaryDirectory.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/FileDescriptor.h"
#include "kit/foundation/XdgDirectories.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::detail {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view runFolderPrefix = "run-";
constexpr std::string_view fallbackFolderPrefix = "tarvel-run-";
constexpr int runFolderAttempts = 16;

struct RunFolder {
    fs::path sharedFolder; // the shared folder it was made for
    fs::path path;
    FileLock lock; // held for the life of the process
};

int openFolderAt(int parent, const char* name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

void removeTreeAt(int parent, const std::string& name);

// Empties the folder that is open, never one found again by its path: a name swapped for a link
// meanwhile is removed as a link.
void removeContents(int folder)
{
    for (const auto& name : namesIn(folder))
        removeTreeAt(folder, name);
}

void removeTreeAt(int parent, const std::string& name)
{
    if (::unlinkat(parent, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    FileDescriptor folder(openFolderAt(parent, name.c_str()));
    if (!folder.valid())
        return;
    removeContents(folder.get());
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Removes the folder `path` names now, with what is in it.
void removeFolderTree(const fs::path& path)
{
    FileDescriptor parent(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.valid())
        removeTreeAt(parent.get(), path.filename().string());
}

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

bool isPrivateStatus(const struct stat& status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A real folder (no link) of this user that nobody else may write in: no one else can put or move a file
// in it.
bool isPrivateFolder(const fs::path& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && isPrivateStatus(status);
}

bool isPrivateFolder(int folder)
{
    struct stat status;
    return ::fstat(folder, &status) == 0 && isPrivateStatus(status);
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

// A new "<prefix>XXXXXX" in `parent`, locked. A sweep of another launch may lock and remove a folder in
// the moment between its making and its locking; then another is made.
std::optional<RunFolder> makeLockedRunFolder(const fs::path& sharedFolder, const fs::path& parent,
                                             std::string_view prefix)
{
    for (int attempt = 0; attempt < runFolderAttempts; ++attempt) {
        std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            return std::nullopt;
        FileLock lock(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (lock.held() && namesOpenFolder(lock.get(), pattern))
            return RunFolder{sharedFolder, pattern, std::move(lock)};
    }
    return std::nullopt;
}

fs::path systemTemporaryFolder()
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : base;
}

// Made fresh by mkdtemp (0700, a new name), so nobody else can have put anything in it, and locked as run
// folders are, so that a later launch tells one left by a crash. When even that fails, a path under which
// nothing can ever be made: every write then fails instead of going somewhere unsafe.
RunFolder makeFallbackFolder(const fs::path& sharedFolder, const std::string& why)
{
    auto folder = makeLockedRunFolder(sharedFolder, systemTemporaryFolder(), fallbackFolderPrefix);
    if (!folder) {
        console::print("The temporary folder " + sharedFolder.string() + " " + why + ", and no other could be made.");
        return RunFolder{sharedFolder, "/dev/null/tarvel", {}};
    }
    console::print("The temporary folder " + sharedFolder.string() + " is not used because it " + why + "; using " +
                   folder->path.string() + " instead.");
    return std::move(*folder);
}

RunFolder makeRunFolder(const fs::path& sharedFolder)
{
    if (!ensurePrivateFolder(sharedFolder))
        return makeFallbackFolder(sharedFolder,
                                  "is not private to this user (another owner, or others may write in it)");
    if (auto folder = makeLockedRunFolder(sharedFolder, sharedFolder, runFolderPrefix))
        return std::move(*folder);
    // Never the shared folder itself: another instance's sweep removes what it holds.
    return makeFallbackFolder(sharedFolder, "has no room for a folder of this run");
}

bool folderExists(const fs::path& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A run folder whose lock can be taken belongs to a process that has ended; it is emptied under that lock
// through the descriptor that was checked, then its name goes (a link put there meanwhile is no folder).
void removeRunFolderUnlessLocked(int parent, const std::string& name, const std::function<void()>& afterCheck)
{
    const int descriptor = openFolderAt(parent, name.c_str());
    if (descriptor < 0) {
        struct stat status;
        if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
            ::unlinkat(parent, name.c_str(), 0);
        return;
    }
    const FileLock folder(descriptor);
    if (!folder.held())
        return;
    if (afterCheck)
        afterCheck();
    removeContents(folder.get());
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Removes every ended run's folder among `names` in `parent` (the others are left alone).
void removeEndedRunFolders(int parent, const std::vector<std::string>& names, std::string_view prefix,
                           const fs::path& own, const fs::path& parentPath, const std::function<void()>& afterCheck)
{
    for (const auto& name : names) {
        if (name.starts_with(prefix) && parentPath / name != own)
            removeRunFolderUnlessLocked(parent, name, afterCheck);
    }
}

// Where a run that could not use the shared folder worked: only folders of this user's, locked by no
// running process, are taken from the system's shared temporary folder.
void removeEndedFallbackFolders(const fs::path& own)
{
    const fs::path base = systemTemporaryFolder();
    FileDescriptor parent(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid())
        return;
    std::vector<std::string> ours;
    for (const auto& name : namesIn(parent.get())) {
        struct stat status;
        if (name.starts_with(fallbackFolderPrefix) && name.size() == fallbackFolderPrefix.size() + 6 &&
            ::fstatat(parent.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && isPrivateStatus(status))
            ours.push_back(name);
    }
    removeEndedRunFolders(parent.get(), ours, fallbackFolderPrefix, own, base, {});
}

void removeOwnRunFolder()
{
    std::lock_guard lock(runFolderMutex());
    RunFolder& current = currentRunFolder();
    if (!current.lock.held())
        return;
    removeContents(current.lock.get());
    removeFolderTree(current.path); // emptied already: only its name is left
    current = RunFolder{};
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
    current = RunFolder{}; // its lock goes before another folder is made
    current = makeRunFolder(shared);
    static const bool removedAtExit = std::atexit(removeOwnRunFolder) == 0;
    (void)removedAtExit;
    return current.path;
}

void removeEndedRunsTemporaryItems(const fs::path& shared, const std::function<void()>& afterCheck)
{
    fs::path own;
    {
        std::lock_guard lock(runFolderMutex());
        own = currentRunFolder().path;
    }
    removeEndedFallbackFolders(own);
    // Checked once, then used by descriptor only: a folder on the way to it swapped meanwhile changes
    // nothing of what is removed.
    FileDescriptor folder(::open(shared.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid() || !isPrivateFolder(folder.get()))
        return;
    const std::vector<std::string> names = namesIn(folder.get());
    removeEndedRunFolders(folder.get(), names, runFolderPrefix, own, shared, afterCheck);
    for (const auto& name : names) {
        if (!name.starts_with(runFolderPrefix))
            removeTreeAt(folder.get(), name);
    }
}

} // namespace kit::detail
