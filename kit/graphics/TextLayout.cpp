#include "kit/graphics/TextLayout.h"

#include "kit/graphics/QtConversions.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <list>
#include <memory>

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

// The lines of a text as drawn in one width, each shaped once, with the width it measures.
struct PreparedText {
    std::vector<std::unique_ptr<QTextLayout>> lines;
    std::vector<double> widths;
};

std::unique_ptr<QTextLayout> preparedLine(const QString& text, const QFont& font, double& width)
{
    auto layout = singleLineLayout(text, font);
    width = layout->lineCount() > 0 && !text.isEmpty() ? layout->lineAt(0).naturalTextWidth() : 0;
    return layout;
}

// The texts a thread drew last: a window draws the same titles and labels frame after frame, and shaping
// them costs more than drawing their glyphs.
class PreparedTextCache {
public:
    static PreparedTextCache& forThisThread()
    {
        thread_local PreparedTextCache cache;
        return cache;
    }

    PreparedTextCache()
    {
        // Laid-out text holds fonts, which must not outlive the application: the main thread's go with it.
        auto* application = QCoreApplication::instance();
        if (application && application->thread() == QThread::currentThread())
            qAddPostRoutine([] { forThisThread().entries_.clear(); });
    }

    const PreparedText& prepared(const QString& text, const TextStyle& style, double maxWidth)
    {
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return entry.maxWidth == maxWidth && entry.numberOfLines == style.numberOfLines &&
                   entry.mode == style.lineBreakMode && entry.font == style.font && entry.text == text;
        });
        if (found != entries_.end()) {
            entries_.splice(entries_.begin(), entries_, found);
            return entries_.front().prepared;
        }
        Entry entry{text, style.font, maxWidth, style.numberOfLines, style.lineBreakMode, {}};
        QFont font = style.font.qfont();
        for (const QString& line : layoutLines(text, style.font, maxWidth, style.numberOfLines, style.lineBreakMode)) {
            double width = 0;
            entry.prepared.lines.push_back(preparedLine(line, font, width));
            entry.prepared.widths.push_back(width);
        }
        entries_.push_front(std::move(entry));
        if (entries_.size() > capacity)
            entries_.pop_back();
        return entries_.front().prepared;
    }

private:
    static constexpr size_t capacity = 64;
    struct Entry {
        QString text;
        Font font;
        double maxWidth;
        int numberOfLines;
        LineBreakMode mode;
        PreparedText prepared;
    };
    std::list<Entry> entries_; // the most recently drawn first
};

} // namespace

std::unique_ptr<QTextLayout> singleLineLayout(const QString& text, const QFont& font)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setTextOption(layoutOption(false));
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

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
    double width = 0;
    if (!text.isEmpty())
        preparedLine(text, font.qfont(), width);
    return width;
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
    const PreparedText& prepared = PreparedTextCache::forThisThread().prepared(toQString(text), style, rect.width());
    size_t count = prepared.lines.size();
    double lineHeight = style.font.lineHeight();
    double top = rect.y() + (rect.height() - lineHeight * static_cast<double>(count)) / 2;
    painter.save();
    painter.setPen(toQt(style.color.resolved(interfaceStyle)));
    for (size_t i = 0; i < count; ++i) {
        double x = alignedLineX(rect, prepared.widths[i], style.alignment);
        prepared.lines[i]->draw(&painter, QPointF(x, top + lineHeight * static_cast<double>(i)));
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
