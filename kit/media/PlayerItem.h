#pragma once

#include "kit/media/MediaTime.h"

#include <memory>

namespace kit {

class Asset;

// What a player plays: an asset.
class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    // Posted on the default notification centre when a player has played the item to its end; the
    // user info holds the item (a std::shared_ptr<PlayerItem>) under "item".
    static constexpr const char* didPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";

    static std::shared_ptr<PlayerItem> make(std::shared_ptr<const Asset> asset);

    const std::shared_ptr<const Asset>& asset() const { return asset_; }
    MediaTime duration() const;

private:
    explicit PlayerItem(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {}
    std::shared_ptr<const Asset> asset_;
};

} // namespace kit
