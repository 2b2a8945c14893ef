#pragma once

// The finished drawing of a layer and its sublayers, kept while none of them changes, so that a layer that
// only moves by whole pixels (a tile scrolled in a grid) is composited again rather than drawn again; only
// kit includes this.

#include "kit/graphics/Color.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <optional>

namespace kit::detail {

class DrawingCache {
public:
    // What a drawing shows: the subtree at one change count, at one device scale, with the layer's origin at
    // one place inside a device pixel, its dynamic colours resolved in one style.
    struct Key {
        uint64_t changeCount = 0;
        double scaleX = 0, scaleY = 0;
        QPoint phase; // in 1/256 of a pixel
        InterfaceStyle style = InterfaceStyle::light;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // Where a layer's bounds fall on the device: the pixel that holds their top left corner, and the key of a
    // drawing made there. None when a drawing could not be reused (a rotated or skewed placement) or would be
    // too large to keep.
    struct Placement {
        QPoint pixel;
        Key key;
    };
    static std::optional<Placement> place(const QTransform& toDevice, const QRectF& bounds, uint64_t changeCount,
                                          InterfaceStyle style);

    bool holds(const Key& key) const { return !picture_.isNull() && key_ == key; }
    const QImage& picture() const { return picture_; }
    // From the pixel of the placement it was made at to the picture's top left.
    QPoint offset() const { return offset_; }
    void keep(const Key& key, QImage picture, QPoint offset);
    void clear();

private:
    Key key_;
    QImage picture_;
    QPoint offset_;
};

} // namespace kit::detail
