/*
 * Replaces a file by writing its bytes to a locked temporary file beside the final target, syncing
 * it, and committing it over the target. The folder is then synced so that the rename survives a
 * crash. Symbolic links are followed first, so the link itself stays and only the file it leads to
 * changes. The staged file does the naming, creating and cleaning up; writeAll and syncDirectory
 * only wrap their system calls.
 */
#include "kit/foundation/AtomicFile.h"

#include "kit/foundation/StagedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

// Loops because write may store fewer bytes than asked. An interrupted call (EINTR) is retried;
// any other error gives false with errno left set.
bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// Makes the rename itself durable.
void syncDirectory(const std::filesystem::path& directory)
{
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// Where a chain of symbolic links at `path` ends (the path itself when it is none): a link kept in place by
// a dotfiles set-up stays one, and its target is what gets replaced.
std::filesystem::path finalTarget(std::filesystem::path path)
{
    constexpr int mostLinks = 40; // the kernel's own limit
    for (int followed = 0; followed < mostLinks; ++followed) {
        std::error_code error;
        // A path that cannot be inspected counts as no link and ends the chain there.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path;
        std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        // A relative target is read against the link's own folder: link "a/b" holding "c" leads to
        // "a/c".
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    // After 40 links, the last path reached is used as it is.
    return path;
}

} // namespace

void removeAbandonedTemporaryFiles(const std::filesystem::path& path)
{
    detail::removeAbandonedStagedFiles(path.parent_path(), detail::atomicWriteNaming, path.filename().string());
}

Result<void> writeFileAtomically(const std::filesystem::path& given, std::string_view bytes, SimulatedCrash crash)
{
    const std::filesystem::path path = finalTarget(given);
    detail::StagedFile staged(path, detail::atomicWriteNaming, 0600);
    if (staged.failure() != 0)
        return fileError(FileOperation::write, staged.failure(), path);
    // A write error and an fsync error both report errno from the call that failed.
    if (!writeAll(staged.descriptor(), bytes) || ::fsync(staged.descriptor()) != 0)
        return fileError(FileOperation::write, errno, path);
    if (crash == SimulatedCrash::beforeReplacing) {
        // Acts as a crash would: the staged file is abandoned instead of committed, and the write
        // reports failure.
        staged.abandon();
        return fileError(FileErrorCode::writeUnknown, "Simulated crash before replacing " + path.string());
    }
    if (int failure = staged.commit(path, detail::Replacing::existingFile))
        return fileError(FileOperation::write, failure, path);
    // A bare file name has an empty parent, so the current folder is synced instead.
    syncDirectory(path.parent_path().empty() ? "." : path.parent_path());
    return Result<void>::success();
}

} // namespace kit
