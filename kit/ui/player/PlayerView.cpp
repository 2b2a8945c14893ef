/*
 * Shows a player's current frame as layer contents, letterboxed on black. A periodic observer,
 * replaced in setPlayer and removed on destruction, calls showCurrentFrame, and videoRect reports
 * where the fitted picture lies.
 */
#include "kit/ui/player/PlayerView.h"

#include <algorithm>

namespace kit {

namespace {

// Often enough that no frame of a 60 fps video is missed; the player calls less often when paused.
const MediaTime repaintInterval = MediaTime::make(1, 60);

} // namespace

PlayerView::PlayerView()
{
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
    layer().setContentsGravity(ContentsGravity::resizeAspect);
}

PlayerView::~PlayerView()
{
    if (player_ && observer_)
        player_->removeTimeObserver(observer_);
}

void PlayerView::setPlayer(std::shared_ptr<Player> player)
{
    if (player == player_)
        return;
    if (player_ && observer_)
        player_->removeTimeObserver(observer_);
    observer_.reset();
    player_ = std::move(player);
    shown_ = Image();
    if (player_) {
        // A weak pointer keeps the observer from holding the view alive; once the view is gone,
        // the callback does nothing.
        std::weak_ptr<View> weakSelf = sharedView();
        observer_ = player_->addPeriodicTimeObserver(repaintInterval, [weakSelf](MediaTime) {
            if (auto self = std::static_pointer_cast<PlayerView>(weakSelf.lock()))
                self->showCurrentFrame();
        });
    }
    showCurrentFrame();
}

void PlayerView::showCurrentFrame()
{
    Image frame = player_ ? player_->currentFrame() : Image();
    // Skips unchanged frames, so a paused video does not redraw on every tick.
    if (frame.sharedData() == shown_.sharedData())
        return;
    shown_ = frame;
    layer().setContents(shown_);
    setNeedsDisplay();
}

Rect PlayerView::videoRect() const
{
    Size picture = shown_.size();
    Rect area = bounds();
    if (shown_.isEmpty() || picture.width <= 0 || picture.height <= 0)
        return Rect{};
    // Bounds of 400×300 at the origin with a 1920×1080 picture give a scale of min(0.208, 0.278) =
    // 0.208, a fitted size of 400×225 and an origin of (0, 37.5).
    double scale = std::min(area.width() / picture.width, area.height() / picture.height);
    Size fitted{picture.width * scale, picture.height * scale};
    return Rect{{area.midX() - fitted.width / 2, area.midY() - fitted.height / 2}, fitted};
}

} // namespace kit
