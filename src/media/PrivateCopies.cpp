/*
 * Makes private temporary copies of picked movies and decides whether each copy is kept. A copy's
 * name comes only from a fresh UUID and a checked extension. copyMovie refuses non-regular sources
 * and copies file to file. keptWhenPlayable then opens the copy as an asset and deletes it unless
 * it loads with a video track and a positive numeric length. Every refusal goes through
 * pickRefusal, which prints the reason and wraps it in one error domain. MovieCopy runs copyMovie
 * on a background queue and hands the outcome to the main queue, where finish either calls the
 * completion once or, after a cancel, removes the finished copy.
 */
#include "src/media/PrivateCopies.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UUID.h"
#include "kit/media/Asset.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr std::string_view fallbackExtension = ".mov";

bool isNameCharacter(char c)
{
    // ASCII only: every byte of a multibyte UTF-8 character fails, so a non-Latin extension falls
    // back to ".mov".
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isSafeExtension(std::string_view extension)
{
    // A leading dot is required, so "mp4" is refused. After the dot every character must pass
    // isNameCharacter, so ".tar.gz" fails on its second dot and ".mp4" passes.
    if (!extension.starts_with('.'))
        return false;
    extension.remove_prefix(1);
    return std::all_of(extension.begin(), extension.end(), isNameCharacter);
}

std::string asciiLowercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return text;
}

constexpr std::string_view pickErrorDomain = "TarvelPickErrorDomain";

// Why the asset is no movie to mark; none when it plays.
std::optional<std::string> unplayableReason(const kit::URLAsset& asset)
{
    // Checked in order: a load error wins over a missing video track, which wins over a bad
    // duration, so only the first reason found is reported.
    if (const auto& error = asset.loadError())
        return error->localizedDescription;
    if (asset.tracksWithMediaType(kit::MediaType::video).empty())
        return "The file holds no pictures";
    // A non-numeric duration and a zero or negative one both count as no length.
    if (!asset.duration().isNumeric() || asset.duration() <= kit::MediaTime::zero())
        return "The movie has no length";
    return std::nullopt;
}

// Keeps `copy` only when it plays; removing a copy that nobody was given loses nothing.
kit::Result<kit::URL> keptWhenPlayable(const kit::URL& copy)
{
    auto reason = unplayableReason(*kit::URLAsset::make(copy));
    if (!reason)
        return copy;
    (void)kit::FileManager::defaultManager().removeItem(copy);
    return pickRefusal("The movie was not used: " + *reason);
}

} // namespace

std::string temporaryExtension(const kit::URL& droppedFile)
{
    std::string extension = droppedFile.pathExtension();
    // "clip.MOV" gives ".mov", and "clip" gives ".mov" from the fallback.
    return extension.empty() ? std::string(fallbackExtension) : "." + asciiLowercased(std::move(extension));
}

std::string pickedFileExtension(const kit::URL& pickedFile) { return "." + pickedFile.pathExtension(); }

kit::URL temporaryCopyURL(std::string_view extension)
{
    std::string name = kit::UUID().uuidString();
    // A failed extension is replaced rather than stripped, so ".mp4" gives "<uuid>.mp4" and ".m
    // p4" gives "<uuid>.mov".
    name += isSafeExtension(extension) ? extension : fallbackExtension;
    return kit::FileManager::defaultManager().temporaryDirectory().appendingPathComponent(name);
}

kit::Error pickRefusal(std::string reason)
{
    kit::console::print(reason);
    return kit::Error{std::string(pickErrorDomain), 0, std::move(reason)};
}

bool isPlayableMovie(const kit::URL& file)
{
    return !unplayableReason(*kit::URLAsset::make(file));
}

std::optional<kit::Error> nonRegularFileRefusal(const kit::URL& file)
{
    auto& files = kit::FileManager::defaultManager();
    // Only an existing non-regular item is refused here; a regular file, or no item at all, goes
    // on to the copy.
    if (!files.fileExists(file.path()) || files.isRegularFile(file.path()))
        return std::nullopt; // a missing file fails as the copy's own error
    return pickRefusal("The file “" + file.path() + "” was not copied because it is not a regular file.");
}

kit::Result<kit::URL> copyMovie(const kit::URL& source, std::string_view extension,
                                const kit::CopyCancellation& cancellation)
{
    if (auto refused = nonRegularFileRefusal(source))
        return *refused;
    kit::URL copy = temporaryCopyURL(extension);
    if (auto copied = kit::FileManager::defaultManager().copyItem(source, copy, cancellation); !copied) {
        // The cancelled error is returned as it is rather than through pickRefusal, so nothing is
        // printed to the console.
        if (cancellation.isCancelled())
            return copied.error(); // nobody is waiting for it, and nobody is told
        return pickRefusal("The movie was not copied: " + copied.error().localizedDescription);
    }
    return keptWhenPlayable(copy);
}

kit::Result<kit::URL> writeMovie(const kit::Data& data, std::string_view extension)
{
    kit::URL copy = temporaryCopyURL(extension);
    if (auto written = kit::FileManager::defaultManager().write(data, copy); !written)
        return pickRefusal("The movie was not copied: " + written.error().localizedDescription);
    return keptWhenPlayable(copy);
}

MovieCopy::MovieCopy(kit::URL source, std::string extension, Completion completion)
    : source_(std::move(source)), extension_(std::move(extension)), completion_(std::move(completion))
{
}

std::shared_ptr<MovieCopy> MovieCopy::start(kit::URL source, std::string extension, Completion completion)
{
    // Built with new because the constructor is private; the shared_ptr must own it before run
    // calls shared_from_this.
    std::shared_ptr<MovieCopy> copy(new MovieCopy(std::move(source), std::move(extension), std::move(completion)));
    kit::GlobalQueue::async([copy] { copy->run(); });
    return copy;
}

void MovieCopy::cancel()
{
    cancellation_.cancel();
    // Dropping the completion also releases what it captured; finish decides on cleanup by the
    // cancellation, not by this emptiness.
    completion_ = {};
}

void MovieCopy::run()
{
    auto copy = copyMovie(source_, extension_, cancellation_);
    kit::MainQueue::async([self = shared_from_this(), copy = std::move(copy)] { self->finish(copy); });
}

// A copy that was whole before the cancellation came is nobody's either.
void MovieCopy::finish(kit::Result<kit::URL> copy)
{
    // Both cancel and finish run on the main queue, so a cancel lands either before this check or
    // after the completion was already taken.
    if (cancellation_.isCancelled()) {
        if (copy)
            (void)kit::FileManager::defaultManager().removeItem(copy.value());
        return;
    }
    // Moving the completion out leaves completion_ empty, so it is called at most once.
    if (auto completion = std::move(completion_))
        completion(std::move(copy));
}

} // namespace tarvel
