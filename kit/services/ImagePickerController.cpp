/*
 * Reports every image source as unavailable; a picker shown anyway tells its delegate it was
 * cancelled once it appears, or dismisses itself when it has no delegate.
 */
#include "kit/services/ImagePickerController.h"

namespace kit {

bool ImagePickerController::isSourceTypeAvailable(SourceType) { return false; }

void ImagePickerController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (auto delegate = delegate_.lock())
        delegate->imagePickerControllerDidCancel(*this);
    else if (presentingViewController())
        dismiss(true);
}

} // namespace kit
