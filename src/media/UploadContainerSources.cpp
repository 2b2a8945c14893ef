/*
 * Handles the panel's five ways of getting media: the photo library, Files, the camera, the
 * clipboard, and drag and drop. Every entry point calls beginPick, which cancels any running
 * MovieCopy and numbers the new pick. A result that arrives later from a background load or copy
 * is dropped unless its number is still latestPick_. Pictures are delivered at once or through
 * loadImage. Movies go through takeMovie, which starts a MovieCopy and dims the source box until
 * copyEnded delivers the copy or the refusal. deliver and refuse pass results to the optional
 * onResult and onRefusal callbacks, and Kind decides which types each picker offers.
 */
#include "src/media/UploadContainerView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/services/ContentType.h"
#include "kit/services/Pasteboard.h"
#include "src/media/PrivateCopies.h"

#include <algorithm>

namespace tarvel {

namespace {

using Kind = UploadContainerView::Kind;
using Result = UploadContainerView::Result;

// Photo-library, camera and clipboard copies get this extension whatever the source is named.
// Files picks keep their own extension as it is, and drops keep theirs lowercased.
constexpr std::string_view libraryCopyExtension = ".mov";

// The order matters: loadDroppedMovie takes the first of these the provider conforms to, so the
// generic movie type is tried before MPEG-4 and QuickTime.
const std::vector<kit::ContentType>& movieTypes()
{
    static const std::vector<kit::ContentType> types{kit::ContentType::movie(), kit::ContentType::mpeg4Movie(),
                                                     kit::ContentType::quickTimeMovie()};
    return types;
}

// Kind::photo gives the image type alone, video gives the three movie types, and both gives all
// four with the image first.
std::vector<kit::ContentType> documentTypes(Kind kind)
{
    std::vector<kit::ContentType> types;
    if (kind != Kind::video)
        types.push_back(kit::ContentType::image());
    if (kind != Kind::photo)
        types.insert(types.end(), movieTypes().begin(), movieTypes().end());
    return types;
}

// What a drop may hold: the files' types, and under a kind that takes videos any file at all.
std::vector<std::string> dropTypeIdentifiers(Kind kind)
{
    std::vector<std::string> identifiers;
    for (const auto& type : documentTypes(kind))
        identifiers.push_back(type.identifier());
    // So a drop accepts one identifier for photo, four for video and five for both.
    if (kind != Kind::photo)
        identifiers.push_back(kit::ContentType::fileURL().identifier());
    return identifiers;
}

kit::PhotoPickerFilter photoFilter(Kind kind)
{
    switch (kind) {
    case Kind::photo:
        return kit::PhotoPickerFilter::images();
    case Kind::video:
        return kit::PhotoPickerFilter::videos();
    case Kind::both:
        break;
    }
    // Kind::both, and any value outside the three cases, leaves the switch and gets the combined
    // filter.
    return kit::PhotoPickerFilter::anyOf({kit::PhotoPickerFilter::images(), kit::PhotoPickerFilter::videos()});
}

std::vector<std::string> cameraMediaTypes(Kind kind)
{
    std::vector<std::string> types;
    if (kind != Kind::video)
        types.push_back(kit::ContentType::image().identifier());
    if (kind != Kind::photo)
        types.push_back(kit::ContentType::movie().identifier());
    return types;
}

bool conformsToMovie(const kit::ItemProvider& provider)
{
    return std::any_of(movieTypes().begin(), movieTypes().end(), [&](const kit::ContentType& type) {
        return provider.hasItemConformingToTypeIdentifier(type.identifier());
    });
}

kit::Result<Result> videoResult(kit::Result<kit::URL> copy)
{
    // A failed copy's error passes through unchanged, so a refusal already made by pickRefusal is
    // not wrapped or printed again.
    if (!copy)
        return copy.error();
    return Result::video(std::move(copy).value());
}

} // namespace

void UploadContainerView::deliver(const Result& result)
{
    // Both callbacks may be unset, and a result or refusal with no listener is dropped.
    if (onResult)
        onResult(result);
}

void UploadContainerView::refuse(const kit::Error& refusal)
{
    // Only the description reaches the listener, not the domain or code.
    if (onRefusal)
        onRefusal(refusal.localizedDescription);
}

void UploadContainerView::deliverOrRefuse(const kit::Result<Result>& result)
{
    if (result)
        deliver(result.value());
    else
        refuse(result.error());
}

unsigned UploadContainerView::beginPick()
{
    // Cancelling first means a new pick always stops an earlier copy and its delivery, whichever
    // source each came from.
    if (runningCopy_)
        runningCopy_->cancel();
    runningCopy_.reset();
    showCopyActivity(nullptr);
    // Pre-increment returns the new number, e.g. 2 becomes 3, so a load begun for pick 2 no longer
    // matches latestPick_.
    return ++latestPick_;
}

void UploadContainerView::takeMovie(unsigned pick, const kit::URL& file, std::string extension,
                                    const std::shared_ptr<kit::Button>& box, std::function<void()> ended)
{
    // A load that finishes after a newer pick began starts no copy at all.
    if (pick != latestPick_)
        return;
    // The completion holds the panel weakly, so a running copy does not keep a closed panel alive;
    // ended still runs when the panel is gone.
    runningCopy_ = MovieCopy::start(file, std::move(extension), [weakPanel = weakSelf(), ended](auto copy) {
        if (ended)
            ended();
        if (auto panel = weakPanel.lock())
            panel->copyEnded(std::move(copy));
    });
    showCopyActivity(box);
}

void UploadContainerView::copyEnded(kit::Result<kit::URL> copy)
{
    // Reached on the main queue from MovieCopy::finish; a cancelled copy never gets here, since
    // cancel cleared its completion.
    runningCopy_.reset();
    showCopyActivity(nullptr);
    deliverOrRefuse(videoResult(std::move(copy)));
}

// A dimmed box: the copy of what came from it is under way.
void UploadContainerView::showCopyActivity(const std::shared_ptr<kit::Button>& box)
{
    constexpr double copyingAlpha = 0.4;
    // The previous box gets full alpha back first, so at most one box is dimmed; a null box only
    // undims.
    if (copyingBox_)
        copyingBox_->setAlpha(1);
    copyingBox_ = box;
    if (copyingBox_)
        copyingBox_->setAlpha(copyingAlpha);
}

std::weak_ptr<UploadContainerView> UploadContainerView::weakSelf()
{
    return std::static_pointer_cast<UploadContainerView>(sharedView());
}

// The completion of a background load: while the panel exists, `make` turns what was loaded into a result
// there (a failed load is refused as `unused` and its reason), and the main queue delivers it while `pick`
// is the latest. The panel is held from then until the main queue lets it go, so that it is delivered to,
// and released, on the main thread only.
template <class Make>
auto UploadContainerView::whileExists(unsigned pick, std::string_view unused, Make make)
{
    return [weakPanel = weakSelf(), pick, unused, make](auto loaded) {
        auto panel = weakPanel.lock();
        if (!panel)
            return;
        // make runs on whatever thread the load completes on, before the hop, so a blocking
        // writeMovie stays off the main queue. A failed load is refused, and so printed, even when
        // the pick turns out stale.
        kit::Result<Result> result = loaded ? make(loaded.value())
                                            : pickRefusal(std::string(unused) + loaded.error().localizedDescription);
        kit::MainQueue::async([panel = std::move(panel), pick, result = std::move(result)] {
            if (pick == panel->latestPick_)
                panel->deliverOrRefuse(result);
        });
    };
}

// The completion of a background load that only names what to use: `take` runs on the main queue with
// it, while the panel exists.
template <class Take>
auto UploadContainerView::onMainWhileExists(unsigned pick, Take take)
{
    return [weakPanel = weakSelf(), pick, take](auto loaded) {
        // A failed load is dropped without a refusal, unlike in whileExists. The expiry check only
        // saves a hop, since the panel is locked again on the main queue.
        if (!loaded || weakPanel.expired())
            return;
        kit::MainQueue::async([weakPanel, pick, take, value = loaded.value()] {
            if (auto panel = weakPanel.lock(); panel && pick == panel->latestPick_)
                take(*panel, value);
        });
    };
}

void UploadContainerView::presentPicker(const std::shared_ptr<kit::ViewController>& picker)
{
    if (auto shown = presenter.lock())
        shown->present(picker, true);
}

void UploadContainerView::loadImage(unsigned pick, const kit::ItemProvider& provider)
{
    provider.loadObject<kit::Image>(whileExists(pick, "The picture was not used: ", [](const kit::Image& image) {
        return kit::Result<Result>(Result::image(image));
    }));
}

// A movie the provider holds as a file is copied once, from where it is; one held as bytes is written once.
void UploadContainerView::loadMovieFile(unsigned pick, const kit::ItemProvider& provider, const std::string& typeIdentifier,
                                        const std::shared_ptr<kit::Button>& box, bool asDrop)
{
    provider.loadInPlaceFileRepresentation(
        typeIdentifier, onMainWhileExists(pick, [pick, box, asDrop](UploadContainerView& panel, const kit::URL& file) {
            // A drop takes its extension from the file's own name, lowercased, and always dims
            // fromFilesButton. Other picks copy under ".mov" and dim the given box.
            if (asDrop)
                panel.copyDroppedVideo(file);
            else
                panel.takeMovie(pick, file, std::string(libraryCopyExtension), box);
        }));
}

// Photo library

void UploadContainerView::openPhotos()
{
    kit::PhotoPickerConfiguration configuration;
    // With a limit of one, results holds at most one entry.
    configuration.selectionLimit = 1;
    configuration.filter = photoFilter(kind);
    configuration.preferredAssetRepresentationMode = kit::PhotoPickerConfiguration::AssetRepresentationMode::current;
    auto picker = std::make_shared<kit::PhotoPickerViewController>(configuration);
    picker->setDelegate(std::static_pointer_cast<UploadContainerView>(sharedView()));
    presentPicker(picker);
}

void UploadContainerView::pickerDidFinishPicking(kit::PhotoPickerViewController& picker,
                                                 const std::vector<kit::PhotoPickerResult>& results)
{
    picker.dismiss(true);
    // No results means the picker closed without a choice; returning before beginPick leaves a
    // running copy alone.
    if (results.empty())
        return;
    const unsigned pick = beginPick();
    const kit::ItemProvider& provider = *results.front().itemProvider;
    // Only the first result is used. A picture wins where imagesCount() tests true, and an item
    // that is neither a picture nor a movie is ignored.
    if (imagesCount() && provider.canLoadObject<kit::Image>()) {
        loadImage(pick, provider);
        return;
    }
    if (!provider.hasItemConformingToTypeIdentifier(kit::ContentType::movie().identifier()))
        return;
    loadMovieFile(pick, provider, kit::ContentType::movie().identifier(), fromPhotosButton, false);
}

// Files

void UploadContainerView::openFiles()
{
    auto picker = std::make_shared<kit::DocumentPickerViewController>(documentTypes(kind));
    picker->setAllowsMultipleSelection(false);
    picker->setDelegate(std::static_pointer_cast<UploadContainerView>(sharedView()));
    presentPicker(picker);
}

// A picture is delivered at once; a movie's copy is made in the background and delivered when it is done.
void UploadContainerView::documentPickerDidPickDocumentsAt(kit::DocumentPickerViewController&,
                                                           const std::vector<kit::URL>& urls)
{
    if (urls.empty())
        return;
    const kit::URL& file = urls.front();
    // Numbered before the regular-file check, so even a refused pick cancels an earlier copy.
    const unsigned pick = beginPick();
    if (auto refused = nonRegularFileRefusal(file)) {
        refuse(*refused);
        return;
    }
    // The scoped access ends at once when the file decodes as a picture. Otherwise the ended
    // callback ends it when the copy's completion runs.
    bool accessGranted = kit::startAccessingSecurityScopedResource(file);
    if (imagesCount()) {
        // A file that does not decode as a picture falls through to the movie copy, which refuses
        // it if it does not play.
        if (auto image = kit::Image::fromFile(file.path())) {
            if (accessGranted)
                kit::stopAccessingSecurityScopedResource(file);
            deliver(Result::image(image.value()));
            return;
        }
    }
    takeMovie(pick, file, pickedFileExtension(file), fromFilesButton, [file, accessGranted] {
        if (accessGranted)
            kit::stopAccessingSecurityScopedResource(file);
    });
}

// Camera

void UploadContainerView::openCamera()
{
    using SourceType = kit::ImagePickerController::SourceType;
    // Without a camera the box does nothing.
    if (!kit::ImagePickerController::isSourceTypeAvailable(SourceType::camera))
        return;
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->setSourceType(SourceType::camera);
    picker->setMediaTypes(cameraMediaTypes(kind));
    picker->setAllowsEditing(false);
    picker->setDelegate(std::static_pointer_cast<UploadContainerView>(sharedView()));
    presentPicker(picker);
}

void UploadContainerView::imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController& picker,
                                                                             const kit::ImagePickerMediaInfo& info)
{
    picker.dismiss(true);
    const unsigned pick = beginPick();
    if (imagesCount() && info.originalImage) {
        deliver(Result::image(*info.originalImage));
        return;
    }
    // A capture that gives neither a usable picture nor a media URL is ignored, after beginPick
    // has already cancelled any running copy.
    if (!info.mediaURL)
        return;
    takeMovie(pick, *info.mediaURL, std::string(libraryCopyExtension), fromCameraButton);
}

