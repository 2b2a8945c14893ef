/*
 * Edits UTF-8 text by converting it to a QString, so every offset here is a UTF-16 code-unit index
 * into the whole text. `editLines` splits the text at newlines, wraps each paragraph with the
 * graphics helpers, and records each line's start, length, width and its own UTF-8 copy.
 * `caretOffset` and `offsetAt` then lay out that single line to map between offsets and x
 * positions within it. The caret-movement functions work on the whole text, moving by grapheme,
 * word run or newline. `deletionRange` builds on `movedOffset`.
 */
#include "kit/ui/TextEditing.h"

#include "kit/graphics/TextLayout.h"

#include <QFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace kit::detail {

namespace {

std::string utf8(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // The byte count is passed explicitly, so embedded NUL characters survive the conversion.
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

void addParagraph(std::vector<EditLine>& lines, const QString& paragraph, std::size_t start, const Font& font,
                  double maxWidth)
{
    // With no width to wrap to, or an empty paragraph, one line is still pushed. A blank paragraph
    // between two newlines therefore has a line to hold the caret.
    if (maxWidth <= 0 || paragraph.isEmpty()) {
        lines.push_back({start, static_cast<std::size_t>(paragraph.size()), singleLineWidth(paragraph, font),
                         utf8(paragraph)});
        return;
    }
    for (const WrappedLine& line : wrappedLines(paragraph, font.qfont(), maxWidth)) {
        QString part = paragraph.mid(line.start, line.length);
        // Wrapped line starts are relative to the paragraph, so the paragraph's offset in the
        // whole text is added.
        lines.push_back({start + static_cast<std::size_t>(line.start), static_cast<std::size_t>(part.size()), line.width,
                         utf8(part)});
    }
}

// Combining marks count as word characters, so an accent stays with its letter.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark(); }

qsizetype graphemeBoundary(const QString& text, qsizetype offset, bool forward)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    // The boundary finder returns −1 when no boundary lies in that direction, and this is clamped
    // to the text's ends.
    return next < 0 ? (forward ? text.size() : 0) : next;
}

// Spaces and punctuation are skipped first, then the word itself, as desktop fields move by words.
qsizetype wordBoundary(const QString& text, qsizetype offset, bool forward)
{
    // Worked example: in "foo, bar" a forward move from 3 skips ", " to reach 5, then "bar" to
    // reach 8.
    if (forward) {
        while (offset < text.size() && !isWordCharacter(text[offset]))
            ++offset;
        while (offset < text.size() && isWordCharacter(text[offset]))
            ++offset;
    } else {
        while (offset > 0 && !isWordCharacter(text[offset - 1]))
            --offset;
        while (offset > 0 && isWordCharacter(text[offset - 1]))
            --offset;
    }
    return offset;
}

} // namespace

std::vector<EditLine> editLines(const std::string& text, const Font& font, double maxWidth)
{
    std::vector<EditLine> lines;
    QString all = toQString(text);
    std::size_t start = 0;
    for (const QString& paragraph : all.split(QLatin1Char('\n'))) {
        addParagraph(lines, paragraph, start, font, maxWidth);
        // The +1 steps over the newline that the split removed. In "ab\ncd" the paragraphs start
        // at 0 and 3; a trailing "\n" adds an empty last line.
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
    // The offset is taken relative to the line's start and is clamped to the line's length.
    return layout->lineAt(0).cursorToX(
        static_cast<int>(std::min<std::size_t>(offset, static_cast<std::size_t>(text.size()))));
}

std::size_t offsetAt(const EditLine& line, const Font& font, double x)
{
    auto layout = singleLineLayout(toQString(line.text), font.qfont());
    if (layout->lineCount() == 0)
        return 0;
    // A negative cursor position from the layout is clamped to 0. The result is relative to the
    // line's start.
    return static_cast<std::size_t>(std::max(0, layout->lineAt(0).xToCursor(x)));
}

std::size_t movedOffset(const std::string& text, std::size_t offset, TextMovement movement)
{
    QString all = toQString(text);
    // Offsets past the end are treated as the end.
    qsizetype at = std::min<qsizetype>(static_cast<qsizetype>(offset), all.size());
    qsizetype moved = at;
    switch (movement) {
    case TextMovement::characterBackward: moved = at == 0 ? 0 : graphemeBoundary(all, at, false); break;
    case TextMovement::characterForward: moved = at == all.size() ? at : graphemeBoundary(all, at, true); break;
    case TextMovement::wordBackward: moved = wordBoundary(all, at, false); break;
    case TextMovement::wordForward: moved = wordBoundary(all, at, true); break;
    // The search starts one before the caret, so a caret right after a newline stays put. In
    // "ab\ncd" a caret at 5 goes to 3; with no newline, −1 + 1 gives 0.
    case TextMovement::lineStart: moved = at == 0 ? 0 : all.lastIndexOf(QLatin1Char('\n'), at - 1) + 1; break;
    case TextMovement::lineEnd: {
        // The search starts at the caret itself, so a caret already on a newline does not move.
        qsizetype newline = all.indexOf(QLatin1Char('\n'), at);
        moved = newline < 0 ? all.size() : newline;
        break;
    }
    }
    return static_cast<std::size_t>(moved);
}

TextRange deletionRange(const std::string& text, TextRange selection, TextMovement movement)
{
    if (selection.length > 0)
        return selection;
    std::size_t reached = movedOffset(text, selection.location, movement);
    std::size_t start = std::min(reached, selection.location);
    // The caret and the point it reaches are ordered, so backward and forward movements both give
    // a non-negative length.
    return {start, std::max(reached, selection.location) - start};
}

TextRange wordRangeAt(const std::string& text, std::size_t offset)
{
    QString all = toQString(text);
    if (all.isEmpty())
        return {};
    // An offset at or past the end is clamped to the last character.
    qsizetype at = std::min<qsizetype>(static_cast<qsizetype>(offset), all.size() - 1);
    // At the end of a word (a click just after it) the word is the one before.
    if (at > 0 && !isWordCharacter(all[at]) && isWordCharacter(all[at - 1]))
        --at;
    bool word = isWordCharacter(all[at]);
    // A newline ends the run on both sides, so the range never crosses a paragraph break. In "ab
    // cd" at 2 the check moves back onto 'b' and yields {0, 2}.
    auto same = [&](qsizetype i) { return all[i] != QLatin1Char('\n') && isWordCharacter(all[i]) == word; };
    qsizetype start = at, end = at + 1;
    while (start > 0 && same(start - 1))
        --start;
    while (end < all.size() && same(end))
        ++end;
    return {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
}

} // namespace kit::detail
