#pragma once

// The creation requests of the change block running on this thread; only kit/photos includes this.

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"

#include <variant>
#include <vector>

namespace kit::detail {

using AssetSource = std::variant<URL, Image>; // a movie file, or a photo

struct ChangeBlock {
    std::vector<AssetSource> creations;
};

// The block whose changes run on this thread now; null outside `performChanges`.
ChangeBlock* currentChangeBlock();
void setCurrentChangeBlock(ChangeBlock* block);

} // namespace kit::detail
