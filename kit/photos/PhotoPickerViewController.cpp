/*
 * Shows the desktop's open-file dialog in the pictures folder when the picker appears and hands
 * the chosen files, as item providers, to the delegate. A flag keeps a second dialog from opening
 * while one is up, and the close callback applies the selection limit.
 */
#include "kit/photos/PhotoPickerViewController.h"

#include "kit/foundation/XdgDirectories.h"
#include "kit/services/FileDialog.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

// A file whose extension is unknown gets no representation, only a name. Example: "IMG_1.JPG" is
// registered as public.jpeg, since case is ignored, and suggested as "IMG_1".
std::shared_ptr<ItemProvider> providerForPickedFile(const URL& file)
{
    auto provider = std::make_shared<ItemProvider>();
    if (auto type = ContentType::fromFilenameExtension(file.pathExtension()))
        provider->registerFileRepresentation(*type, file);
    provider->setSuggestedName(file.deletingPathExtension().lastPathComponent());
    return provider;
}

} // namespace

PhotoPickerFilter PhotoPickerFilter::anyOf(const std::vector<PhotoPickerFilter>& filters)
{
    PhotoPickerFilter combined;
    // Types are concatenated in order; duplicates are kept.
    for (const auto& filter : filters)
        combined.contentTypes.insert(combined.contentTypes.end(), filter.contentTypes.begin(), filter.contentTypes.end());
    return combined;
}

PhotoPickerViewController::PhotoPickerViewController(PhotoPickerConfiguration configuration)
    : configuration_(std::move(configuration))
{
    // The dialog is a window of the desktop's own; the screen stays visible behind it.
    modalPresentationStyle = ModalPresentationStyle::overFullScreen;
}

void PhotoPickerViewController::loadView()
{
    ViewController::loadView();
    view()->setBackgroundColor(Color::clear());
}

std::vector<ContentType> PhotoPickerViewController::offeredTypes() const
{
    if (configuration_.filter)
        return configuration_.filter->contentTypes;
    return {ContentType::image(), ContentType::movie()};
}

void PhotoPickerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (dialogOpen_)
        return;
    dialogOpen_ = true;
    FileDialogRequest request;
    request.purpose = FileDialogPurpose::photoPicker;
    request.title = "Choose from Pictures";
    request.directory = URL::fileURLWithPath(xdg::picturesDirectory().string() + "/");
    request.contentTypes = offeredTypes();
    // A limit of 0 (unlimited) or above 1 allows several files.
    request.allowsMultipleSelection = configuration_.selectionLimit != 1;
    // The callback holds the controller by shared pointer, keeping it alive until the dialog
    // closes.
    auto self = std::static_pointer_cast<PhotoPickerViewController>(sharedController());
    FileDialog::present(std::move(request), [self](std::vector<URL> chosen) { self->dialogClosed(std::move(chosen)); });
}

void PhotoPickerViewController::dialogClosed(std::vector<URL> chosen)
{
    dialogOpen_ = false;
    const int limit = configuration_.selectionLimit;
    // With a limit of 3 and five chosen files, the last two are dropped; a limit of 0 never
    // truncates.
    if (limit > 0 && int(chosen.size()) > limit)
        chosen.erase(chosen.begin() + limit, chosen.end());
    std::vector<PhotoPickerResult> results;
    for (const auto& file : chosen)
        results.push_back({providerForPickedFile(file)});
    // A cancelled dialog reaches the delegate as empty results; without a delegate the picker
    // dismisses itself when it was presented.
    if (auto delegate = delegate_.lock())
        delegate->pickerDidFinishPicking(*this, results);
    else if (presentingViewController())
        dismiss(true);
}

} // namespace kit
