/*
 * Keeps the player for the screen's video area and passes it to the PlayerView: once when loadView
 * builds the view, and again on each setPlayer after that.
 */
#include "kit/ui/player/PlayerViewController.h"

#include "kit/ui/player/PlayerView.h"

namespace kit {

PlayerViewController::PlayerViewController() = default;
PlayerViewController::~PlayerViewController() = default;

void PlayerViewController::loadView()
{
    auto view = makeView<PlayerView>();
    // The video area follows the size of whatever holds it.
    view->setAutoresizingMask(flexibleWidth | flexibleHeight);
    view->setPlayer(player_);
    setView(view);
}

PlayerView& PlayerViewController::playerView()
{
    return static_cast<PlayerView&>(*view());
}

void PlayerViewController::setPlayer(std::shared_ptr<Player> player)
{
    player_ = std::move(player);
    // Before the view is loaded, only the field changes, and loadView hands the stored player on
    // later.
    if (isViewLoaded())
        playerView().setPlayer(player_);
}

} // namespace kit
