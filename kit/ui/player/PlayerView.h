#pragma once

#include "kit/media/Player.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {

// Shows a player's current frame, aspect-fit in its bounds over black, and repaints as the player's time
// moves: on every tick of the player's own observer while it plays, and once after each jump (a seek, a
// start, a stop). It reads frames only; playback is the player's.
class PlayerView : public View {
public:
    PlayerView();
    ~PlayerView() override;

    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);

    // Where the picture lies in the bounds now; empty before the first frame.
    Rect videoRect() const;

    std::string typeName() const override { return "PlayerView"; }

private:
    void showCurrentFrame();

    std::shared_ptr<Player> player_;
    Player::TimeObserver observer_;
    Image shown_;
};

} // namespace kit
