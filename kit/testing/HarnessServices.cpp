#include "kit/testing/Harness.h"

#include "kit/foundation/Bundle.h"
#include "kit/services/DropDelivery.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/RecordingURLOpener.h"
#include "kit/services/URLOpener.h"

namespace kit {

// The opener and pasteboard are kept in members as well as installed, so urlOpener() and
// pasteboard() reach the same objects the app reaches through the shared accessors.
void Harness::setUpServices()
{
    urlOpener_ = std::make_shared<RecordingURLOpener>();
    URLOpener::setShared(urlOpener_);
    pasteboard_ = std::make_shared<MemoryPasteboard>();
    Pasteboard::setGeneral(pasteboard_);
    FileDialog::reset();
    ActivityViewController::clearShownRequests();
    StoreReviewController::clearRequests();
    MailComposeViewController::setCanSendMail(false);
    Bundle::main().setInfoDictionary({});
}

// Fresh objects are installed rather than the old ones cleared, so urlOpener_ and pasteboard_ keep
// pointing at the finished test's objects until the next setUpServices. Share and review records
// are cleared only in setUpServices.
void Harness::tearDownServices()
{
    // Discards any drag under way without sending it an exit.
    drag_.reset();
    FileDialog::reset();
    URLOpener::setShared(std::make_shared<RecordingURLOpener>());
    Pasteboard::setGeneral(std::make_shared<MemoryPasteboard>());
    MailComposeViewController::setCanSendMail(false);
    Bundle::main().setInfoDictionary({});
}

// Returns false and leaves the dialog pending when no dialog is open or the open one has another
// purpose. An empty `chosen` is how the cancel helpers answer.
bool Harness::answerFileDialog(FileDialogPurpose purpose, std::vector<URL> chosen)
{
    const FileDialogRequest* request = FileDialog::pendingRequest();
    if (!request || request->purpose != purpose)
        return false;
    FileDialog::answer(std::move(chosen));
    runPending();
    return true;
}

bool Harness::isDocumentPickerOpen() const
{
    const FileDialogRequest* request = FileDialog::pendingRequest();
    return request && request->purpose == FileDialogPurpose::documentPicker;
}

// Wraps the single path in a file URL. Only a pending document picker is answered.
bool Harness::answerDocumentPicker(const std::string& path)
{
    return answerFileDialog(FileDialogPurpose::documentPicker, {URL::fileURLWithPath(path)});
}

bool Harness::cancelDocumentPicker() { return answerFileDialog(FileDialogPurpose::documentPicker, {}); }

bool Harness::isPhotoPickerOpen() const
{
    const FileDialogRequest* request = FileDialog::pendingRequest();
    return request && request->purpose == FileDialogPurpose::photoPicker;
}

bool Harness::answerPhotoPicker(const std::string& path)
{
    return answerFileDialog(FileDialogPurpose::photoPicker, {URL::fileURLWithPath(path)});
}

bool Harness::cancelPhotoPicker() { return answerFileDialog(FileDialogPurpose::photoPicker, {}); }

RecordingURLOpener& Harness::urlOpener() { return *urlOpener_; }

const std::vector<URL>& Harness::openedURLs() const { return urlOpener_->openedURLs(); }

const std::vector<std::vector<ActivityItem>>& Harness::shareRequests() const
{
    return ActivityViewController::shownRequests();
}

const std::vector<StoreReviewController::Request>& Harness::storeReviewRequests() const
{
    return StoreReviewController::requests();
}

Pasteboard& Harness::pasteboard() { return *pasteboard_; }

void Harness::setMailAvailable(bool available) { MailComposeViewController::setCanSendMail(available); }

// Looks only at the top view controller, so a composer covered by another presented controller is
// not found. A composer that has finished but is still on top counts as absent.
MailComposeViewController* Harness::presentedMailComposer() const
{
    auto* composer = dynamic_cast<MailComposeViewController*>(topViewController());
    return composer && !composer->isFinished() ? composer : nullptr;
}

// Returns false when no unfinished composer is on top. Otherwise it finishes the composer with
// `result` and runs pending work so the app's completion handler has run.
bool Harness::answerMailComposer(MailComposeResult result)
{
    MailComposeViewController* composer = presentedMailComposer();
    if (!composer)
        return false;
    composer->finish(result);
    runPending();
    return true;
}

// A new DropDelivery is created only when no drag exists or the last one has ended. While a drag
// is open, `items` is ignored and the existing drag just moves to this view's centre. The delivery
// targets the window holding the view, so the view must be in a window.
DropOperation Harness::dragOver(View& view, std::vector<std::shared_ptr<ItemProvider>> items)
{
    Point location = centerOf(view);
    if (!drag_ || drag_->hasEnded()) {
        Window* target = view.window();
        KIT_ASSERT(target, "a drag needs a view in a window");
        drag_ = std::make_unique<DropDelivery>(target->sharedWindow(), std::move(items));
    }
    DropOperation operation = drag_->moveTo(location);
    runPending();
    return operation;
}

DropOperation Harness::dragMoveTo(Point point)
{
    KIT_ASSERT(drag_, "no drag is under way");
    DropOperation operation = drag_->moveTo(point);
    runPending();
    return operation;
}

// With no drag, only pending work is run.
void Harness::dragExit()
{
    if (drag_)
        drag_->exit();
    drag_.reset();
    runPending();
}

// Returns false with no drag. Otherwise the drag is discarded whether or not the drop was
// performed.
bool Harness::drop()
{
    if (!drag_)
        return false;
    bool performed = drag_->drop();
    drag_.reset();
    runPending();
    return performed;
}

// Any earlier drag is ended first. Otherwise dragOver would reuse it and drop its items instead of
// these.
bool Harness::dropOnto(View& view, std::vector<std::shared_ptr<ItemProvider>> items)
{
    dragExit();
    dragOver(view, std::move(items));
    return drop();
}

// Produces one provider per path, in the given order. An empty list gives an empty result.
std::vector<std::shared_ptr<ItemProvider>> Harness::fileItems(const std::vector<std::string>& paths)
{
    std::vector<std::shared_ptr<ItemProvider>> items;
    for (const auto& path : paths)
        items.push_back(ItemProvider::withContentsOfURL(URL::fileURLWithPath(path)));
    return items;
}

std::shared_ptr<ItemProvider> Harness::imageItem(const Image& image) { return ItemProvider::withObject(image); }

std::shared_ptr<ItemProvider> Harness::textItem(const std::string& text) { return ItemProvider::withObject(text); }

} // namespace kit
