#pragma once

#include "kit/foundation/Data.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Lets its owner end a copy under way: the copy stops before its next chunk and removes what it wrote.
// Safe from any thread.
class CopyCancellation {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
};

// File operations on file URLs. Failures come back as errors of the domain "NSCocoaErrorDomain" with the
// platform's codes (`FileErrorCode`: 260 no such file to read, 516 the destination exists, 640 out of space, ...).
// Safe from any thread.
class FileManager {
public:
    static FileManager& defaultManager();

    // This run's own folder in the per-user folder under the XDG cache folder (tarvel/tmp/run-XXXXXX),
    // created on first use. The per-user folder is used only while it belongs to the user and nobody else
    // may write in it; otherwise one console line says so and a fresh private folder serves instead.
    URL temporaryDirectory() const;
    // Removes, on a background queue, what runs that have ended left in the per-user temporary folder (as
    // named when called): a pile of old copies must not hold a launch. The folders of running processes,
    // this one's and those of other instances, stay.
    void removeTemporaryItemsOfEndedRuns() const;

    bool fileExists(const std::string& path) const;
    // Whether the path names a regular file (links followed), told without opening it: opening a pipe can
    // wait for ever and reading a device need never end, so neither is ever opened to be copied or read.
    bool isRegularFile(const std::string& path) const;
    // Copies a regular file, in the kernel (a clone where the file system offers one); the copy is the
    // user's alone (0600) whatever the source's mode. Fails, changing nothing, when the destination already
    // exists; a copy that fails part way (a full disk, a source that shrank meanwhile, a cancellation)
    // leaves no partial file behind. Only the source's size when the copy began is copied. Anything but a
    // regular file is refused before it is opened. A quit (the copies' stage of kit's stop registry)
    // ends every copy under way the same way and waits for them.
    Result<void> copyItem(const URL& source, const URL& destination) const;
    Result<void> copyItem(const URL& source, const URL& destination, const CopyCancellation& cancellation) const;
    // Gives a regular file a further name without copying its bytes where both are on one file system: a
    // clone, else a hard link to the same file (a link's target, when the source is a link). Elsewhere it is copied in the kernel, with the mode of a
    // new file. Never replaces; the destination appears whole or not at all.
    Result<void> placeItem(const URL& source, const URL& destination) const;
    // Removes from the folder the hidden files (".<name>.copy-XXXXXX") that copies and placements of
    // names beginning with `namePrefix` fill before the rename, left behind when their process ended
    // first (a crash). A copy under way, in this process or another, keeps its file.
    void removeAbandonedCopies(const URL& folder, std::string_view namePrefix) const;
    // Removes a file, or a folder with everything in it.
    Result<void> removeItem(const URL& url) const;
    // Creates the folder and any missing parent folders; an existing folder is not an error.
    Result<void> createDirectory(const URL& url) const;
    // The items of a folder, sorted by name; folders end in a slash.
    Result<std::vector<URL>> contentsOfDirectory(const URL& url) const;

    // A regular file's bytes; anything else is refused before it is opened.
    Result<Data> contentsOfFile(const URL& url) const;
    // The first `count` bytes of a regular file (all of a shorter one), read as `contentsOfFile` reads.
    Result<Data> leadingBytesOfFile(const URL& url, size_t count) const;
    // Writes atomically: readers see the old file or the new one (see writeFileAtomically).
    Result<void> write(const Data& data, const URL& url) const;
};

} // namespace kit
