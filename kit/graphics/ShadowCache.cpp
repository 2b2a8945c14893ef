/*
 * Makes shadow pictures for rounded rects and keeps them in one shared cache. make() paints the
 * shape's alpha mask at pixel scale inside a blur margin, blurs it with three box passes each way,
 * then tints it with the key's colour. shadow() looks the key up under the mutex, makes a missing
 * picture without holding the lock, then looks again before inserting. Two threads may therefore
 * both blur one key, but only the first result is stored. Hits move to the front of the list, and
 * eviction drops entries from the back.
 */
#include "kit/graphics/ShadowCache.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <vector>

namespace kit::detail {

namespace {

// 32 MB of picture bytes; the newest entry stays even when it alone is larger.
constexpr size_t cacheLimitBytes = 32 << 20;

// Blurs every row with a box of 2 * radius + 1 pixels (transparent beyond the edges) and writes the result
// transposed, so that two calls blur both ways and restore the orientation.
void boxBlurTransposed(const std::vector<uint8_t>& source, std::vector<uint8_t>& target, int width, int height,
                       int radius)
{
    const uint32_t window = uint32_t(2 * radius + 1);
    target.resize(source.size());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = source.data() + size_t(y) * size_t(width);
        uint32_t sum = 0;
        // Primes the sum with pixels 0...radius, the window centred on x = 0; pixels before the
        // row's start count as zero.
        for (int x = 0; x <= std::min(radius, width - 1); ++x)
            sum += row[x];
        for (int x = 0; x < width; ++x) {
            // Adding half the window rounds to nearest: a sum of 5 in a window of 3 gives (5 + 1)
            // / 3 = 2. Pixel (x, y) is written to row x of a height-wide image.
            target[size_t(x) * size_t(height) + size_t(y)] = uint8_t((sum + window / 2) / window);
            // Slides the window one pixel on: the pixel entering on the right is added, and the
            // one leaving on the left is removed.
            if (x + radius + 1 < width)
                sum += row[x + radius + 1];
            if (x - radius >= 0)
                sum -= row[x - radius];
        }
    }
}

// Widths of three boxes whose succession has the variance of a Gaussian of deviation `sigma`.
std::array<int, 3> boxRadii(double sigma)
{
    constexpr int passes = 3;
    // For sigma 2: ideal = √17 ≈ 4.12, lower becomes 3 and upper 5, and lowerCount = −24 / −16 =
    // 1.5, rounded to 2. The box widths are 3, 3, 5, which give radii 1, 1, 2.
    double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    // Box widths must be odd so that each box is centred on its pixel.
    if (lower % 2 == 0)
        --lower;
    int upper = lower + 2;
    double lowerCount = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
                      / (-4.0 * lower - 4);
    int useLower = int(std::lround(lowerCount));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[size_t(i)] = ((i < useLower ? lower : upper) - 1) / 2;
    return radii;
}

size_t byteCount(const QImage& image) { return size_t(image.sizeInBytes()); }

} // namespace

// Three deviations plus one pixel, so sigma 2 gives 7. Without blur the margin is still 1.
int blurMargin(double sigma) { return sigma > 0 ? int(std::ceil(3 * sigma)) + 1 : 1; }

void blurAlpha(QImage& mask, double sigma)
{
    // At sigma 0.2, boxRadii already gives three zero radii, so the passes would change nothing.
    if (sigma <= 0.2 || mask.isNull())
        return;
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    const int width = mask.width(), height = mask.height();
    // QImage pads each scan line to 4 bytes, so the rows are copied into a tightly packed width ×
    // height buffer.
    std::vector<uint8_t> a(size_t(width) * size_t(height)), b;
    for (int y = 0; y < height; ++y)
        std::copy_n(mask.constScanLine(y), width, a.data() + size_t(y) * size_t(width));
    bool transposed = false;
    for (int radius : boxRadii(sigma)) {
        for (int direction = 0; direction < 2; ++direction) {
            // Each pass transposes, so the dimensions swap after every pass. The six passes are an
            // even count, so the buffer ends upright.
            int w = transposed ? height : width, h = transposed ? width : height;
            boxBlurTransposed(a, b, w, h, radius);
            std::swap(a, b);
            transposed = !transposed;
        }
    }
    for (int y = 0; y < height; ++y)
        std::copy_n(a.data() + size_t(y) * size_t(width), width, mask.scanLine(y));
}