void UploadContainerView::imagePickerControllerDidCancel(kit::ImagePickerController& picker) { picker.dismiss(true); }

// Clipboard

void UploadContainerView::openClipboard()
{
    auto& pasteboard = kit::Pasteboard::general();
    const unsigned pick = beginPick();
    // The pasteboard's own image is tried first; if it gives none, the providers are searched.
    if (imagesCount() && pasteboard.hasImages()) {
        if (auto image = pasteboard.image()) {
            deliver(Result::image(*image));
            return;
        }
    }
    // The first provider that is a picture or a movie decides the pick, and the others are
    // skipped.
    for (const auto& provider : pasteboard.itemProviders()) {
        if (imagesCount() && provider->canLoadObject<kit::Image>()) {
            loadImage(pick, *provider);
            return;
        }
        if (!provider->hasItemConformingToTypeIdentifier(kit::ContentType::movie().identifier()))
            continue;
        loadClipboardMovie(pick, *provider);
        return;
    }
}

// A copied movie file is copied file to file, never read into memory; only movie data that is itself on
// the clipboard is written out.
void UploadContainerView::loadClipboardMovie(unsigned pick, const kit::ItemProvider& provider)
{
    if (provider.hasItemConformingToTypeIdentifier(kit::ContentType::fileURL().identifier())) {
        provider.loadItem(kit::ContentType::fileURL().identifier(),
                          onMainWhileExists(pick, [pick](UploadContainerView& panel, const kit::ProvidedItem& item) {
                              const kit::URL* url = std::get_if<kit::URL>(&item);
                              // A URL that is not a file URL is ignored, so a web address's path
                              // never names a local file to copy.
                              if (url && url->isFileURL())
                                  panel.takeMovie(pick, *url, std::string(libraryCopyExtension), panel.fromClipboardButton);
                          }));
        return;
    }
    provider.loadDataRepresentation(kit::ContentType::movie().identifier(),
                                    whileExists(pick, "The movie was not used: ", [](const kit::Data& data) {
                                        // Runs on the loading thread. The bytes are written once
                                        // and checked for playability by writeMovie before the
                                        // result hops to the main queue.
                                        return videoResult(writeMovie(data, libraryCopyExtension));
                                    }));
}

