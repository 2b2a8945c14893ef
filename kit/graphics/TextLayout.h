#pragma once

// Text layout shared by measuring and drawing, so that what is measured is what is drawn; only kit
// includes this.

#include "kit/graphics/Text.h"

#include <QString>

#include <vector>

class QPainter;

namespace kit::detail {

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

double singleLineWidth(const QString& text, const Font& font);

// The lines a label shows, already truncated; `maxWidth` 0 means no limit.
std::vector<QString> layoutLines(const QString& text, const Font& font, double maxWidth, int numberOfLines,
                                 LineBreakMode mode);

// Draws in the painter's current coordinates (points).
void drawText(QPainter& painter, std::string_view text, const Rect& rect, const TextStyle& style,
              InterfaceStyle interfaceStyle);

} // namespace kit::detail
