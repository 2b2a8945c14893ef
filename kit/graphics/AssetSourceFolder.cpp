/*
 * Defines the source tree's assets folder from a build-time macro.
 */
#include "kit/graphics/AssetSourceFolder.h"

namespace kit::detail {

const char assetSourceFolder[] = TARVEL_SOURCE_ASSETS_DIR;

} // namespace kit::detail
