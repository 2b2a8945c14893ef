#include "kit/foundation/FilePrimitives.h"

#include <cerrno>
#include <fcntl.h>

namespace kit::detail {
namespace {

RegularFileFailure failedCall() { return RegularFileFailure{errno, 0}; }

RegularFileFailure unlessRegular(const struct stat& status)
{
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
    if (::fstat(input.get(), &status) != 0)
        return failedCall();
    return unlessRegular(status);
}

} // namespace kit::detail
