#pragma once

#include "kit/services/ContentType.h"
#include "kit/services/ItemProvider.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class PhotoPickerViewController;

// Which assets the picker offers.
struct PhotoPickerFilter {
    std::vector<ContentType> contentTypes;

    static PhotoPickerFilter images() { return {{ContentType::image()}}; }
    static PhotoPickerFilter videos() { return {{ContentType::movie()}}; }
    static PhotoPickerFilter anyOf(const std::vector<PhotoPickerFilter>& filters);
};

struct PhotoPickerConfiguration {
    enum class AssetRepresentationMode { automatic, current, compatible };

    // How many assets may be picked; 0 means no limit.
    int selectionLimit = 1;
    // Without a filter, images and videos alike.
    std::optional<PhotoPickerFilter> filter;
    // The desktop's files are always handed over as stored (no transcoding), whatever the mode says.
    AssetRepresentationMode preferredAssetRepresentationMode = AssetRepresentationMode::automatic;
};

// One picked asset: its file offered under its type (an image can also be loaded as an image).
struct PhotoPickerResult {
    std::shared_ptr<ItemProvider> itemProvider;
};

class PhotoPickerViewControllerDelegate {
public:
    virtual ~PhotoPickerViewControllerDelegate() = default;
    // No results: the picker was cancelled. The delegate dismisses the picker.
    virtual void pickerDidFinishPicking(PhotoPickerViewController& picker, const std::vector<PhotoPickerResult>& results) = 0;
};

// Picks photos and videos. On the desktop it is the system's open-file dialog (`FileDialog`) in the
// pictures folder, offering the images and movies its filter allows. Present it; it opens the dialog as
// it appears and tells its delegate (held weakly) when the dialog closes.
class PhotoPickerViewController : public ViewController {
public:
    explicit PhotoPickerViewController(PhotoPickerConfiguration configuration);

    const PhotoPickerConfiguration& configuration() const { return configuration_; }
    std::shared_ptr<PhotoPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhotoPickerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void dialogClosed(std::vector<URL> chosen);
    std::vector<ContentType> offeredTypes() const;

    PhotoPickerConfiguration configuration_;
    std::weak_ptr<PhotoPickerViewControllerDelegate> delegate_;
    bool dialogOpen_ = false;
};

} // namespace kit
