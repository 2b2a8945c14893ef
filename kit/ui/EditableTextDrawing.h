#pragma once

#include "kit/graphics/Geometry.h"

class QPainter;

namespace kit {

class View;

namespace detail {

// How wide the caret is drawn.
inline constexpr double caretWidth = 2;

// The selection and the caret of a text being edited, drawn in the view's tint colour: the selection see-
// through over `highlight`, the caret centred on `x` and a point taller than the line at each end.
void drawSelectionHighlight(QPainter& painter, const View& view, const Rect& highlight);
void drawCaret(QPainter& painter, const View& view, double x, double lineTop, double lineHeight);

} // namespace detail
} // namespace kit
