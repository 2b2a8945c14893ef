#include "kit/foundation/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kit {
namespace {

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
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path;
        std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

} // namespace

std::string temporaryFilePrefix(const std::filesystem::path& path)
{
    return path.filename().string() + ".tmp-";
}

Result<void> writeFileAtomically(const std::filesystem::path& given, std::string_view bytes, SimulatedCrash crash)
{
    const std::filesystem::path path = finalTarget(given);
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    std::string pattern = (directory / (temporaryFilePrefix(path) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return fileError(FileOperation::write, errno, path);
    const std::filesystem::path temporary(name.data());

    const bool written = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const int writeErrno = errno;
    if (::close(descriptor) != 0 || !written) {
        const int failure = written ? errno : writeErrno;
        ::unlink(temporary.c_str());
        return fileError(FileOperation::write, failure, path);
    }
    if (crash == SimulatedCrash::beforeReplacing)
        return fileError(FileErrorCode::writeUnknown, "Simulated crash before replacing " + path.string());
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int failure = errno;
        ::unlink(temporary.c_str());
        return fileError(FileOperation::write, failure, path);
    }
    syncDirectory(directory);
    return Result<void>::success();
}

} // namespace kit
