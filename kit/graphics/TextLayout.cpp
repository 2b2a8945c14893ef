#include "kit/graphics/TextLayout.h"

#include "kit/graphics/QtConversions.h"

#include <QFont>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace kit {

namespace detail {

namespace {

const QChar ellipsis(0x2026);

QString trimmedEnd(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

// Breaks one paragraph into lines no wider than maxWidth.
std::vector<QString> wrapParagraph(const QString& paragraph, const QFont& font, double maxWidth)
{
    QTextLayout layout(paragraph, font);
    layout.setTextOption(layoutOption(true));
    std::vector<QString> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        lines.push_back(trimmedEnd(paragraph.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

std::vector<int> graphemeEnds(const QString& text)
{
    std::vector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        ends.push_back(static_cast<int>(finder.position()));
    return ends;
}

QString truncatedTail(const QString& text, const Font& font, double maxWidth)
{
    if (singleLineWidth(text, font) <= maxWidth)
        return text;
    std::vector<int> ends = graphemeEnds(text);
    auto fits = [&](int count) {
        return singleLineWidth(trimmedEnd(text.left(ends[count - 1])) + ellipsis, font) <= maxWidth;
    };
    int low = 0, high = static_cast<int>(ends.size()); // the longest prefix (in graphemes) that fits
    while (low < high) {
        int mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low == 0 ? QString(ellipsis) : trimmedEnd(text.left(ends[low - 1])) + ellipsis;
}

void drawLine(QPainter& painter, const QString& text, const QFont& font, QPointF topLeft)
{
    QTextLayout layout(text, font);
    layout.setTextOption(layoutOption(false));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    layout.draw(&painter, topLeft);
}

} // namespace

QTextOption layoutOption(bool wraps)
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

double alignedLineX(const Rect& rect, double width, TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::center:
        return rect.x() + (rect.width() - width) / 2;
    case TextAlignment::right:
        return rect.maxX() - width;
    case TextAlignment::natural:
    case TextAlignment::left:
        break;
    }
    return rect.x();
}

double singleLineWidth(const QString& text, const Font& font)
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, font.qfont());
    layout.setTextOption(layoutOption(false));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

std::vector<QString> layoutLines(const QString& text, const Font& font, double maxWidth, int numberOfLines,
                                 LineBreakMode mode)
{
    bool wraps = numberOfLines != 1 && maxWidth > 0;
    QFont qfont = font.qfont();
    std::vector<QString> lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (!wraps) {
            lines.push_back(paragraph);
            continue;
        }
        for (QString& line : wrapParagraph(paragraph, qfont, maxWidth))
            lines.push_back(std::move(line));
    }
    bool tail = mode == LineBreakMode::byTruncatingTail && maxWidth > 0;
    size_t limit = numberOfLines > 0 ? static_cast<size_t>(numberOfLines) : lines.size();
    if (lines.size() > limit) {
        QString last = lines[limit - 1];
        for (size_t i = limit; tail && i < lines.size(); ++i)
            last += QLatin1Char(' ') + lines[i];
        lines.resize(limit);
        lines.back() = last;
    }
    if (tail)
        lines.back() = truncatedTail(lines.back(), font, maxWidth);
    return lines;
}

void drawText(QPainter& painter, std::string_view text, const Rect& rect, const TextStyle& style,
              InterfaceStyle interfaceStyle)
{
    if (text.empty())
        return;
    std::vector<QString> lines =
        layoutLines(toQString(text), style.font, rect.width(), style.numberOfLines, style.lineBreakMode);
    double lineHeight = style.font.lineHeight();
    double top = rect.y() + (rect.height() - lineHeight * static_cast<double>(lines.size())) / 2;
    QFont font = style.font.qfont();
    painter.save();
    painter.setPen(toQt(style.color.resolved(interfaceStyle)));
    for (size_t i = 0; i < lines.size(); ++i) {
        double x = alignedLineX(rect, singleLineWidth(lines[i], style.font), style.alignment);
        drawLine(painter, lines[i], font, QPointF(x, top + lineHeight * static_cast<double>(i)));
    }
    painter.restore();
}

} // namespace detail

Size measureText(std::string_view text, const Font& font, double maxWidth, int numberOfLines)
{
    if (text.empty())
        return {};
    auto lines = detail::layoutLines(detail::toQString(text), font, maxWidth, numberOfLines,
                                     LineBreakMode::byTruncatingTail);
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, detail::singleLineWidth(line, font));
    return {width, font.lineHeight() * static_cast<double>(lines.size())};
}

} // namespace kit
