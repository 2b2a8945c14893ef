#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class ImagePickerController;

// What the picker took: a photo, or the file of a recorded movie.
struct ImagePickerMediaInfo {
    std::optional<Image> originalImage;
    std::optional<URL> mediaURL;
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const ImagePickerMediaInfo& info)
    {
        (void)picker, (void)info;
    }
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) { (void)picker; }
};

// The camera picker. The desktop has no camera (and kit picks photos through the photo picker), so no
// source is available; a picker presented anyway reports that it was cancelled as soon as it appears.
class ImagePickerController : public ViewController {
public:
    enum class SourceType { photoLibrary, camera, savedPhotosAlbum };

    static bool isSourceTypeAvailable(SourceType sourceType);

    SourceType sourceType() const { return sourceType_; }
    void setSourceType(SourceType sourceType) { sourceType_ = sourceType; }
    // Type identifiers: "public.image", "public.movie".
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> mediaTypes) { mediaTypes_ = std::move(mediaTypes); }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidAppear(bool animated) override;

private:
    SourceType sourceType_ = SourceType::photoLibrary;
    std::vector<std::string> mediaTypes_{"public.image"};
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

} // namespace kit
