#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/media/Asset.h"
#include "kit/media/Player.h"
#include "kit/ui/Button.h"
#include "kit/ui/KeyCommand.h"
#include "kit/ui/PopupCardController.h"
#include "kit/ui/StackView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/player/PlayerViewController.h"
#include "src/timing/VideoTrimmer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel {

// The hole-marking screen: the video plays over the scrubbing strip and the golfer marks where each hole
// ends. The media screen fills the input fields before pushing it. Its files: AddTimestampsViewController.cpp
// (building the screen, the player and the strip, play and pause, the instruction card) and
// AddTimestampsMarking.cpp (marks, undo, frame steps, Auto Mode and the hand-off).
class AddTimestampsViewController : public kit::ViewController, public kit::KeyCommandResponder {
public:
    AddTimestampsViewController();
    ~AddTimestampsViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::vector<kit::KeyCommand> keyCommands() const override;

    virtual void settingsButtonTapped();
    virtual void playPauseWithSelector(kit::Button& sender);
    virtual void didBeginScrubbing(VideoTrimmer& sender);
    virtual void progressDidChanged(VideoTrimmer& sender);
    virtual void didEndScrubbing(VideoTrimmer& sender);
    virtual void didEndTrimming(VideoTrimmer& sender);
    virtual void saveTime();
    virtual void stopAnimating();
    virtual void undoButtonTapped();
    virtual void skipBackward5Frames();
    virtual void skipForward5Frames();
    virtual void skipButtonTapped();

    void revealTimestampEditor();
    void loadVideoAndGuide();
    void setUpPlayerAndTrimmer(const kit::URL& url);
    std::shared_ptr<kit::Button> makeControlButton(const std::string& symbolName, void (AddTimestampsViewController::*action)(),
                                                   const kit::SymbolConfiguration& configuration);
    void syncTrimmerProgress(const kit::MediaTime& time);
    void showAnimateGuideCard();
    void chooseAutoMode(kit::PopupCardController& card);
    void startPulseAnimation(kit::Button& button);
    void markHoleEnd();
    void undoLastMark();
    void stepFrames(int frames);

    // Input fields.
    std::vector<kit::Image> screenshotsWhite, screenshotsBlack;
    std::optional<kit::URL> videoURL;

    // The screen's state, in the order the screen declares it; open to tests.
    std::shared_ptr<kit::View> videoView = kit::makeView<kit::View>();
    std::shared_ptr<kit::View> bottomBar = kit::makeView<kit::View>();
    std::shared_ptr<kit::Player> player = kit::Player::make();
    std::shared_ptr<VideoTrimmer> trimmer;
    bool wasPlaying = false;
    std::shared_ptr<kit::URLAsset> asset;
    std::shared_ptr<kit::PlayerViewController> playerViewController = std::make_shared<kit::PlayerViewController>();
    std::shared_ptr<kit::StackView> stackViewButtons = kit::makeView<kit::StackView>();
    kit::SymbolConfiguration config{24, kit::FontWeight::regular};
    std::shared_ptr<kit::Button> addTimeButton = kit::makeView<kit::Button>();
    std::vector<double> timestamps;
    int currentHole = 1;
    int selectedHoles = 9;
    std::shared_ptr<kit::View> coverView = kit::makeView<kit::View>();

    // The play/pause button, which the space bar presses.
    std::shared_ptr<kit::Button> playPauseButton;

private:
    void addBottomBar();
    void addVideoArea();
    void addCover();
    void addTrimmer(double widthFactor);
    void setUpMarkButton(double widthFactor);
    void addControlRow(double widthFactor);
    void observePlayer();
    void updateMarkTitle();
    void handOff();
    // With every hole marked, "Continue" hands off and no mark is added; true when so.
    bool continueIfAllMarked();
    std::shared_ptr<AddTimestampsViewController> sharedSelf();

    kit::Player::TimeObserver timeObserver_;
};

} // namespace tarvel
