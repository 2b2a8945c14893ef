#pragma once

#include "kit/foundation/Data.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// A picked video never leaves the panel as the source file: it is copied into the temporary directory
// under a fresh UUID name, and only a copy that opens as a movie with pictures is handed on. Nothing of
// the source's name but a checked extension reaches the copy's name.

// "." and the dropped file's extension in lower case; ".mov" when it has none.
std::string temporaryExtension(const kit::URL& droppedFile);
// "." and the picked file's extension as it is, case kept; only the dot when it has none.
std::string pickedFileExtension(const kit::URL& pickedFile);

// A new name in the temporary directory: a fresh UUID followed by `extension` (with its dot). An
// extension holding anything but ASCII letters, digits, "_" and "-" after its dot becomes ".mov".
kit::URL temporaryCopyURL(std::string_view extension);

// Whether the file opens as a movie with a video track of some length.
bool isPlayableMovie(const kit::URL& file);

// Why a pick was not used: told on the console once, and carried as the error's description to be
// shown in the window with the same words.
kit::Error pickRefusal(std::string reason);

// The refusal, when the file is there but is no regular file (a folder, a device, a pipe): told without
// opening it, since a pipe would hold a copy for ever and a device never end it.
std::optional<kit::Error> nonRegularFileRefusal(const kit::URL& file);

// Copies the file (or writes the data) to a new `temporaryCopyURL`; the copy's URL when the copy is
// whole and plays, else the refusal. A copy cut short leaves no file, and one that is not a movie is
// removed again. A file is copied file to file, never through memory. These block for the length of the
// copy. A cancelled copy fails untold.
kit::Result<kit::URL> copyMovie(const kit::URL& source, std::string_view extension,
                                const kit::CopyCancellation& cancellation = {});
kit::Result<kit::URL> writeMovie(const kit::Data& data, std::string_view extension);

// `copyMovie` on a background queue, so that the window keeps answering through a copy of gigabytes;
// the completion gets its outcome on the main queue, unless the copy was cancelled first.
class MovieCopy : public std::enable_shared_from_this<MovieCopy> {
public:
    using Completion = std::function<void(kit::Result<kit::URL> copy)>;
    static std::shared_ptr<MovieCopy> start(kit::URL source, std::string extension, Completion completion);
    // Main thread. Stops the copy before its next chunk; what it wrote is removed and the completion is
    // never called.
    void cancel();

private:
    MovieCopy(kit::URL source, std::string extension, Completion completion);
    void run();
    void finish(kit::Result<kit::URL> copy);

    const kit::URL source_;
    const std::string extension_;
    Completion completion_;
    kit::CopyCancellation cancellation_;
};

} // namespace tarvel
