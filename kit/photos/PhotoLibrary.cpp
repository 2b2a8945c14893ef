/*
 * Backs the shared photo library with a folder. A change block collects creation requests on the
 * global queue. The stored access setting is then checked, and each request is written through the
 * library writer. Earlier files are removed when a later one fails. Authorization never prompts.
 */
#include "kit/photos/PhotoLibrary.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/XdgDirectories.h"
#include "kit/photos/ChangeBlock.h"
#include "kit/photos/LibraryWriter.h"
#include "kit/photos/PhotosError.h"

#include <vector>

namespace kit {

namespace {

Result<URL> create(const detail::AssetSource& source, Date date)
{
    if (const auto* file = std::get_if<URL>(&source))
        return photos::saveVideo(*file, date);
    return photos::saveImage(std::get<Image>(source), date);
}

// Only denied and restricted refuse; notDetermined, limited and authorized let the save go on.
std::optional<Error> accessError(PhotoLibraryAuthorizationStatus status)
{
    if (status == PhotoLibraryAuthorizationStatus::denied)
        return photosError(PhotosErrorCode::accessUserDenied, "Access to the photo library was denied.");
    if (status == PhotoLibraryAuthorizationStatus::restricted)
        return photosError(PhotosErrorCode::accessRestricted, "Access to the photo library is restricted.");
    return std::nullopt;
}

// Carries out every creation of the block, or none: when one fails, what the others saved is removed.
std::optional<Error> commit(const detail::ChangeBlock& block)
{
    // One timestamp for the whole block: every item saved together gets the same date.
    const Date date = Date::now();
    std::vector<URL> saved;
    for (const auto& source : block.creations) {
        auto created = create(source, date);
        // If the second of three creations fails, the first's file is removed, the second's error
        // is returned and the third is never tried; removal errors are ignored.
        if (!created) {
            for (const auto& url : saved)
                (void)FileManager::defaultManager().removeItem(url);
            return created.error();
        }
        saved.push_back(created.value());
    }
    return std::nullopt;
}

} // namespace

PhotoLibrary& PhotoLibrary::shared()
{
    static PhotoLibrary library;
    return library;
}

PhotoLibraryAuthorizationStatus PhotoLibrary::authorizationStatus(PhotoLibraryAccessLevel)
{
    // The level is ignored; any other stored value, or none, counts as authorized.
    auto setting = UserDefaults::standard().stringForKey(accessSettingKey);
    if (setting == "denied")
        return PhotoLibraryAuthorizationStatus::denied;
    if (setting == "restricted")
        return PhotoLibraryAuthorizationStatus::restricted;
    return PhotoLibraryAuthorizationStatus::authorized;
}

void PhotoLibrary::requestAuthorization(PhotoLibraryAccessLevel level,
                                        std::function<void(PhotoLibraryAuthorizationStatus status)> handler)
{
    const auto status = authorizationStatus(level);
    // Even a status known at once reaches the handler later, on the global queue.
    GlobalQueue::async([status, handler = std::move(handler)] { handler(status); });
}

void PhotoLibrary::performChanges(std::function<void()> changes, ChangeCompletion completion)
{
    GlobalQueue::async([changes = std::move(changes), completion = std::move(completion)] {
        detail::ChangeBlock block;
        detail::setCurrentChangeBlock(&block);
        changes();
        detail::setCurrentChangeBlock(nullptr);
        // Checked only after `changes` has run, so on denial the collected requests are dropped
        // and nothing is written.
        std::optional<Error> failure = accessError(authorizationStatus(PhotoLibraryAccessLevel::addOnly));
        if (!failure)
            failure = commit(block);
        if (completion)
            completion(!failure, failure);
    });
}

void PhotoLibrary::removeLeftoversOfInterruptedSaves()
{
    GlobalQueue::async([folder = libraryFolder()] { photos::removeLeftoversOfInterruptedSaves(folder); });
}

URL PhotoLibrary::libraryFolder()
{
    // The trailing slash marks the URL as a folder.
    return URL::fileURLWithPath((xdg::picturesDirectory() / "Tarvel").string() + "/");
}

} // namespace kit
