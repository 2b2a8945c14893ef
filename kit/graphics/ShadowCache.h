#pragma once

// Blurred shadow pictures for layer drawing; only kit includes this.

#include "kit/graphics/Color.h"
#include "kit/graphics/Path.h"

#include <QImage>

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

namespace kit::detail {

// Blurs an Alpha8 mask in place: three box passes each way, close to a Gaussian of deviation `sigma` pixels.
void blurAlpha(QImage& mask, double sigma);
// How far (in pixels) a blur of deviation `sigma` visibly spreads.
int blurMargin(double sigma);
// A premultiplied picture of the colour (its alpha ignored) wherever the Alpha8 mask covers.
QImage colouredMask(const QImage& mask, const Rgba& colour);

// Blurred, coloured pictures of rounded-rect shadows, shared by every layer and thread, so that redrawing a
// shadow of a known size is a single image draw.
class ShadowCache {
public:
    struct Key {
        double width = 0, height = 0, cornerRadius = 0; // points
        unsigned corners = allCorners;
        CornerCurve curve = CornerCurve::circular;
        double blurRadius = 0; // points
        double scale = 1;      // pixels per point
        uint32_t rgb = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Shadow {
        QImage picture; // the shape at (margin, margin) pixels, blurred
        int margin = 0;
    };

    static ShadowCache& shared();
    Shadow shadow(const Key& key);

private:
    struct Entry {
        Key key;
        Shadow shadow;
    };
    static Shadow make(const Key& key);
    std::optional<Shadow> find(const Key& key); // with the mutex held

    std::mutex mutex_;
    std::list<Entry> entries_; // most recently used first
    size_t bytes_ = 0;
};

} // namespace kit::detail
