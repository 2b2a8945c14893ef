/*
 * Takes an exclusive flock without waiting in the kernel, trying again every two milliseconds
 * until the lock is had or the patience has run out.
 */
#include "kit/foundation/FileDescriptor.h"

#include <cerrno>
#include <sys/file.h>
#include <thread>

namespace kit::detail {

bool tryLock(int descriptor) { return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0; }

FileLock::FileLock(int descriptor, std::chrono::milliseconds patience) : descriptor_(descriptor)
{
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (descriptor_.valid() && !tryLock(descriptor_.get())) {
        // Any other errno, or a passed deadline, closes the descriptor; that ends the loop with
        // held() false, so zero patience means one try.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
            descriptor_.reset();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace kit::detail
