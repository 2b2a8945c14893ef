/*
 * A pull scanner over XML text held as a string_view. The caller walks elements with readTag and
 * readChildTag, takes a leaf's text with readContent and checks the end with expectClosing.
 * Meanwhile position_ moves forward through the text, and fail keeps only the first error message.
 * Attributes, comments, processing instructions and the DOCTYPE are consumed without being
 * reported. The viewed text must outlive the scanner.
 */
#include "kit/foundation/XmlScanner.h"

#include <charconv>
#include <cstdint>

namespace kit {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.' || c == ':';
}

// Encodes one code point as UTF-8 in one to four bytes. For example, U+00E9 is below 0x800 and
// gives 0xC3 0xA9. The only caller passes at most 0x10FFFF and no surrogates.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

XmlScanner::XmlScanner(std::string_view text) : text_(text)
{
    // Only the UTF-8 byte-order mark is recognised.
    if (lookingAt("\xEF\xBB\xBF"))
        position_ += 3;
}

std::string_view XmlScanner::trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::string> XmlScanner::readContent(const Tag& open)
{
    std::string out;
    // A self-closing tag has no content and no closing tag, so nothing more is read.
    if (open.selfClosing)
        return out;
    while (!atEnd()) {
        const char c = text_[position_];
        if (c == '<') {
            if (lookingAt("</"))
                return expectClosing(open.name) ? std::optional(std::move(out)) : std::nullopt;
            if (lookingAt("<![CDATA[")) {
                const size_t start = position_ + 9;
                if (!skipPast("]]>"))
                    return std::nullopt;
                // After skipPast the position is just past "]]>", so the CDATA body runs from
                // start to three bytes before it. Its text, ampersands included, is taken as it
                // stands.
                out.append(text_.substr(start, position_ - 3 - start));
            } else if (lookingAt("<!--")) {
                if (!skipPast("-->"))
                    return std::nullopt;
            } else {
                fail("unexpected element inside <" + open.name + ">");
                return std::nullopt;
            }
        } else if (c == '&') {
            if (!readEntity(out))
                return std::nullopt;
        } else if (c == '\r') {
            // A lone CR and a CR LF pair both become a single LF.
            out += '\n';
            ++position_;
            if (lookingAt("\n"))
                ++position_;
        } else {
            out += c;
            ++position_;
        }
    }
    fail("unexpected end of document inside <" + open.name + ">");
    return std::nullopt;
}

bool XmlScanner::readEntity(std::string& out)
{
    const size_t semicolon = text_.find(';', position_);
    // The semicolon must lie within 12 bytes of the ampersand, so a stray '&' fails here instead
    // of reaching a distant ';'.
    if (semicolon == std::string_view::npos || semicolon - position_ > 12)
        return fail("unterminated entity");
    const std::string_view name = text_.substr(position_ + 1, semicolon - position_ - 1);
    // The position passes the ';' before the name is checked, so after a failure it already sits
    // past the entity.
    position_ = semicolon + 1;
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.starts_with('#')) {
        // &#233; is read as decimal 233 and &#xE9; as hexadecimal E9, and both append U+00E9.
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // Refused are empty digits, trailing characters, values from_chars cannot hold, values
        // above U+10FFFF and surrogate code points.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF
            || (code >= 0xD800 && code <= 0xDFFF))
            return fail("bad character reference");
        appendUtf8(out, char32_t(code));
    } else {
        return fail("unknown entity &" + std::string(name) + ";");
    }
    return true;
}

std::optional<XmlScanner::Tag> XmlScanner::readChildTag(const std::string& parent)
{
    // White space, comments, processing instructions and DOCTYPEs come off first. Any other text
    // before the next '<' fails.
    if (!skipMarkup())
        return std::nullopt;
    if (atEnd()) {
        fail("unexpected end of document inside <" + parent + ">");
        return std::nullopt;
    }
    if (text_[position_] != '<') {
        fail("unexpected text inside <" + parent + ">");
        return std::nullopt;
    }
    auto tag = readTag();
    // Both a child's opening tag and the parent's own closing tag are returned, and the caller
    // tells them apart by `closing`.
    if (tag && tag->closing && tag->name != parent) {
        fail("</" + tag->name + "> does not close <" + parent + ">");
        return std::nullopt;
    }
    return tag;
}

