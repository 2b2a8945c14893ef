#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A range of a string counted in UTF-16 code units, as the platform's text ranges are (an emoji is two
// units, a letter with a combining accent two).
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The length of UTF-8 text in UTF-16 code units.
std::size_t utf16Length(std::string_view text);
// The text with the range replaced; none when the range does not lie inside the text or would split a
// character's surrogate pair.
std::optional<std::string> replacingCharacters(std::string_view text, TextRange range, std::string_view replacement);
// The part of the text in the range (clamped to the text).
std::string substring(std::string_view text, TextRange range);

// User-perceived characters (grapheme clusters): "e" with a combining accent, a flag, an emoji with a
// skin-tone modifier each count one.
std::size_t characterCount(std::string_view text);
std::vector<std::string> characters(std::string_view text);
// The first `count` user-perceived characters.
std::string prefixCharacters(std::string_view text, std::size_t count);
// The range of the user-perceived character that ends at `utf16Offset` (what backspace deletes there).
TextRange characterRangeBefore(std::string_view text, std::size_t utf16Offset);
// The offset of the character boundary nearest to `utf16Offset` at or before it.
std::size_t characterBoundaryAtOrBefore(std::string_view text, std::size_t utf16Offset);

} // namespace kit
