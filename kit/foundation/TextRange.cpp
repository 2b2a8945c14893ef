/*
 * Converts UTF-8 text to a QString so that offsets and lengths count UTF-16 code units, and
 * converts every result back to UTF-8. The character functions all rest on one list of grapheme
 * boundaries from QTextBoundaryFinder. That list always starts at 0 and ends at the text's length,
 * so N characters give N + 1 entries. The range functions check or clamp against the UTF-16 length
 * before they change or slice the QString.
 */
#include "kit/foundation/TextRange.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kit {

namespace {

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string toStd(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// True only when the offset falls between a high and a low surrogate; offset 0 and the text's
// length never split a pair.
bool splitsPair(const QString& text, std::size_t offset)
{
    auto at = static_cast<qsizetype>(offset);
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate();
}

std::vector<qsizetype> boundaries(const QString& text)
{
    // Seeded with 0 so that each pair of neighbouring entries bounds one character. Empty text
    // yields just {0}, which is a count of zero. The end is appended only when the finder did not
    // report it, so it never appears twice.
    std::vector<qsizetype> found{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        found.push_back(finder.position());
    if (found.back() != text.size())
        found.push_back(text.size());
    return found;
}

} // namespace

std::size_t utf16Length(std::string_view text) { return static_cast<std::size_t>(toQString(text).size()); }

std::optional<std::string> replacingCharacters(std::string_view text, TextRange range, std::string_view replacement)
{
    QString q = toQString(text);
    auto size = static_cast<std::size_t>(q.size());
    // Written as length > size - location so that location + length cannot wrap around; end() is
    // called only after this check. For "a😀" (3 units), the range {1, 1} passes here but is
    // refused next, because it cuts the emoji's surrogate pair.
    if (range.location > size || range.length > size - range.location)
        return std::nullopt;
    if (splitsPair(q, range.location) || splitsPair(q, range.end()))
        return std::nullopt;
    q.replace(static_cast<qsizetype>(range.location), static_cast<qsizetype>(range.length), toQString(replacement));
    return toStd(q);
}

std::string substring(std::string_view text, TextRange range)
{
    QString q = toQString(text);
    auto size = static_cast<std::size_t>(q.size());
    std::size_t start = std::min(range.location, size);
    std::size_t length = std::min(range.length, size - start);
    return toStd(q.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(length)));
}

std::size_t characterCount(std::string_view text) { return boundaries(toQString(text)).size() - 1; }

std::vector<std::string> characters(std::string_view text)
{
    QString q = toQString(text);
    auto ends = boundaries(q);
    std::vector<std::string> result;
    for (std::size_t i = 1; i < ends.size(); ++i)
        result.push_back(toStd(q.mid(ends[i - 1], ends[i] - ends[i - 1])));
    return result;
}

std::string prefixCharacters(std::string_view text, std::size_t count)
{
    QString q = toQString(text);
    auto ends = boundaries(q);
    // For "ab" the boundaries are {0, 1, 2}, so count 1 gives "a". A count of 2 or more asks for
    // every character, and the text comes back as given, without a round trip through QString.
    if (count + 1 >= ends.size())
        return std::string(text);
    return toStd(q.left(ends[count]));
}

TextRange characterRangeBefore(std::string_view text, std::size_t utf16Offset)
{
    auto offset = static_cast<qsizetype>(std::min(utf16Offset, utf16Length(text)));
    qsizetype start = 0;
    // Keeps the last boundary strictly below the offset. For "a😀" at offset 3, the boundaries {0,
    // 1, 3} give the range {1, 2}. Offset 0 gives {0, 0}.
    for (qsizetype boundary : boundaries(toQString(text))) {
        if (boundary < offset)
            start = boundary;
    }
    return {static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)};
}

std::size_t characterBoundaryAtOrBefore(std::string_view text, std::size_t utf16Offset)
{
    // Offsets past the end are not clamped, but no boundary exceeds the text's length, so they
    // yield that length.
    auto ends = boundaries(toQString(text));
    qsizetype best = 0;
    for (qsizetype end : ends) {
        if (end <= static_cast<qsizetype>(utf16Offset))
            best = end;
    }
    return static_cast<std::size_t>(best);
}

} // namespace kit
