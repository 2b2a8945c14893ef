#pragma once

// An open file descriptor, closed when it goes, and the advisory lock processes take on one; only
// kit/foundation includes this.

#include <chrono>
#include <unistd.h>
#include <utility>

namespace kit::detail {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~FileDescriptor() { reset(); }
    void reset(int descriptor = -1)
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = descriptor;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.descriptor_, -1));
        return *this;
    }
    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

// Takes the exclusive advisory lock (flock) on what `descriptor` is open on, without waiting; true when
// it was had. It lasts until the last descriptor of that open file is closed.
bool tryLock(int descriptor);

// A file or folder held open under that lock for as long as this lives; a process that ended or crashed
// holds none, which is how its leftovers are told from work under way.
class FileLock {
public:
    FileLock() = default;
    // Owns `descriptor` (-1 when its open failed) and locks it, trying again for up to `patience` while
    // another holds the lock. Without the lock in time the descriptor is closed and `held()` is false.
    explicit FileLock(int descriptor, std::chrono::milliseconds patience = {});

    bool held() const { return descriptor_.valid(); }
    int get() const { return descriptor_.get(); }

private:
    FileDescriptor descriptor_;
};

} // namespace kit::detail
