#pragma once

// A file filled under a name of its own beside the one it becomes, then renamed to it, so that the file
// appears whole or not at all; only kit/foundation includes this.

#include "kit/foundation/FileDescriptor.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kit::detail {

// How a staged file is named after the file it becomes: `lead` + its name + `mark` + six letters.
struct StagedFileNaming {
    std::string_view lead;
    std::string_view mark;
};

// Copies and placements fill ".<name>.copy-XXXXXX"; an atomic write fills "<name>.tmp-XXXXXX".
inline constexpr StagedFileNaming hiddenCopyNaming{".", ".copy-"};
inline constexpr StagedFileNaming atomicWriteNaming{"", ".tmp-"};

// "<lead><name><mark>", what the staged files for `destination` begin with.
std::string stagedFilePrefix(const std::filesystem::path& destination, StagedFileNaming naming);

enum class Replacing { existingFile, never };

// A new file beside `destination`, open for writing and locked for as long as it is staged: a sweep tells
// a staging under way, in this process or another, by that lock. It goes again unless committed.
class StagedFile {
public:
    // Creates the file with `mode` (less the umask); `failure()` is then 0, else the errno.
    StagedFile(const std::filesystem::path& destination, StagedFileNaming naming, mode_t mode);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    int failure() const { return failure_; }
    int descriptor() const { return file_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Gives the file the destination's name, over a file there or only where nothing is (EEXIST then).
    // Returns 0 or errno; a file that could not be renamed stays staged and goes with this.
    int commit(const std::filesystem::path& destination, Replacing replacing);
    // Lets the file go without removing it, as a crash would leave it.
    void abandon();

private:
    std::filesystem::path path_;
    FileDescriptor file_;
    int failure_ = 0;
    bool staged_ = false;
};

// Removes from `folder` the staged files of the given naming whose destination's name begins with
// `namePrefix`, left behind when their process ended first (a crash). A staging under way keeps its file.
void removeAbandonedStagedFiles(const std::filesystem::path& folder, StagedFileNaming naming,
                                std::string_view namePrefix);

} // namespace kit::detail
