#include "kit/ui/TextEditing.h"

#include "kit/graphics/TextLayout.h"

#include <QFont>
#include <QTextLayout>

#include <algorithm>

namespace kit::detail {

namespace {

std::string utf8(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

void addParagraph(std::vector<EditLine>& lines, const QString& paragraph, std::size_t start, const Font& font,
                  double maxWidth)
{
    if (maxWidth <= 0 || paragraph.isEmpty()) {
        lines.push_back({start, static_cast<std::size_t>(paragraph.size()), singleLineWidth(paragraph, font),
                         utf8(paragraph)});
        return;
    }
    for (const WrappedLine& line : wrappedLines(paragraph, font.qfont(), maxWidth)) {
        QString part = paragraph.mid(line.start, line.length);
        lines.push_back({start + static_cast<std::size_t>(line.start), static_cast<std::size_t>(part.size()), line.width,
                         utf8(part)});
    }
}

} // namespace

std::vector<EditLine> editLines(const std::string& text, const Font& font, double maxWidth)
{
    std::vector<EditLine> lines;
    QString all = toQString(text);
    std::size_t start = 0;
    for (const QString& paragraph : all.split(QLatin1Char('\n'))) {
        addParagraph(lines, paragraph, start, font, maxWidth);
        start += static_cast<std::size_t>(paragraph.size()) + 1;
    }
    return lines;
}

double caretOffset(const EditLine& line, const Font& font, std::size_t offset)
{
    QString text = toQString(line.text);
    auto layout = singleLineLayout(text, font.qfont());
    if (layout->lineCount() == 0)
        return 0;
    return layout->lineAt(0).cursorToX(
        static_cast<int>(std::min<std::size_t>(offset, static_cast<std::size_t>(text.size()))));
}

std::size_t offsetAt(const EditLine& line, const Font& font, double x)
{
    auto layout = singleLineLayout(toQString(line.text), font.qfont());
    if (layout->lineCount() == 0)
        return 0;
    return static_cast<std::size_t>(std::max(0, layout->lineAt(0).xToCursor(x)));
}

TextRange backspaceRange(const std::string& text, TextRange selection)
{
    if (selection.length > 0)
        return selection;
    return characterRangeBefore(text, selection.location);
}

} // namespace kit::detail
