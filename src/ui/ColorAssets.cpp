/*
 * Looks up named catalogue colours; each accessor does its lookup on the first call and keeps the
 * result in a function-local static.
 */
#include "src/ui/ColorAssets.h"

#include "kit/foundation/Assert.h"
#include "kit/graphics/AssetCatalog.h"

#include <string>

namespace tarvel::ColorAssets {

namespace {

kit::Color requiredColor(const std::string& name)
{
    auto color = kit::AssetCatalog::color(name);
    // A missing name trips the assertion.
    KIT_ASSERT(color, "the asset catalogue lacks a colour the screens need");
    return *color;
}

} // namespace

kit::Color accentColor()
{
    static const kit::Color color = requiredColor("AccentColor");
    return color;
}

kit::Color cellColor()
{
    static const kit::Color color = requiredColor("cellColor");
    return color;
}

kit::Color trimmerColor()
{
    static const kit::Color color = requiredColor("trimmerColor");
    return color;
}

} // namespace tarvel::ColorAssets
