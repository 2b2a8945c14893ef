#include "kit/foundation/StoreFile.h"

#include "kit/foundation/FilePrimitives.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace kit::detail {
namespace {

namespace fs = std::filesystem;

// Far above any real store; a bigger file is not one this program wrote.
constexpr size_t maximumFileSize = 64 * 1024 * 1024;
constexpr const char* tooLarge = "it is larger than 64 MiB";

// Far longer than any write takes; a process that holds the lock longer is stuck, and writing without the
// lock beats never writing.
constexpr std::chrono::seconds lockPatience{2};

std::string utcStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

} // namespace

StoreFileContents readStoreFile(const fs::path& file)
{
    StoreFileContents outcome;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error)))
        return outcome;
    outcome.exists = true;
    // What is not a regular file is never opened, and the open does not wait: a pipe cannot hold the
    // launch up.
    const RegularFileContents contents = readRegularFile(file, maximumFileSize);
    if (contents.failure.errorNumber != 0)
        outcome.failure = std::strerror(contents.failure.errorNumber);
    else if (contents.failure.isFolder())
        outcome.failure = "it is a folder, not a file";
    else if (contents.failure.failed())
        outcome.failure = "it is not a regular file";
    else if (contents.longer)
        outcome.failure = tooLarge;
    else
        outcome.bytes.assign(contents.bytes.begin(), contents.bytes.end());
    return outcome;
}

StoreLock::StoreLock(const fs::path& folder)
    : lock_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), lockPatience)
{
}

fs::path unusedAsidePath(const fs::path& file)
{
    fs::path aside = file.string() + ".unreadable-" + utcStamp();
    std::error_code error;
    for (int attempt = 2; fs::exists(fs::symlink_status(aside, error)); ++attempt)
        aside = file.string() + ".unreadable-" + utcStamp() + "-" + std::to_string(attempt);
    return aside;
}

} // namespace kit::detail
