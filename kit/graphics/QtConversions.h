/*
 * Inline conversions between kit's point, size, rect, transform and colour types and Qt's, for
 * kit's own drawing code. Rects, points and transforms convert both ways, field by field in the
 * same order.
 */
#pragma once

// Conversions between kit's value types and Qt's; only kit includes this.

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <QColor>
#include <QRectF>
#include <QTransform>

namespace kit::detail {

inline QPointF toQt(Point p) { return {p.x, p.y}; }
inline QSizeF toQt(Size s) { return {s.width, s.height}; }
inline QRectF toQt(const Rect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
// kit's a, b, c, d, tx, ty fill QTransform's m11, m12, m21, m22, dx, dy, and fromQt reads them
// back in that order.
inline QTransform toQt(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
// The double components are narrowed to float, the type QColor::fromRgbF takes.
inline QColor toQt(const Rgba& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)); }

inline Rect fromQt(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
inline Point fromQt(const QPointF& p) { return {p.x(), p.y()}; }
inline AffineTransform fromQt(const QTransform& t) { return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}; }

} // namespace kit::detail
