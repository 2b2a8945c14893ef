#pragma once

// Text layout shared by measuring and drawing, so that what is measured is what is drawn; only kit
// includes this.

#include "kit/graphics/Text.h"

#include <QString>
#include <QTextOption>

#include <memory>
#include <vector>

class QFont;
class QPainter;
class QTextLayout;

namespace kit::detail {

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// How every line of kit's text is laid out: design metrics, wrapping at words (or anywhere) when it wraps.
QTextOption layoutOption(bool wraps);

// One line of a wrapped paragraph: where it starts and how many UTF-16 units it holds (its trailing spaces
// too), and its natural width.
struct WrappedLine {
    qsizetype start = 0;
    qsizetype length = 0;
    double width = 0;
};
// The lines a paragraph (text without "\n") wraps into at `maxWidth` (> 0), broken where laying it out whole
// with `layoutOption(true)` breaks it, in time linear in its length whatever the width; an empty paragraph
// has one empty line.
std::vector<WrappedLine> wrappedLines(const QString& paragraph, const QFont& font, double maxWidth);
// `text` laid out as one line, without wrapping: its line, when it has one, is line 0.
std::unique_ptr<QTextLayout> singleLineLayout(const QString& text, const QFont& font);
double singleLineWidth(const QString& text, const Font& font);
// Where a line of `width` starts in `rect`; drawing and editing place their lines by it.
double alignedLineX(const Rect& rect, double width, TextAlignment alignment);

// The lines a label shows, already truncated; `maxWidth` 0 means no limit.
std::vector<QString> layoutLines(const QString& text, const Font& font, double maxWidth, int numberOfLines,
                                 LineBreakMode mode);

// Draws in the painter's current coordinates (points).
void drawText(QPainter& painter, std::string_view text, const Rect& rect, const TextStyle& style,
              InterfaceStyle interfaceStyle);

} // namespace kit::detail
