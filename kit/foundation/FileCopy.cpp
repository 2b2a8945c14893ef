#include "kit/foundation/FileCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kit::detail {

namespace {

// Per kernel call, so that a stop (a full disk, a quit) comes soon: a quit waits for at most one chunk,
// a small part of a second even on a slow disk.
constexpr size_t chunkSize = 16 << 20;

bool isStopped(const CopyStopped& stopped) { return stopped && stopped(); }

int readWriteRange(int from, int to, off_t offset, off_t length, const CopyStopped& stopped)
{
    std::vector<char> buffer(1 << 20);
    while (length > 0) {
        if (isStopped(stopped))
            return ECANCELED;
        const ssize_t count = ::pread(from, buffer.data(), size_t(std::min<off_t>(length, off_t(buffer.size()))), offset);
        if (count == 0)
            return ENODATA; // the source was cut short meanwhile
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::pwrite(to, buffer.data() + done, size_t(count - done), offset + done);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += written;
        }
        offset += count;
        length -= count;
    }
    return 0;
}

// Errors of copy_file_range that mean "not between these files", not "the copy failed".
bool kernelCopyUnavailable(int error)
{
    return error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == EBADF;
}

int copyRange(int from, int to, off_t offset, off_t length, const CopyStopped& stopped)
{
    off_t in = offset, out = offset;
    while (length > 0) {
        if (isStopped(stopped))
            return ECANCELED;
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, size_t(std::min<off_t>(length, off_t(chunkSize))), 0);
        if (copied == 0)
            return ENODATA; // the source was cut short meanwhile
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            if (kernelCopyUnavailable(errno))
                return readWriteRange(from, to, in, length, stopped);
            return errno;
        }
        length -= copied;
    }
    return 0;
}

// The next stretch of data at or after `offset`: false when only a hole is left. A file system that
// cannot tell holes reports the whole file as data.
bool nextData(int from, off_t offset, off_t size, off_t& start, off_t& end)
{
    start = ::lseek(from, offset, SEEK_DATA);
    if (start < 0) {
        if (errno == ENXIO)
            return false;
        start = offset;
        end = size;
        return start < size;
    }
    end = ::lseek(from, start, SEEK_HOLE);
    if (end < 0 || end > size)
        end = size;
    return start < end;
}

} // namespace

int cloneContents(int from, int to)
{
    if (::ioctl(to, FICLONE, from) == 0)
        return 0;
    return errno;
}

// A source shorter than when the copy began has lost bytes the copy should hold: its tail, or a hole
// there that padding would fill with zeros.
int sizeCheck(int file, off_t size)
{
    struct stat status;
    if (::fstat(file, &status) != 0)
        return errno;
    return status.st_size < size ? ENODATA : 0;
}

int copyContents(int from, int to, off_t size, const CopyStopped& stopped)
{
    if (isStopped(stopped))
        return ECANCELED;
    if (cloneContents(from, to) == 0) {
        if (int failure = sizeCheck(to, size))
            return failure;
        return ::ftruncate(to, size) == 0 ? 0 : errno; // what a growing source added since
    }
    off_t offset = 0, start = 0, end = 0;
    while (offset < size && nextData(from, offset, size, start, end)) {
        if (int failure = copyRange(from, to, start, end - start, stopped))
            return failure;
        offset = end;
    }
    if (int failure = sizeCheck(from, size))
        return failure;
    // The holes at the end, and the size.
    return ::ftruncate(to, size) == 0 ? 0 : errno;
}

} // namespace kit::detail
