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

constexpr std::string_view libraryCopyExtension = ".mov";

const std::vector<kit::ContentType>& movieTypes()
{
    static const std::vector<kit::ContentType> types{kit::ContentType::movie(), kit::ContentType::mpeg4Movie(),
                                                     kit::ContentType::quickTimeMovie()};
    return types;
}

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

std::optional<Result> videoResult(std::optional<kit::URL> copy)
{
    return copy ? std::optional(Result::video(std::move(*copy))) : std::nullopt;
}

} // namespace

void UploadContainerView::deliver(const Result& result)
{
    if (onResult)
        onResult(result);
}

void UploadContainerView::deliverVideo(const std::weak_ptr<UploadContainerView>& weakPanel, std::optional<kit::URL> copy)
{
    auto panel = weakPanel.lock();
    if (panel && copy)
        panel->deliver(Result::video(std::move(*copy)));
}

std::weak_ptr<UploadContainerView> UploadContainerView::weakSelf()
{
    return std::static_pointer_cast<UploadContainerView>(sharedView());
}

// The completion of a background load: while the panel exists, `make` turns what was loaded into a result
// there, and the main queue delivers it. The panel is held from then until the main queue lets it go, so
// that it is delivered to, and released, on the main thread only.
template <class Make>
auto UploadContainerView::whileExists(Make make)
{
    return [weakPanel = weakSelf(), make](auto loaded) {
        auto panel = weakPanel.lock();
        if (!panel)
            return;
        std::optional<Result> result = loaded ? make(*panel, loaded.value()) : std::nullopt;
        kit::MainQueue::async([panel = std::move(panel), result = std::move(result)] {
            if (result)
                panel->deliver(*result);
        });
    };
}

void UploadContainerView::presentPicker(const std::shared_ptr<kit::ViewController>& picker)
{
    if (auto shown = presenter.lock())
        shown->present(picker, true);
}

void UploadContainerView::loadImage(const kit::ItemProvider& provider)
{
    provider.loadObject<kit::Image>(whileExists([](UploadContainerView&, const kit::Image& image) {
        return std::optional(Result::image(image));
    }));
}

// Photo library

void UploadContainerView::openPhotos()
{
    kit::PhotoPickerConfiguration configuration;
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
    if (results.empty())
        return;
    const kit::ItemProvider& provider = *results.front().itemProvider;
    if (imagesCount() && provider.canLoadObject<kit::Image>()) {
        loadImage(provider);
        return;
    }
    if (!provider.hasItemConformingToTypeIdentifier(kit::ContentType::movie().identifier()))
        return;
    provider.loadFileRepresentation(kit::ContentType::movie().identifier(),
                                    whileExists([](UploadContainerView&, const kit::URL& file) {
                                        return videoResult(copyMovie(file, libraryCopyExtension));
                                    }));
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
    if (refusesNonRegularFile(file))
        return;
    bool accessGranted = kit::startAccessingSecurityScopedResource(file);
    if (imagesCount()) {
        if (auto image = kit::Image::fromFile(file.path())) {
            if (accessGranted)
                kit::stopAccessingSecurityScopedResource(file);
            deliver(Result::image(image.value()));
            return;
        }
    }
    copyMovieInBackground(file, pickedFileExtension(file), [weakPanel = weakSelf(), file, accessGranted](auto copy) {
        if (accessGranted)
            kit::stopAccessingSecurityScopedResource(file);
        deliverVideo(weakPanel, std::move(copy));
    });
}

// Camera

void UploadContainerView::openCamera()
{
    using SourceType = kit::ImagePickerController::SourceType;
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
    if (imagesCount() && info.originalImage) {
        deliver(Result::image(*info.originalImage));
        return;
    }
    if (!info.mediaURL)
        return;
    copyMovieInBackground(*info.mediaURL, std::string(libraryCopyExtension),
                          [weakPanel = weakSelf()](auto copy) { deliverVideo(weakPanel, std::move(copy)); });
}

