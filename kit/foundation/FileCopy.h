#pragma once

// Copying a file's bytes in the kernel; only kit/foundation includes this.

#include <functional>
#include <sys/types.h>

namespace kit::detail {

// Asked between chunks: true when the copy is to end now.
using CopyStopped = std::function<bool()>;

// Makes `to` (open for writing, empty) share the blocks of `from` (a clone, a "reflink"). Returns 0, or
// errno when the file system cannot (EOPNOTSUPP, EXDEV, EINVAL...), in which case `to` is still empty.
int cloneContents(int from, int to);

// Copies the `size` bytes of `from` into `to` (open for writing, empty): a clone where the file system
// offers one, else the kernel copies each stretch of data and holes stay holes, as `cp` does; plain reads
// and writes only where the kernel copies nothing. Returns 0 only when all `size` bytes were copied: a
// source that has shrunk meanwhile gives ENODATA, a stop between chunks ECANCELED; `to` then holds a part.
int copyContents(int from, int to, off_t size, const CopyStopped& stopped = {});

} // namespace kit::detail
