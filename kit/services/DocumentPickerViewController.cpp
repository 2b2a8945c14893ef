/*
 * Runs a presented picker's open-file dialog through FileDialog when the controller appears. When
 * the dialog closes, the controller dismisses itself and reports the chosen URLs or a cancellation
 * to its delegate. The completion holds the controller alive until the dialog answers.
 */
#include "kit/services/DocumentPickerViewController.h"

#include "kit/foundation/XdgDirectories.h"
#include "kit/services/FileDialog.h"
#include "kit/ui/View.h"

namespace kit {

DocumentPickerViewController::DocumentPickerViewController(std::vector<ContentType> contentTypes)
    : contentTypes_(std::move(contentTypes))
{
    // The dialog is a window of the desktop's own; the screen stays visible behind it.
    modalPresentationStyle = ModalPresentationStyle::overFullScreen;
}

void DocumentPickerViewController::loadView()
{
    ViewController::loadView();
    // A clear background leaves the presenting screen visible around the dialog.
    view()->setBackgroundColor(Color::clear());
}

void DocumentPickerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Appearing again while the dialog is still up opens no second dialog.
    if (dialogOpen_)
        return;
    dialogOpen_ = true;
    FileDialogRequest request;
    request.purpose = FileDialogPurpose::documentPicker;
    request.title = allowsMultipleSelection_ ? "Open Files" : "Open File";
    request.directory = directoryURL_.value_or(URL::fileURLWithPath(xdg::homeDirectory().string() + "/"));
    request.contentTypes = contentTypes_;
    request.allowsMultipleSelection = allowsMultipleSelection_;
    // The completion holds a shared pointer to this controller, so the controller outlives any
    // release by its presenter until the dialog answers.
    auto self = std::static_pointer_cast<DocumentPickerViewController>(sharedController());
    FileDialog::present(std::move(request), [self](std::vector<URL> chosen) { self->dialogClosed(std::move(chosen)); });
}

void DocumentPickerViewController::dialogClosed(std::vector<URL> chosen)
{
    dialogOpen_ = false;
    // A presenter may return several files to a single-selection picker; only the first is kept,
    // so three chosen files become one.
    if (!allowsMultipleSelection_ && chosen.size() > 1)
        chosen.erase(chosen.begin() + 1, chosen.end());
    // Dismissal comes before the delegate is told, and a picker that is no longer presented is not
    // dismissed.
    if (presentingViewController())
        dismiss(true);
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // An empty list, as a rejected dialog gives, is reported as a cancellation.
    if (chosen.empty())
        delegate->documentPickerWasCancelled(*this);
    else
        delegate->documentPickerDidPickDocumentsAt(*this, chosen);
}

bool startAccessingSecurityScopedResource(const URL&) { return false; }

void stopAccessingSecurityScopedResource(const URL&) {}

} // namespace kit
