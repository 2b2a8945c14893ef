/*
 * Validates an export plan before any work starts. Every geometric number must be finite and lie
 * within maximumCoordinate of the origin: the video's transform, the picture's transformed rect,
 * each overlay layer's own geometry, its bounds in the top layer's coordinates, and every animated
 * value. The inRange overloads reduce each kind of value to a list of doubles and recurse through
 * animation groups and sublayers, stopping at the first failure. renderPixels separately checks
 * the render size and rounds it. checkPlan finishes by accepting the output path only when nothing
 * is there yet, or when it is a regular file that is none of the plan's sources.
 */
#include "kit/media/export/ExportPlanCheck.h"

#include "kit/graphics/Animation.h"
#include "kit/graphics/Layer.h"
#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/H264PictureSize.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <sys/stat.h>

namespace kit::exporting {

namespace {

// Below this the picture, once on the chroma grid, covers no pixel.
constexpr double smallestPictureSide = 4;

// A list passes only when every value is finite and its magnitude is at most maximumCoordinate, so
// an empty list passes and {3, -2e6} fails on its second value.
bool inRange(std::initializer_list<double> values)
{
    for (double value : values)
        if (!std::isfinite(value) || std::abs(value) > maximumCoordinate)
            return false;
    return true;
}

bool inRange(const Rect& r) { return inRange({r.origin.x, r.origin.y, r.size.width, r.size.height}); }
bool inRange(const AffineTransform& t) { return inRange({t.a, t.b, t.c, t.d, t.tx, t.ty}); }

// Dispatches on the variant's alternative; any alternative not tested here passes without a check.
bool inRange(const AnimationValue& value)
{
    if (const auto* number = std::get_if<double>(&value))
        return inRange({*number});
    if (const auto* point = std::get_if<Point>(&value))
        return inRange({point->x, point->y});
    if (const auto* size = std::get_if<Size>(&value))
        return inRange({size->width, size->height});
    if (const auto* rect = std::get_if<Rect>(&value))
        return inRange(*rect);
    if (const auto* transform = std::get_if<AffineTransform>(&value))
        return inRange(*transform);
    return true; // colours and images have no geometry
}

// Only basic, keyframe and group animations are inspected; any other kind passes, and a basic
// animation without from or to values passes too.
bool inRange(const Animation& animation)
{
    if (const auto* basic = dynamic_cast<const BasicAnimation*>(&animation))
        return (!basic->fromValue || inRange(*basic->fromValue)) && (!basic->toValue || inRange(*basic->toValue));
    if (const auto* keyframes = dynamic_cast<const KeyframeAnimation*>(&animation)) {
        for (const auto& value : keyframes->values)
            if (!inRange(value))
                return false;
        return true;
    }
    if (const auto* group = dynamic_cast<const AnimationGroup*>(&animation)) {
        // Null members of a group are skipped rather than refused, and a group recurses into its
        // members through this same overload.
        for (const auto& member : group->animations)
            if (member && !inRange(*member))
                return false;
    }
    return true;
}

// root stays fixed through the recursion, so each sublayer's bounds are converted all the way into
// the top layer's coordinates. The layer's own numbers are checked first, then its converted
// bounds, then its animations, and then its sublayers depth first.
bool inRange(const Layer& layer, const Layer& root)
{
    Point position = layer.position(), anchor = layer.anchorPoint();
    Size shadow = layer.shadowOffset();
    if (!inRange(layer.bounds()) || !inRange(layer.transform())
        || !inRange({position.x, position.y, anchor.x, anchor.y, shadow.width, shadow.height, layer.cornerRadius(),
                     layer.borderWidth(), layer.shadowRadius()}))
        return false;
    // Each number may be in range and their product not.
    if (!inRange(layer.convertRect(layer.bounds(), &root)))
        return false;
    // A key whose animation lookup comes back empty is skipped.
    for (const auto& key : layer.animationKeys())
        if (auto animation = layer.animationForKey(key); animation && !inRange(*animation))
            return false;
    for (const auto& sublayer : layer.sublayers())
        if (!inRange(*sublayer, root))
            return false;
    return true;
}

// Compares device and inode numbers rather than path strings. Two different spellings of the same
// file, or a link to it, are still caught, because stat follows links. A source that cannot be
// stat'ed is not compared.
Result<void> checkOutputPath(const std::string& output, const std::vector<const ExportPlan::Source*>& sources)
{
    struct stat target {};
    // Any stat failure counts as a free name, whatever its cause.
    if (::stat(output.c_str(), &target) != 0)
        return {}; // nothing there yet: the movie takes the name (any other problem the writer reports)
    auto refuse = [&](const std::string& reason) {
        return mediaError(MediaErrorCode::ioFailed, "The movie cannot be written to " + output + ": " + reason);
    };
    if (S_ISDIR(target.st_mode))
        return refuse("it is a folder");
    if (!S_ISREG(target.st_mode))
        return refuse("it is not a regular file");
    for (const ExportPlan::Source* source : sources) {
        struct stat read {};
        if (::stat(source->path.c_str(), &read) == 0 && read.st_dev == target.st_dev && read.st_ino == target.st_ino)
            return refuse("it is the movie being exported");
    }
    return {};
}

} // namespace

// Each side is checked before it is rounded. A side of 0.6 fails the lower bound even though it
// would round to 1, and a side of 1919.5 passes and rounds to 1920, because lround rounds halves
// away from zero. The rounded pair must then also satisfy isH264PictureSize.
Result<RenderPixels> renderPixels(Size renderSize)
{
    for (double side : {renderSize.width, renderSize.height})
        if (!std::isfinite(side) || side < 1 || side > maximumRenderSide)
            return mediaError(MediaErrorCode::invalidArgument, "The render size must be between 1 and "
                                                           + std::to_string(int(maximumRenderSide)) + " pixels a side");
    RenderPixels pixels{int(std::lround(renderSize.width)), int(std::lround(renderSize.height))};
    if (!ffmpeg::isH264PictureSize(pixels.width, pixels.height))
        return mediaError(MediaErrorCode::invalidArgument, "The render size must be even and at least 2 × 2");
    return pixels;
}

Result<void> checkPlan(const ExportPlan& plan)
{
    // The picture's natural rect carried by the transform; its own numbers are checked alongside
    // the transform's coefficients.
    Rect picture = plan.transform.apply(Rect(0, 0, plan.naturalSize.width, plan.naturalSize.height));
    if (!inRange(plan.transform) || !inRange(picture))
        return mediaError(MediaErrorCode::invalidArgument,
                          "The video's transform is not finite or moves the picture far outside the render");
    // A 1920 × 1080 picture scaled by 0.001 becomes 1.92 × 1.08 and is refused here.
    if (picture.width() < smallestPictureSide || picture.height() < smallestPictureSide)
        return mediaError(MediaErrorCode::invalidArgument, "The render is too small for the picture");
    // The parent layer is passed as its own root, so every layer's bounds are measured in the
    // parent's coordinates.
    if (plan.parentLayer && !inRange(*plan.parentLayer, *plan.parentLayer))
        return mediaError(MediaErrorCode::invalidArgument,
                          "The layers over the video have geometry that is not finite or lies far outside the render");
    // The audio source's path is compared against the output only when the plan has audio.
    std::vector<const ExportPlan::Source*> sources{&plan.video};
    if (plan.hasAudio)
        sources.push_back(&plan.audio);
    return checkOutputPath(plan.outputPath, sources);
}

} // namespace kit::exporting