// Drag and drop

bool UploadContainerView::dropInteractionCanHandle(kit::DropInteraction&, const kit::DropSession& session)
{
    return session.hasItemsConformingToTypeIdentifiers(dropTypeIdentifiers(kind));
}

void UploadContainerView::dropInteractionSessionDidEnter(kit::DropInteraction&, const kit::DropSession&)
{
    // Blue while a drag is over the panel; gray again on exit and at the end of the session.
    dashBorder->setStrokeColor(kit::Color::systemBlue());
}

kit::DropProposal UploadContainerView::dropInteractionSessionDidUpdate(kit::DropInteraction&, const kit::DropSession&)
{
    // Always proposes a copy, whatever the items are.
    return {kit::DropOperation::copy};
}

void UploadContainerView::dropInteractionSessionDidExit(kit::DropInteraction&, const kit::DropSession&)
{
    dashBorder->setStrokeColor(kit::Color::gray());
}

void UploadContainerView::dropInteractionSessionDidEnd(kit::DropInteraction&, const kit::DropSession&)
{
    dashBorder->setStrokeColor(kit::Color::gray());
}

// The first step that starts a load wins: a picture (where pictures count), a movie, any file.
void UploadContainerView::dropInteractionPerformDrop(kit::DropInteraction&, const kit::DropSession& session)
{
    const auto& items = session.items();
    // Every item is scanned for each step, so a picture anywhere in the drop beats a movie listed
    // before it.
    auto firstItem = [&](auto&& qualifies) -> const kit::ItemProvider* {
        for (const auto& item : items) {
            if (qualifies(*item.itemProvider))
                return item.itemProvider.get();
        }
        return nullptr;
    };
    const unsigned pick = beginPick();
    if (imagesCount()) {
        if (auto* provider = firstItem([](const kit::ItemProvider& p) { return p.canLoadObject<kit::Image>(); })) {
            loadImage(pick, *provider);
            return;
        }
    }
    // A photo panel takes pictures only, so with no picture the drop does nothing.
    if (kind == Kind::photo)
        return;
    if (auto* provider = firstItem(conformsToMovie)) {
        loadDroppedMovie(pick, *provider);
        return;
    }
    if (auto* provider = firstItem([](const kit::ItemProvider& p) {
            return p.hasItemConformingToTypeIdentifier(kit::ContentType::fileURL().identifier());
        }))
        loadDroppedFileURL(pick, *provider);
}

