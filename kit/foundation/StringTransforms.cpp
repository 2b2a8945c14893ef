#include "kit/foundation/StringTransforms.h"

#include <QString>

namespace kit {

namespace {

QString toQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool isWhitespaceOrNewline(char32_t c)
{
    // QChar::isSpace covers the separators and the ASCII controls; the line and paragraph separators and
    // the next-line control are line breaks too.
    return QChar::isSpace(c) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

std::string lowercased(std::string_view text) { return toQt(text).toLower().toStdString(); }

std::string trimmingWhitespaceAndNewlines(std::string_view text)
{
    std::u32string wide = toQt(text).toStdU32String();
    size_t first = 0, last = wide.size();
    while (first < last && isWhitespaceOrNewline(wide[first]))
        ++first;
    while (last > first && isWhitespaceOrNewline(wide[last - 1]))
        --last;
    return QString::fromStdU32String(wide.substr(first, last - first)).toStdString();
}

} // namespace kit