void UploadContainerView::imagePickerControllerDidCancel(kit::ImagePickerController& picker) { picker.dismiss(true); }

// Clipboard

void UploadContainerView::openClipboard()
{
    auto& pasteboard = kit::Pasteboard::general();
    if (imagesCount() && pasteboard.hasImages()) {
        if (auto image = pasteboard.image()) {
            deliver(Result::image(*image));
            return;
        }
    }
    for (const auto& provider : pasteboard.itemProviders()) {
        if (imagesCount() && provider->canLoadObject<kit::Image>()) {
            loadImage(*provider);
            return;
        }
        if (!provider->hasItemConformingToTypeIdentifier(kit::ContentType::movie().identifier()))
            continue;
        loadClipboardMovie(*provider);
        return;
    }
}

// A copied movie file is copied file to file, never read into memory; only movie data that is itself on
// the clipboard is written out.
void UploadContainerView::loadClipboardMovie(const kit::ItemProvider& provider)
{
    if (provider.hasItemConformingToTypeIdentifier(kit::ContentType::fileURL().identifier())) {
        provider.loadItem(kit::ContentType::fileURL().identifier(),
                          whileExists([](UploadContainerView&, const kit::ProvidedItem& item) -> std::optional<Result> {
                              const kit::URL* url = std::get_if<kit::URL>(&item);
                              if (!url || !url->isFileURL())
                                  return std::nullopt;
                              return videoResult(copyMovie(*url, libraryCopyExtension));
                          }));
        return;
    }
    provider.loadDataRepresentation(kit::ContentType::movie().identifier(),
                                    whileExists([](UploadContainerView&, const kit::Data& data) {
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
    dashBorder->setStrokeColor(kit::Color::systemBlue());
}

kit::DropProposal UploadContainerView::dropInteractionSessionDidUpdate(kit::DropInteraction&, const kit::DropSession&)
{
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
    auto firstItem = [&](auto&& qualifies) -> const kit::ItemProvider* {
        for (const auto& item : items) {
            if (qualifies(*item.itemProvider))
                return item.itemProvider.get();
        }
        return nullptr;
    };
    if (imagesCount()) {
        if (auto* provider = firstItem([](const kit::ItemProvider& p) { return p.canLoadObject<kit::Image>(); })) {
            loadImage(*provider);
            return;
        }
    }
    if (kind == Kind::photo)
        return;
    if (auto* provider = firstItem(conformsToMovie)) {
        loadDroppedMovie(*provider);
        return;
    }
    if (auto* provider = firstItem([](const kit::ItemProvider& p) {
            return p.hasItemConformingToTypeIdentifier(kit::ContentType::fileURL().identifier());
        }))
        loadDroppedFileURL(*provider);
}

void UploadContainerView::loadDroppedMovie(const kit::ItemProvider& provider)
{
    auto type = std::find_if(movieTypes().begin(), movieTypes().end(), [&](const kit::ContentType& candidate) {
        return provider.hasItemConformingToTypeIdentifier(candidate.identifier());
    });
    provider.loadFileRepresentation(type->identifier(), whileExists([](UploadContainerView& panel, const kit::URL& file) {
                                        return panel.copyDroppedVideo(file);
                                    }));
}

void UploadContainerView::loadDroppedFileURL(const kit::ItemProvider& provider)
{
    provider.loadItem(kit::ContentType::fileURL().identifier(),
                      whileExists([](UploadContainerView& panel, const kit::ProvidedItem& item) {
                          const kit::URL* url = std::get_if<kit::URL>(&item);
                          return url ? panel.copyDroppedVideo(*url) : std::nullopt;
                      }));
}

std::optional<UploadContainerView::Result> UploadContainerView::copyDroppedVideo(const kit::URL& droppedFile)
{
    // Only a file of this machine is copied: the path of a web address must not name a local file.
    if (!droppedFile.isFileURL())
        return std::nullopt;
    return videoResult(copyMovie(droppedFile, temporaryExtension(droppedFile)));
}

} // namespace tarvel