void UploadContainerView::loadDroppedMovie(unsigned pick, const kit::ItemProvider& provider)
{
    // Never at the end here, since this runs only for a provider that conformsToMovie matched on
    // the same three types.
    auto type = std::find_if(movieTypes().begin(), movieTypes().end(), [&](const kit::ContentType& candidate) {
        return provider.hasItemConformingToTypeIdentifier(candidate.identifier());
    });
    loadMovieFile(pick, provider, type->identifier(), fromFilesButton, true);
}

void UploadContainerView::loadDroppedFileURL(unsigned pick, const kit::ItemProvider& provider)
{
    provider.loadItem(kit::ContentType::fileURL().identifier(),
                      onMainWhileExists(pick, [](UploadContainerView& panel, const kit::ProvidedItem& item) {
                          if (const kit::URL* url = std::get_if<kit::URL>(&item))
                              panel.copyDroppedVideo(*url);
                      }));
}

void UploadContainerView::copyDroppedVideo(const kit::URL& droppedFile)
{
    // Only a file of this machine is copied: the path of a web address must not name a local file.
    if (!droppedFile.isFileURL())
        return;
    // Passing latestPick_ makes takeMovie's check pass; the caller's main-queue block has already
    // checked the pick.
    takeMovie(latestPick_, droppedFile, temporaryExtension(droppedFile), fromFilesButton);
}

} // namespace tarvel
