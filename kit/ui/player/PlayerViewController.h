#pragma once

#include "kit/media/Player.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace kit {

class PlayerView;

// A screen's video area: its view is a `PlayerView` of the player. It draws no playback controls of its
// own; the two flags are kept for the screens that set them, and frame analysis (picking text out of a
// paused frame) does not exist on the desktop.
class PlayerViewController : public ViewController {
public:
    PlayerViewController();
    ~PlayerViewController() override;

    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);

    bool showsPlaybackControls() const { return showsPlaybackControls_; }
    void setShowsPlaybackControls(bool shows) { showsPlaybackControls_ = shows; }
    bool allowsVideoFrameAnalysis() const { return allowsVideoFrameAnalysis_; }
    void setAllowsVideoFrameAnalysis(bool allows) { allowsVideoFrameAnalysis_ = allows; }

    PlayerView& playerView();
    void loadView() override;

private:
    std::shared_ptr<Player> player_;
    bool showsPlaybackControls_ = true;
    bool allowsVideoFrameAnalysis_ = true;
};

} // namespace kit
