/*
 * Turns a symbol name and configuration into a template image. `symbolImage` checks its input and
 * looks in a process-wide cache keyed by identity string and display scale, under a mutex. On a
 * miss, `renderSymbol` reads `<catalog>/symbols/<name>.svg`, thickens the strokes for the weight,
 * sizes the outline from point size and scale, and renders it. The result is tagged with the same
 * identity, so equal requests share one image.
 */
#include "kit/graphics/SymbolImage.h"

#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/ImageData.h"
#include "kit/graphics/VectorImage.h"

#include <QRegularExpression>
#include <QString>

#include <map>
#include <mutex>

namespace kit {

namespace {

// Symbols are drawn on a grid 24 units tall: 24 units are one point size.
constexpr double gridHeight = 24;

double strokeFactor(FontWeight weight)
{
    // A cast value outside the enumerators falls through to the neutral 1.0 below.
    switch (weight) {
    case FontWeight::regular:
        return 1.0;
    case FontWeight::medium:
        return 1.15;
    case FontWeight::semibold:
        return 1.3;
    case FontWeight::bold:
        return 1.5;
    }
    return 1.0;
}

double sizeFactor(SymbolScale scale)
{
    // Example: a 17-point small symbol gets 17 × 0.8 = 13.6 points of grid height.
    switch (scale) {
    case SymbolScale::small:
        return 0.8;
    case SymbolScale::medium:
        return 1.0;
    case SymbolScale::large:
        return 1.25;
    }
    return 1.0;
}

// Heavier weights draw the same outlines with thicker strokes.
QByteArray weighted(const QByteArray& svg, FontWeight weight)
{
    double factor = strokeFactor(weight);
    // Regular weight returns the bytes untouched, skipping the text round trip.
    if (factor == 1.0)
        return svg;
    // Only attributes written as stroke-width="digits/dots" are scaled; strokes set in style or
    // CSS keep their width.
    static const QRegularExpression strokeWidth(QStringLiteral("stroke-width=\"([0-9.]+)\""));
    QString text = QString::fromUtf8(svg);
    QString out;
    qsizetype last = 0;
    for (auto it = strokeWidth.globalMatch(text); it.hasNext();) {
        auto match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        // Bold turns stroke-width="2" into "3"; semibold turns it into "2.6".
        out += QStringLiteral("stroke-width=\"%1\"").arg(match.captured(1).toDouble() * factor);
        last = match.capturedEnd();
    }
    out += text.mid(last);
    return out.toUtf8();
}

std::string identity(const std::string& name, const SymbolConfiguration& c)
{
    // Point size appears through std::to_string, so 17 becomes "17.000000". Configurations equal
    // by value give equal keys.
    return name + "|" + std::to_string(c.pointSize) + "|" + std::to_string(static_cast<int>(c.weight)) + "|" +
           std::to_string(static_cast<int>(c.scale));
}

Image renderSymbol(const std::string& name, const SymbolConfiguration& configuration, double displayScale)
{
    QString path = QString::fromStdString(AssetCatalog::directory() + "/symbols/" + name + ".svg");
    auto bytes = detail::readFileBytes(path);
    if (!bytes)
        return Image();
    QByteArray svg = weighted(*bytes, configuration.weight);
    auto grid = detail::vectorSize(svg);
    if (!grid)
        return Image();
    // Example: 17 points at medium scale gives unit 17/24, so a 24-unit-tall grid renders 17
    // points tall.
    double unit = configuration.pointSize * sizeFactor(configuration.scale) / gridHeight;
    auto data = detail::renderVectorImage(svg, {grid->width * unit, grid->height * unit}, displayScale,
                                          ImageRenderingMode::alwaysTemplate);
    if (!data)
        return Image();
    data->symbol = true;
    data->symbolIdentity = identity(name, configuration);
    return Image(std::move(data));
}

} // namespace

Image symbolImage(const std::string& name, SymbolConfiguration configuration, double displayScale)
{
    if (!AssetCatalog::isValidName(name) || configuration.pointSize <= 0 || displayScale <= 0)
        return Image();
    // Buttons ask for the same few symbols again and again; a shared result also compares equal at once.
    static std::mutex mutex;
    // Empty results are stored too, so a missing or broken symbol is not read again.
    static std::map<std::pair<std::string, double>, Image> cache;
    auto key = std::pair{identity(name, configuration), displayScale};
    // The lock is held across rendering, so concurrent misses render one at a time and each key is
    // rendered once.
    std::lock_guard lock(mutex);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Image image = renderSymbol(name, configuration, displayScale);
    cache.emplace(key, image);
    return image;
}

} // namespace kit
