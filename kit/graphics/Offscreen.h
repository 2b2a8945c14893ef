#pragma once

// A transparency layer for QPainter, which has none: part of a drawing goes into an image at the target's
// device resolution and is then composited back (with an opacity, a rounded clip, or as a shadow's source).
// Only kit includes this.

#include "kit/graphics/Geometry.h"

#include <QImage>
#include <QPainter>

class QPainterPath;

namespace kit::detail {

// The target painter's transform to its device's pixels, and how many pixels make one of its units.
QTransform deviceTransform(const QPainter& painter);
double deviceScale(const QPainter& painter);
// Scales and moves only, so that a picture made for the device lands on it unresampled.
bool isAxisAligned(const QTransform& toDevice);

class Offscreen {
public:
    // Covers `area` (in the target's current coordinates) widened by `extraPixels` on every side, within the
    // target's device and clip (widened as much, so a blur near an edge still sees what lies beyond it).
    Offscreen(QPainter& target, const Rect& area, int extraPixels = 0);
    // Covers all of `area`, also where it lies outside the target's device and clip: a drawing kept to be
    // composited again elsewhere.
    enum class Extent { whole };
    Offscreen(QPainter& target, const Rect& area, Extent extent);
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    bool isEmpty() const { return image_.isNull(); }
    // Draws like the target, in the same coordinates.
    QPainter& painter() { return painter_; }
    // Clears what lies outside the shape (in the drawing's coordinates), with antialiased edges.
    void clipTo(const QPainterPath& shape);
    // Ends the drawing; the image is then complete.
    const QImage& finish();
    // Draws the image back into the target, moved by `shift` device pixels.
    void composite(QPainter& target, double opacity, QPointF shift = {});
    static void compositeImage(QPainter& target, const QImage& image, QPointF devicePosition, double opacity);
    QRect deviceRect() const { return rect_; }

private:
    void begin(QPainter& target, QRect rect);

    QRect rect_;
    QImage image_;
    QPainter painter_;
};

} // namespace kit::detail
