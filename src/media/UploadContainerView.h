#pragma once

#include "kit/foundation/Result.h"
#include "kit/foundation/Timer.h"
#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ShapeLayer.h"
#include "kit/photos/PhotoPickerViewController.h"
#include "kit/services/DocumentPickerViewController.h"
#include "kit/services/DropInteraction.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/StackView.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvel {

class MovieCopy;

// The media panel: a rounded, dash-outlined box with a row of source boxes (camera, photos, files,
// clipboard) that also takes drops, and hands each picked picture, or a private copy of each picked video,
// to its owner through `onResult`, or why a pick was not used through `onRefusal`, always on the main
// thread. Its files: UploadContainerView.cpp (the
// look, the row and the clipboard watch) and UploadContainerSources.cpp (what each source does).
class UploadContainerView : public kit::View,
                            public kit::PhotoPickerViewControllerDelegate,
                            public kit::DocumentPickerDelegate,
                            public kit::ImagePickerControllerDelegate,
                            public kit::DropInteractionDelegate {
public:
    enum class Kind { photo, video, both };
    enum class ClipboardMode { off, always, check };
    enum class CameraBox { excluded, included };

    // A picked picture, or the file URL of the panel's own copy of a picked video (never deleted by it).
    class Result {
    public:
        static Result image(kit::Image picture) { return Result(std::move(picture)); }
        static Result video(kit::URL copy) { return Result(std::move(copy)); }
        const kit::Image* image() const { return std::get_if<kit::Image>(&value_); }
        const kit::URL* video() const { return std::get_if<kit::URL>(&value_); }

    private:
        explicit Result(std::variant<kit::Image, kit::URL> value) : value_(std::move(value)) {}
        std::variant<kit::Image, kit::URL> value_;
    };

    static std::shared_ptr<UploadContainerView> make(const std::shared_ptr<kit::ViewController>& presenter, Kind kind,
                                                     CameraBox camera, std::optional<std::string> titleText,
                                                     ClipboardMode clipboardMode);
    ~UploadContainerView() override;

    void layoutSubviews() override;
    void didMoveToWindow() override;
    std::string typeName() const override { return "UploadContainerView"; }

    // The source boxes' actions.
    void openCamera();
    void openPhotos();
    void openFiles();
    void openClipboard();

    void pickerDidFinishPicking(kit::PhotoPickerViewController& picker,
                                const std::vector<kit::PhotoPickerResult>& results) override;
    void documentPickerDidPickDocumentsAt(kit::DocumentPickerViewController& picker,
                                          const std::vector<kit::URL>& urls) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController& picker,
                                                            const kit::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(kit::ImagePickerController& picker) override;

    bool dropInteractionCanHandle(kit::DropInteraction& interaction, const kit::DropSession& session) override;
    void dropInteractionSessionDidEnter(kit::DropInteraction& interaction, const kit::DropSession& session) override;
    kit::DropProposal dropInteractionSessionDidUpdate(kit::DropInteraction& interaction,
                                                      const kit::DropSession& session) override;
    void dropInteractionSessionDidExit(kit::DropInteraction& interaction, const kit::DropSession& session) override;
    void dropInteractionSessionDidEnd(kit::DropInteraction& interaction, const kit::DropSession& session) override;
    void dropInteractionPerformDrop(kit::DropInteraction& interaction, const kit::DropSession& session) override;
    // Main thread: a dropped file's copy, made in the background and delivered when it is whole.
    void copyDroppedVideo(const kit::URL& droppedFile);

    // The source box whose movie is being copied, shown dimmed until the copy ends; none when no copy runs.
    const std::shared_ptr<kit::Button>& copyingBox() const { return copyingBox_; }

    // The clipboard watch (mode `check` only).
    void startClipboardPolling();
    void refreshClipboardButton();
    void showClipboardButton();
    void hideClipboardButton();
    bool clipboardHasUsableContent() const;

    // Arguments of creation, fixed from then on.
    std::weak_ptr<kit::ViewController> presenter;
    const Kind kind;
    const std::optional<std::string> titleText;
    const bool includeCamera;
    const ClipboardMode clipboardMode;

    std::function<void(const Result&)> onResult;
    // Why the latest pick was not used (the file cannot be read, holds no movie, could not be copied), on
    // the main thread, in the words the console gets.
    std::function<void(const std::string& reason)> onRefusal;

    std::shared_ptr<kit::StackView> stack;
    std::shared_ptr<kit::Button> fromCameraButton, fromPhotosButton, fromFilesButton, fromClipboardButton;
    std::shared_ptr<kit::ShapeLayer> dashBorder;
    std::shared_ptr<kit::Label> titleLabel;
    std::optional<kit::LayoutYAxisAnchor> firstImageContainerTopAnchor;
    std::shared_ptr<kit::Timer> clipboardTimer;
    bool lastClipboardVisible = false;

    // Use `make`.
    UploadContainerView(const std::shared_ptr<kit::ViewController>& presenter, Kind kind, CameraBox camera,
                        std::optional<std::string> titleText, ClipboardMode clipboardMode);

private:
    bool clipboardAppearPending = false;
    // Only the latest pick is delivered: each use of a source takes a new number and stops the copy of
    // the one before.
    unsigned latestPick_ = 0;
    std::shared_ptr<MovieCopy> runningCopy_;
    std::shared_ptr<kit::Button> copyingBox_;

    // UploadContainerView.cpp
    void build();
    void applyPanelLook();
    void addTitleLabel();
    std::shared_ptr<kit::View> makeSourceButton(kit::Button& button, const std::string& labelText,
                                                const std::string& iconName, bool addToRow);
    void buildSourceBoxes(bool clipboardJoinsRow);
    void applySpacingRule();
    void addConstraints();
    void playAppearAnimation();
    void stopClipboardPolling();

    // UploadContainerSources.cpp
    bool imagesCount() const { return kind != Kind::video; }
    void deliver(const Result& result);
    void refuse(const kit::Error& refusal);
    void deliverOrRefuse(const kit::Result<Result>& result);
    unsigned beginPick();
    // The one way a movie file becomes a result: copied once, in the background, delivered through a
    // weak reference while `pick` is still the latest.
    void takeMovie(unsigned pick, const kit::URL& file, std::string extension,
                   const std::shared_ptr<kit::Button>& box, std::function<void()> ended = {});
    void copyEnded(kit::Result<kit::URL> copy);
    void showCopyActivity(const std::shared_ptr<kit::Button>& box);
    std::weak_ptr<UploadContainerView> weakSelf();
    template <class Make>
    auto whileExists(unsigned pick, std::string_view unused, Make make);
    template <class Take>
    auto onMainWhileExists(unsigned pick, Take take);
    void presentPicker(const std::shared_ptr<kit::ViewController>& picker);
    void loadImage(unsigned pick, const kit::ItemProvider& provider);
    void loadMovieFile(unsigned pick, const kit::ItemProvider& provider, const std::string& typeIdentifier,
                       const std::shared_ptr<kit::Button>& box, bool asDrop);
    void loadDroppedMovie(unsigned pick, const kit::ItemProvider& provider);
    void loadDroppedFileURL(unsigned pick, const kit::ItemProvider& provider);
    void loadClipboardMovie(unsigned pick, const kit::ItemProvider& provider);
};

} // namespace tarvel
