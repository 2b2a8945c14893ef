/*
 * Creates a uniquely named file beside its destination with O_EXCL, keeps it locked while it is
 * filled, and renames it into place on commit. The destructor unlinks any file that was neither
 * committed nor abandoned. Names are the naming's lead, the destination's file name, its mark and
 * six random characters. The sweep matches exactly that shape and removes only files whose lock it
 * can take.
 */
#include "kit/foundation/StagedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::detail {
namespace {

namespace fs = std::filesystem;

constexpr char suffixLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t suffixLength = 6;
constexpr int creationAttempts = 100;

std::string randomSuffix()
{
    thread_local std::mt19937 random{std::random_device{}()};
    // The upper bound leaves out the array's terminating NUL, so picks range over the 62 letters
    // and digits.
    std::uniform_int_distribution<size_t> pick(0, sizeof suffixLetters - 2);
    std::string suffix(suffixLength, 'X');
    for (char& c : suffix)
        c = suffixLetters[pick(random)];
    return suffix;
}

bool isStagedName(std::string_view name, StagedFileNaming naming, std::string_view namePrefix)
{
    const size_t tailLength = naming.mark.size() + suffixLength;
    // For hiddenCopyNaming and prefix "photo", ".photo.jpg.copy-aB3x9Z" passes: it starts with "."
    // then "photo", and its last 12 characters are ".copy-" followed by six suffix characters.
    if (name.size() < naming.lead.size() + namePrefix.size() + tailLength)
        return false;
    if (!name.starts_with(naming.lead) || name.substr(naming.lead.size(), namePrefix.size()) != namePrefix)
        return false;
    const std::string_view tail = name.substr(name.size() - tailLength);
    return tail.starts_with(naming.mark) &&
           tail.substr(naming.mark.size()).find_first_not_of(suffixLetters) == std::string_view::npos;
}

// Moves `staged` to `destination` only when nothing is there yet. Returns 0 or errno.
int renameWithoutReplacing(const fs::path& staged, const fs::path& destination)
{
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // These errors mean the flag is not supported; any other failure, EEXIST included, is returned
    // as it is.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // File systems without that flag: a hard link fails when the name exists, too.
    if (::link(staged.c_str(), destination.c_str()) != 0)
        return errno;
    ::unlink(staged.c_str());
    return 0;
}

} // namespace

std::string stagedFilePrefix(const fs::path& destination, StagedFileNaming naming)
{
    return std::string(naming.lead) + destination.filename().string() + std::string(naming.mark);
}

StagedFile::StagedFile(const fs::path& destination, StagedFileNaming naming, mode_t mode)
{
    // A bare file name stages in the current directory.
    const fs::path folder = destination.parent_path().empty() ? "." : destination.parent_path();
    const std::string prefix = stagedFilePrefix(destination, naming);
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        path_ = folder / (prefix + randomSuffix());
        const int descriptor = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            // Held until the file has its name: a later launch tells a staging under way by it. A file
            // system without locks still stages.
            file_.reset(descriptor);
            tryLock(descriptor);
            staged_ = true;
            return;
        }
        // Only a name collision tries another suffix; any other open error ends the loop, and
        // after 100 collisions failure_ is EEXIST.
        if (errno != EEXIST)
            break;
    }
    failure_ = errno;
}

StagedFile::~StagedFile()
{
    if (staged_)
        ::unlink(path_.c_str());
}

int StagedFile::commit(const fs::path& destination, Replacing replacing)
{
    const int failure = replacing == Replacing::existingFile
                            ? (::rename(path_.c_str(), destination.c_str()) == 0 ? 0 : errno)
                            : renameWithoutReplacing(path_, destination);
    // Once renamed, the file has no staged name left, so the destructor must not unlink it.
    if (failure == 0)
        staged_ = false;
    return failure;
}

// Clearing staged_ only stops the destructor from unlinking the file.
void StagedFile::abandon() { staged_ = false; }

void removeAbandonedStagedFiles(const fs::path& folder, StagedFileNaming naming, std::string_view namePrefix)
{
    std::error_code error;
    // A folder that cannot be read sets the error and yields no entries.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const fs::path& path = entry.path();
        std::error_code ignored;
        // Symbolic links are skipped, so only regular files named like stagings are considered for
        // removal.
        if (!isStagedName(path.filename().string(), naming, namePrefix) || !entry.is_regular_file(ignored) ||
            entry.is_symlink(ignored))
            continue;
        // The staging holds this lock until the file has its name; one that can be taken has none behind it.
        const FileLock staged(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (staged.held())
            ::unlink(path.c_str());
    }
}

} // namespace kit::detail
