/*
 * Opens a path only after stat shows a regular file, then checks the opened descriptor again.
 * Reads go up to a limit and note whether more bytes remain.
 */
#include "kit/foundation/FilePrimitives.h"

#include <cerrno>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace kit::detail {
namespace {

RegularFileFailure failedCall() { return RegularFileFailure{errno, 0}; }

RegularFileFailure unlessRegular(const struct stat& status)
{
    // Keeps just the S_IFMT type bits, so foundKind names the kind of file and never its
    // permissions.
    return S_ISREG(status.st_mode) ? RegularFileFailure{} : RegularFileFailure{0, mode_t(status.st_mode & S_IFMT)};
}

} // namespace

RegularFileFailure openRegularFile(const std::filesystem::path& path, FileDescriptor& input, struct stat& status)
{
    if (::stat(path.c_str(), &status) != 0)
        return failedCall();
    if (auto refused = unlessRegular(status); refused.failed())
        return refused;
    input.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!input.valid())
        return failedCall();
    // The path may have been replaced between stat and open; status ends up holding the opened
    // file's facts, which callers use for its size.
    if (::fstat(input.get(), &status) != 0)
        return failedCall();
    return unlessRegular(status);
}

RegularFileContents readRegularFile(const std::filesystem::path& path, size_t limit)
{
    RegularFileContents contents;
    FileDescriptor input;
    struct stat status;
    contents.failure = openRegularFile(path, input, status);
    if (contents.failure.failed())
        return contents;
    // Capped at 65536 bytes and at least one, so a limit of 0 still has room for the one-byte
    // probe.
    Data buffer(std::max<size_t>(1, std::min<size_t>(limit, 1 << 16)));
    for (;;) {
        const size_t room = limit - contents.bytes.size();
        // One byte past the limit tells whether more follow.
        const ssize_t count = ::read(input.get(), buffer.data(), room == 0 ? 1 : std::min(room, buffer.size()));
        if (count == 0)
            return contents;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            contents.failure = failedCall();
            return contents;
        }
        // With a limit of 10 and a 25-byte file, ten bytes are read and room falls to 0; the probe
        // then gets one byte, so longer is set and ten bytes are returned.
        if (room == 0) {
            contents.longer = true;
            return contents;
        }
        contents.bytes.insert(contents.bytes.end(), buffer.begin(), buffer.begin() + count);
    }
}

} // namespace kit::detail
