#pragma once

#include "kit/media/MediaTime.h"

#include <memory>

namespace kit {

class Asset;

// What a player plays: an asset.
class PlayerItem {
public:
    static std::shared_ptr<PlayerItem> make(std::shared_ptr<const Asset> asset);

    const std::shared_ptr<const Asset>& asset() const { return asset_; }
    MediaTime duration() const;

private:
    explicit PlayerItem(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {}
    std::shared_ptr<const Asset> asset_;
};

} // namespace kit