QImage colouredMask(const QImage& mask, const Rgba& colour)
{
    QImage result(mask.size(), QImage::Format_ARGB32_Premultiplied);
    // Channels are clamped to 0...1 and scaled to 0...255, then premultiplied per pixel. For r =
    // 255 and alpha = 128: (32640 + 127) / 255 = 128.
    const uint32_t r = uint32_t(std::lround(std::clamp(colour.red, 0.0, 1.0) * 255));
    const uint32_t g = uint32_t(std::lround(std::clamp(colour.green, 0.0, 1.0) * 255));
    const uint32_t b = uint32_t(std::lround(std::clamp(colour.blue, 0.0, 1.0) * 255));
    for (int y = 0; y < mask.height(); ++y) {
        const uint8_t* in = mask.constScanLine(y);
        auto* out = reinterpret_cast<uint32_t*>(result.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            uint32_t alpha = in[x];
            // Qt defines a premultiplied ARGB32 pixel as the 32-bit value A << 24 | R << 16 | G <<
            // 8 | B.
            out[x] = alpha << 24 | ((r * alpha + 127) / 255) << 16 | ((g * alpha + 127) / 255) << 8
                   | ((b * alpha + 127) / 255);
        }
    }
    return result;
}

ShadowCache& ShadowCache::shared()
{
    static ShadowCache cache;
    return cache;
}

std::optional<ShadowCache::Shadow> ShadowCache::find(const Key& key)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key) {
            // splice relinks the node to the front without copying it, and `it` stays valid.
            entries_.splice(entries_.begin(), entries_, it);
            return it->shadow;
        }
    }
    return std::nullopt;
}

ShadowCache::Shadow ShadowCache::shadow(const Key& key)
{
    {
        std::lock_guard lock(mutex_);
        if (auto cached = find(key))
            return *cached;
    }
    Shadow made = make(key); // outside the lock: a blur can take a while
    std::lock_guard lock(mutex_);
    // The key is looked up again because the lock was released while the picture was made.
    if (auto cached = find(key)) // another thread made it meanwhile
        return *cached;
    entries_.push_front({key, made});
    bytes_ += byteCount(made.picture);
    // Evicts the least recently used entries until the total fits, but never the one just
    // inserted.
    while (bytes_ > cacheLimitBytes && entries_.size() > 1) {
        bytes_ -= byteCount(entries_.back().shadow.picture);
        entries_.pop_back();
    }
    return made;
}

ShadowCache::Shadow ShadowCache::make(const Key& key)
{
    // The blur radius in points becomes the deviation in pixels.
    double sigma = key.blurRadius * key.scale;
    int margin = blurMargin(sigma);
    // The small subtraction keeps a product such as 100.0000000001 from rounding up to an extra
    // pixel.
    int width = int(std::ceil(key.width * key.scale - 1e-6)) + 2 * margin;
    int height = int(std::ceil(key.height * key.scale - 1e-6)) + 2 * margin;
    QImage mask(width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        // The margin is applied before the scale, so it is in pixels and the shape starts at
        // (margin, margin).
        painter.translate(margin, margin);
        painter.scale(key.scale, key.scale);
        Path shape = Path::roundedRect({0, 0, key.width, key.height}, key.cornerRadius, key.corners, key.curve);
        painter.fillPath(shape.qpainterPath(), Qt::black);
    }
    blurAlpha(mask, sigma);
    // rgb is unpacked as 0xRRGGBB; alpha is set to 1 because colouredMask ignores it.
    Rgba colour{((key.rgb >> 16) & 0xff) / 255.0, ((key.rgb >> 8) & 0xff) / 255.0, (key.rgb & 0xff) / 255.0, 1};
    return {colouredMask(mask, colour), margin};
}

} // namespace kit::detail
