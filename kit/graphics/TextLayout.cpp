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
#include <optional>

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
    std::vector<QString> lines;
    for (const WrappedLine& line : wrappedLines(paragraph, font, maxWidth))
        lines.push_back(trimmedEnd(paragraph.mid(line.start, line.length)));
    return lines;
}

// Laid out whole, a word wider than the line is looked through to its end for every line it is broken into,
// so one long word costs the square of its length. Laying the paragraph out a window at a time bounds that
// look to the window. A line is kept only when it ends well before the window's cut: then nothing the cut
// changed (the last word made shorter, the shaping and break rules of the characters beside the cut) took
// part in placing its break. Each window begins with the last line kept, laid out again, so that the next
// line's first letters are shaped with the ones before them (joined scripts change shape at a word's
// break); both together make every line the one the whole paragraph would give.
constexpr qsizetype windowMargin = 16;
constexpr qsizetype smallestWindow = 64;

struct Window {
    qsizetype from = 0;  // where its layout begins
    qsizetype start = 0; // where the first line to keep starts
    qsizetype end = 0;
};

// Where a window from `start` of about `size` units ends, never between the two halves of a surrogate pair.
qsizetype windowEnd(const QString& paragraph, qsizetype start, qsizetype size)
{
    qsizetype end = std::min(paragraph.size(), start + size);
    if (end < paragraph.size() && paragraph.at(end).isLowSurrogate())
        ++end;
    return end;
}

// Lays out the window and adds its lines from `start` on that end at least `windowMargin` before the cut
// (all of them when the window reaches the paragraph's end). Gives the length of the longest line added (0
// when none was), or nothing when the lines laid out before `start` did not end there.
std::optional<qsizetype> addWindowLines(std::vector<WrappedLine>& lines, const QString& paragraph,
                                        const Window& window, const QFont& font, double maxWidth,
                                        Qt::LayoutDirection direction)
{
    const bool reachesEnd = window.end == paragraph.size();
    QTextLayout layout(paragraph.mid(window.from, window.end - window.from), font);
    QTextOption option = layoutOption(true);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    std::optional<qsizetype> longest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        const qsizetype lineStart = window.from + line.textStart();
        const qsizetype lineEnd = lineStart + line.textLength();
        if (lineStart < window.start) {
            if (lineEnd > window.start) {
                longest.reset();
                break;
            }
            continue;
        }
        if (!reachesEnd && (line.textLength() == 0 || lineEnd > window.end - windowMargin))
            break;
        lines.push_back({lineStart, line.textLength(), line.naturalTextWidth()});
        longest = std::max<qsizetype>(*longest, std::max<qsizetype>(line.textLength(), 1));
    }
    layout.endLayout();
    return longest;
}

} // namespace

std::vector<WrappedLine> wrappedLines(const QString& paragraph, const QFont& font, double maxWidth)
{
    std::vector<WrappedLine> lines;
    Window window;
    qsizetype size = smallestWindow;
    // The paragraph's direction, which a window's own first letters could tell otherwise.
    const Qt::LayoutDirection direction = paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    while (window.start < paragraph.size()) {
        window.end = windowEnd(paragraph, window.start, size);
        const auto longest = addWindowLines(lines, paragraph, window, font, maxWidth, direction);
        if (!longest) {
            window.from = window.start; // the line before broke otherwise: this window goes without its context
            continue;
        }
        if (window.end == paragraph.size())
            break;
        // A window that kept no line was too short for one; else it holds a few lines like those it kept.
        size = *longest == 0 ? size * 2 : std::max(smallestWindow, 4 * *longest + windowMargin);
        if (!lines.empty()) {
            window.from = lines.back().start;
            window.start = lines.back().start + lines.back().length;
        }
    }
    if (lines.empty())
        lines.push_back({});
    return lines;
}

namespace {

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
    // The longest prefix (in graphemes) that fits; prefixes twice as long each time bound it first, so that
    // a long text costs what its shown part costs, not a shaping of the whole text at every step.
    const int count = static_cast<int>(ends.size());
    int low = 0, high = 1;
    while (high < count && fits(high)) {
        low = high;
        high = std::min(count, 2 * high);
    }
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
