#pragma once

#include "kit/foundation/Data.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"

#include <string>
#include <vector>

namespace kit {

// File operations on file URLs. Failures come back as errors of the domain "NSCocoaErrorDomain" with the
// platform's codes (260 no such file to read, 516 the destination exists, 640 out of space, ...).
// Safe from any thread.
class FileManager {
public:
    static FileManager& defaultManager();

    // A per-user folder under the XDG cache folder (tarvel/tmp), created on first use.
    URL temporaryDirectory() const;

    bool fileExists(const std::string& path) const;
    // Copies a file. Fails, changing nothing, when the destination already exists; a copy that fails
    // part way (a full disk) leaves no partial file behind. Folders are not copied.
    Result<void> copyItem(const URL& source, const URL& destination) const;
    // Removes a file, or a folder with everything in it.
    Result<void> removeItem(const URL& url) const;
    // Creates the folder and any missing parent folders; an existing folder is not an error.
    Result<void> createDirectory(const URL& url) const;
    // The items of a folder, sorted by name; folders end in a slash.
    Result<std::vector<URL>> contentsOfDirectory(const URL& url) const;

    Result<Data> contentsOfFile(const URL& url) const;
    // Writes atomically: readers see the old file or the new one (see writeFileAtomically).
    Result<void> write(const Data& data, const URL& url) const;
};

} // namespace kit
