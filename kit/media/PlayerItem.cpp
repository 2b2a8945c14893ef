/*
 * Creates items only through make, which asserts a non-null asset, and takes the duration from
 * that asset.
 */
#include "kit/media/PlayerItem.h"

#include "kit/foundation/Assert.h"
#include "kit/media/Asset.h"

namespace kit {

std::shared_ptr<PlayerItem> PlayerItem::make(std::shared_ptr<const Asset> asset)
{
    KIT_ASSERT(asset != nullptr, "a player item needs an asset");
    return std::shared_ptr<PlayerItem>(new PlayerItem(std::move(asset)));
}

MediaTime PlayerItem::duration() const
{
    return asset_->duration();
}

} // namespace kit
