/*
 * Fills the selection and caret rectangles with the view's tint, resolved for its current
 * interface style, with the selection drawn at a lowered alpha.
 */
#include "kit/ui/EditableTextDrawing.h"

#include "kit/graphics/QtConversions.h"
#include "kit/ui/View.h"

#include <QPainter>

namespace kit::detail {

namespace {
constexpr double selectionAlpha = 0.35;
} // namespace

void drawSelectionHighlight(QPainter& painter, const View& view, const Rect& highlight)
{
    Color tint = view.tintColor().withAlphaComponent(selectionAlpha);
    painter.fillRect(toQt(highlight), toQt(tint.resolved(view.effectiveUserInterfaceStyle())));
}

void drawCaret(QPainter& painter, const View& view, double x, double lineTop, double lineHeight)
{
    // With caretWidth 2 and x 10, the caret spans 9 to 11.
    QRectF caret(x - caretWidth / 2, lineTop - 1, caretWidth, lineHeight + 2);
    painter.fillRect(caret, toQt(view.tintColor().resolved(view.effectiveUserInterfaceStyle())));
}

} // namespace kit::detail
