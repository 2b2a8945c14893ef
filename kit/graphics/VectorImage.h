#pragma once

// Images rendered from SVG, shared by symbols and the asset catalogue; only kit includes this.

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace kit::detail {

struct ImageData;

// The SVG's own size (its width and height, in points); none when it does not parse.
std::optional<Size> vectorSize(const QByteArray& svg);

// Renders the SVG into pixels of `size` points at `scale`, keeping the SVG for sharper drawing later; null
// when it does not render.
std::shared_ptr<ImageData> renderVectorImage(const QByteArray& svg, Size size, double scale,
                                             ImageRenderingMode mode = ImageRenderingMode::automatic);

// The contents of a file, or none when it cannot be read.
std::optional<QByteArray> readFileBytes(const QString& path);

} // namespace kit::detail
