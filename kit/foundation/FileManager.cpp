#include "kit/foundation/FileManager.h"

#include "kit/foundation/AtomicFile.h"
#include "kit/foundation/FileError.h"
#include "kit/foundation/XdgDirectories.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

namespace fs = std::filesystem;

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

// Returns 0 on success, else errno.
int copyContents(int from, int to)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count == 0)
            return 0;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(to, buffer.data() + done, size_t(count - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += written;
        }
    }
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
    const fs::path directory = xdg::cacheHome() / "tarvel" / "tmp";
    std::error_code error;
    if (fs::create_directories(directory, error))
        fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, error);
    return URL::fileURLWithPath(directory.string() + "/");
}

bool FileManager::fileExists(const std::string& path) const
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

Result<void> FileManager::copyItem(const URL& source, const URL& destination) const
{
    const fs::path from = source.path();
    const fs::path to = destination.path();
    FileDescriptor input(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.valid())
        return fileError(FileOperation::read, errno, from);
    struct stat status;
    if (::fstat(input.get(), &status) != 0)
        return fileError(FileOperation::read, errno, from);
    if (!S_ISREG(status.st_mode))
        return fileError(FileOperation::copy, EISDIR, from);
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0)
        return fileError(FileOperation::copy, EEXIST, from);

    std::string pattern = (to.parent_path() / ("." + to.filename().string() + ".copy-XXXXXX")).string();
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return fileError(FileOperation::copy, errno, from);
    const fs::path temporary(pattern);
    int failure = 0;
    {
        FileDescriptor output(descriptor);
        failure = copyContents(input.get(), output.get());
        if (failure == 0 && ::fchmod(output.get(), status.st_mode & 07777) != 0)
            failure = errno;
    }
    if (failure == 0)
        failure = renameWithoutReplacing(temporary, to);
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return fileError(FileOperation::copy, failure, from);
    }
    return Result<void>::success();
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
    const fs::path path = url.path();
    FileDescriptor input(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.valid())
        return fileError(FileOperation::read, errno, path);
    Data data;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        const ssize_t count = ::read(input.get(), buffer.data(), buffer.size());
        if (count == 0)
            return data;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return fileError(FileOperation::read, errno, path);
        }
        data.insert(data.end(), buffer.begin(), buffer.begin() + count);
    }
}

Result<void> FileManager::write(const Data& data, const URL& url) const
{
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    return writeFileAtomically(url.path(), bytes);
}

} // namespace kit
