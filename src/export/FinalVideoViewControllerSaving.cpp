/*
 * Saves an exported movie to the photo library and tells the golfer, with a toast, once the save
 * is settled. A save first asks for add-only access, then performs the library change, and hops
 * back to the main queue at each step before touching the screen. Each path out of a save attempt
 * ends in libraryAnswered with the export's number, whether it was refused, denied, failed or
 * done. Separately, the end of an export schedules a check after a short delay. Both that check
 * and libraryAnswered go through confirmations_, and a toast is shown whenever that object hands
 * back a Confirmation.
 */
#include "src/export/FinalVideoViewController.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/photos/AssetChangeRequest.h"
#include "kit/photos/SavedPhotosAlbum.h"
#include "src/ui/DefaultsKeys.h"
#include "src/ui/Toast.h"

namespace tarvel {

namespace {

// Seconds between an export finishing and the first check for whether its confirmation is due.
constexpr double confirmationDelay = 0.75;

} // namespace

void FinalVideoViewController::saveVideoToPhotoLibrary(const kit::URL& url) { saveMovieOfExport(url, exportNumber_); }

void FinalVideoViewController::saveMovieOfExport(const kit::URL& url, int exportNumber)
{
    if (isSavingVideo) {
        kit::console::print("A save operation is already in progress. Ignoring this request.");
        // A refused request is still answered, as a failure for its own export number, so its
        // confirmation is not left waiting.
        libraryAnswered(exportNumber, false);
        return;
    }
    isSavingVideo = true;
    // Held weakly while the authorization prompt is up: if the screen is gone by the answer, the
    // save is dropped.
    std::weak_ptr<FinalVideoViewController> weakSelf =
        std::static_pointer_cast<FinalVideoViewController>(sharedController());
    kit::PhotoLibrary::requestAuthorization(kit::PhotoLibraryAccessLevel::addOnly,
                                            [weakSelf, url, exportNumber](kit::PhotoLibraryAuthorizationStatus status) {
                                                // The authorization answer may arrive off the main
                                                // queue, and the screen's state is only touched on
                                                // the main queue.
                                                kit::MainQueue::async([weakSelf, url, exportNumber, status] {
                                                    if (auto self = weakSelf.lock())
                                                        self->performVideoSave(status, url, exportNumber);
                                                });
                                            });
}

void FinalVideoViewController::performVideoSave(kit::PhotoLibraryAuthorizationStatus status, const kit::URL& url,
                                                int exportNumber)
{
    if (status != kit::PhotoLibraryAuthorizationStatus::authorized) {
        // The guard is cleared on denial too, so a later save is not refused forever.
        isSavingVideo = false;
        kit::console::print("Photo Library access was denied.");
        libraryAnswered(exportNumber, false);
        return;
    }
    // Held strongly from here on, so the library's answer always reaches finishVideoSave and
    // clears isSavingVideo.
    auto self = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    kit::PhotoLibrary::shared().performChanges(
        [url] { kit::AssetChangeRequest::creationRequestForAssetFromVideo(url); },
        [self, exportNumber](bool success, std::optional<kit::Error> error) mutable {
            // Moved rather than copied, so that the screen is let go on the main thread.
            kit::MainQueue::async([self = std::move(self), exportNumber, success, error] {
                self->finishVideoSave(exportNumber, success, error);
            });
        });
}

void FinalVideoViewController::finishVideoSave(int exportNumber, bool success, const std::optional<kit::Error>& error)
{
    isSavingVideo = false;
    if (success)
        kit::console::print("Your video was successfully saved.");
    else if (error)
        kit::console::print("Error saving video: " + error->localizedDescription);
    else
        kit::console::print("The video could not be saved.");
    // Reached on success and on failure alike, after the guard is cleared, so a new save can start
    // before the toast shows.
    libraryAnswered(exportNumber, success);
}

void FinalVideoViewController::imageDidFinishSaving(int exportNumber, const std::optional<kit::Error>& error)
{
    if (error)
        kit::console::print("Error saving image: " + error->localizedDescription);
    else
        kit::console::print("Image saved successfully!");
    // A save counts as done exactly when no error came back.
    libraryAnswered(exportNumber, !error);
}

void FinalVideoViewController::didFinishVideoExport() { confirmSoon(SavedItem::video); }

void FinalVideoViewController::didFinishImageExport() { confirmSoon(SavedItem::image); }

void FinalVideoViewController::confirmSoon(SavedItem item)
{
    // Only one confirmation is scheduled for each controller, however many exports finish.
    if (didShowToast)
        return;
    didShowToast = true;
    auto self = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    // The number is captured now, so an export started during the delay does not change which
    // export the check asks about.
    int exportNumber = exportNumber_;
    kit::MainQueue::asyncAfter(confirmationDelay,
                               [self, exportNumber, item] { self->confirmWhenSaved(exportNumber, item); });
}

// "Saved" is said only once the library has the movie or the image; a save that failed says so instead.
void FinalVideoViewController::confirmWhenSaved(int exportNumber, SavedItem item)
{
    if (auto confirmation = confirmations_.confirmationDue(exportNumber, item))
        showConfirmation(*confirmation);
}

void FinalVideoViewController::libraryAnswered(int exportNumber, bool saved)
{
    if (auto confirmation = confirmations_.libraryAnswered(exportNumber, saved))
        showConfirmation(*confirmation);
}

void FinalVideoViewController::showConfirmation(const Confirmation& confirmation)
{
    bool video = confirmation.item == SavedItem::video;
    if (!confirmation.saved)
        showExportFailedToast(video ? "The video could not be saved to the library"
                                    : "The image could not be saved to the library");
    else if (video)
        showVideoSavedToast();
    else
        showImageSavedToast();
}

void FinalVideoViewController::showVideoSavedToast() { showSavedToast("Video saved to library", DefaultsKeys::videosSaved); }

void FinalVideoViewController::showImageSavedToast() { showSavedToast("Image saved to library", DefaultsKeys::imagesSaved); }

void FinalVideoViewController::showSavedToast(const std::string& title, const std::string& counterKey)
{
    showToast(*this, {.title = title, .iconName = "photosApp"});
    auto& defaults = kit::UserDefaults::standard();
    // The running count of saved items under counterKey grows by one only when a saved toast is
    // shown.
    defaults.set(static_cast<long long>(defaults.integerForKey(counterKey) + 1), counterKey);
}

void FinalVideoViewController::showExportFailedToast(const std::string& reason)
{
    showToast(*this, {.title = "Export failed",
                      .subtitle = reason,
                      .iconName = "xmark",
                      .iconSource = ToastIconSource::systemSymbol,
                      .iconSize = 20,
                      .iconTint = kit::Color::systemRed()});
}

} // namespace tarvel