std::optional<XmlScanner::Tag> XmlScanner::readTag()
{
    if (atEnd() || text_[position_] != '<') {
        fail(atEnd() ? "unexpected end of document" : "expected an element");
        return std::nullopt;
    }
    ++position_;
    Tag tag;
    if (lookingAt("/")) {
        tag.closing = true;
        ++position_;
    }
    // The name is the longest run of name characters, so a '<' not followed by one fails.
    while (!atEnd() && isNameCharacter(text_[position_]))
        tag.name += text_[position_++];
    if (tag.name.empty()) {
        fail("bad element name");
        return std::nullopt;
    }
    if (!readAttributes(tag))
        return std::nullopt;
    return tag;
}

// Attributes are read past: no element here needs one.
bool XmlScanner::readAttributes(Tag& tag)
{
    for (;;) {
        skipSpace();
        if (atEnd())
            return fail("unexpected end of document in a tag");
        // "/>" marks only an opening tag as self-closing. In a closing tag it fails below as a bad
        // tag.
        if (lookingAt("/>") && !tag.closing) {
            tag.selfClosing = true;
            position_ += 2;
            return true;
        }
        if (text_[position_] == '>') {
            ++position_;
            return true;
        }
        // A closing tag takes no attributes, so anything but '>' after its name fails.
        if (tag.closing || !isNameCharacter(text_[position_]))
            return fail("bad tag <" + tag.name + ">");
        while (!atEnd() && isNameCharacter(text_[position_]))
            ++position_;
        skipSpace();
        if (!lookingAt("="))
            return fail("bad attribute in <" + tag.name + ">");
        ++position_;
        skipSpace();
        if (atEnd() || (text_[position_] != '"' && text_[position_] != '\''))
            return fail("bad attribute in <" + tag.name + ">");
        const char quote = text_[position_++];
        // The value runs to the next quote of the same kind, and its contents are not checked.
        const size_t end = text_.find(quote, position_);
        if (end == std::string_view::npos)
            return fail("unterminated attribute");
        position_ = end + 1;
    }
}

bool XmlScanner::expectClosing(const std::string& name)
{
    auto tag = readTag();
    if (!tag)
        return false;
    // A self-closing or opening tag here fails just as a closing tag with the wrong name does.
    if (!tag->closing || tag->name != name)
        return fail("expected </" + name + ">");
    return true;
}

bool XmlScanner::skipMarkup()
{
    // Loops until none of the three kinds of markup opens at the position, so runs of them in any
    // order are passed over.
    for (;;) {
        skipSpace();
        if (lookingAt("<?")) {
            if (!skipPast("?>"))
                return false;
        } else if (lookingAt("<!--")) {
            if (!skipPast("-->"))
                return false;
        } else if (lookingAt("<!DOCTYPE")) {
            if (!skipDoctype())
                return false;
        } else {
            return true;
        }
    }
}

bool XmlScanner::skipPast(std::string_view terminator)
{
    const size_t end = text_.find(terminator, position_);
    if (end == std::string_view::npos) {
        // Moving to the end makes atEnd hold after this failure.
        position_ = text_.size();
        return fail("unexpected end of document");
    }
    position_ = end + terminator.size();
    return true;
}

bool XmlScanner::skipDoctype()
{
    // Brackets count an internal subset and quoted text is passed over, so a '>' inside either
    // does not end the DOCTYPE. In <!DOCTYPE a [<!ENTITY b ">">]>, only the last '>' ends it.
    int brackets = 0;
    char quote = 0;
    for (; !atEnd(); ++position_) {
        const char c = text_[position_];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            ++position_;
            return true;
        }
    }
    return fail("unterminated DOCTYPE");
}

void XmlScanner::skipSpace()
{
    while (!atEnd() && isSpace(text_[position_]))
        ++position_;
}

bool XmlScanner::fail(std::string message)
{
    // Later failures leave the first message in place.
    if (error_.empty())
        error_ = std::move(message);
    return false;
}

} // namespace kit
