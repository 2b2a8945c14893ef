#include "kit/foundation/PropertyListXmlReader.h"

#include "kit/foundation/Base64.h"

#include <charconv>
#include <limits>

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

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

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

// A value's text in a message, cut short when long.
std::string quoted(std::string_view text)
{
    constexpr size_t shown = 64;
    return "\"" + std::string(text.substr(0, shown)) + (text.size() > shown ? "…\"" : "\"");
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    text = trimmed(text);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseReal(std::string_view text)
{
    text = trimmed(text);
    if (text == "nan" || text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "+infinity" || text == "infinity" || text == "inf" || text == "+inf")
        return std::numeric_limits<double>::infinity();
    if (text == "-infinity" || text == "-inf")
        return -std::numeric_limits<double>::infinity();
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

Result<PropertyList> PropertyListXmlReader::read()
{
    if (lookingAt("\xEF\xBB\xBF"))
        position_ += 3;
    auto root = readRoot();
    if (root && (skipMarkup(), !atEnd()))
        fail("unexpected content after the property list");
    if (!error_.empty() || !root) {
        if (error_.empty())
            error_ = "no property list";
        return Error{"NSCocoaErrorDomain", 3840,
            "The data couldn’t be read because it isn’t in the correct format. (" + error_ + " at byte "
                + std::to_string(position_) + ")"};
    }
    return std::move(*root);
}

std::optional<PropertyList> PropertyListXmlReader::readRoot()
{
    if (!skipMarkup())
        return std::nullopt;
    auto tag = readTag();
    if (!tag)
        return std::nullopt;
    if (tag->closing) {
        fail("unexpected closing tag");
        return std::nullopt;
    }
    if (tag->name != "plist")
        return readValue(*tag, 0);
    if (tag->selfClosing) {
        fail("empty plist element");
        return std::nullopt;
    }
    auto valueTag = readChildTag("plist");
    if (!valueTag)
        return std::nullopt;
    if (valueTag->closing) {
        fail("empty plist element");
        return std::nullopt;
    }
    auto value = readValue(*valueTag, 0);
    if (!value || !skipMarkup() || !expectClosing("plist"))
        return std::nullopt;
    return value;
}

std::optional<PropertyList> PropertyListXmlReader::readValue(const Tag& open, int depth)
{
    if (depth > maximumDepth) {
        fail("nested too deeply");
        return std::nullopt;
    }
    if (open.name == "array")
        return readArray(open, depth);
    if (open.name == "dict")
        return readDictionary(open, depth);
    return readScalar(open);
}

std::optional<PropertyList> PropertyListXmlReader::readArray(const Tag& open, int depth)
{
    PropertyList::Array array;
    if (open.selfClosing)
        return PropertyList(std::move(array));
    for (;;) {
        auto tag = readChildTag("array");
        if (!tag)
            return std::nullopt;
        if (tag->closing)
            return PropertyList(std::move(array));
        auto element = readValue(*tag, depth + 1);
        if (!element)
            return std::nullopt;
        array.push_back(std::move(*element));
    }
}

std::optional<PropertyList> PropertyListXmlReader::readDictionary(const Tag& open, int depth)
{
    PropertyList::Dictionary dictionary;
    if (open.selfClosing)
        return PropertyList(std::move(dictionary));
    for (;;) {
        auto keyTag = readChildTag("dict");
        if (!keyTag)
            return std::nullopt;
        if (keyTag->closing)
            return PropertyList(std::move(dictionary));
        if (keyTag->name != "key") {
            fail("expected <key> in a dictionary, found <" + keyTag->name + ">");
            return std::nullopt;
        }
        auto key = readContent(*keyTag);
        if (!key)
            return std::nullopt;
        auto valueTag = readChildTag("dict");
        if (!valueTag)
            return std::nullopt;
        if (valueTag->closing) {
            fail("key \"" + *key + "\" without a value");
            return std::nullopt;
        }
        const bool topLevel = depth == 0 && unreadable_ == UnreadableValue::leavesOutItsTopLevelEntry;
        if (topLevel)
            readingTopLevelEntry_ = true;
        auto value = readValue(*valueTag, depth + 1);
        if (topLevel)
            readingTopLevelEntry_ = false;
        if (!value)
            return std::nullopt;
        if (topLevel && !entryUnreadable_.empty()) {
            leftOut_.push_back("\"" + *key + "\": " + entryUnreadable_);
            entryUnreadable_.clear();
            continue;
        }
        dictionary.insert_or_assign(std::move(*key), std::move(*value));
    }
}

std::optional<PropertyList> PropertyListXmlReader::readScalar(const Tag& open)
{
    const std::string& name = open.name;
    if (name == "true" || name == "false") {
        if (!open.selfClosing && !(skipSpace(), expectClosing(name)))
            return std::nullopt;
        return PropertyList(name == "true");
    }
    if (name != "string" && name != "integer" && name != "real" && name != "date" && name != "data") {
        fail("unknown element <" + name + ">");
        return std::nullopt;
    }
    auto content = readContent(open);
    if (!content)
        return std::nullopt;
    if (name == "string")
        return PropertyList(std::move(*content));
    if (name == "integer") {
        if (auto value = parseInteger(*content))
            return PropertyList(static_cast<long long>(*value));
        return unreadableValue("bad integer " + quoted(*content));
    }
    if (name == "real") {
        if (auto value = parseReal(*content))
            return PropertyList(*value);
        return unreadableValue("bad real " + quoted(*content));
    }
    if (name == "date") {
        if (auto value = Date::fromISO8601(trimmed(*content)))
            return PropertyList(*value);
        return unreadableValue("bad date " + quoted(*content));
    }
    if (auto value = base64Decoded(*content))
        return PropertyList(std::move(*value));
    return unreadableValue("bad base64 data");
}

// The rest of the document is well formed, so reading goes on past a top-level entry's value: a stand-in
// takes its place until the entry is left out.
std::optional<PropertyList> PropertyListXmlReader::unreadableValue(std::string message)
{
    if (!readingTopLevelEntry_) {
        fail(std::move(message));
        return std::nullopt;
    }
    if (entryUnreadable_.empty())
        entryUnreadable_ = std::move(message);
    return PropertyList(false);
}

// The character content of a leaf element up to its closing tag, with entities, CDATA and comments
// resolved and line ends normalised as XML does.
std::optional<std::string> PropertyListXmlReader::readContent(const Tag& open)
{
    std::string out;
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

bool PropertyListXmlReader::readEntity(std::string& out)
{
    const size_t semicolon = text_.find(';', position_);
    if (semicolon == std::string_view::npos || semicolon - position_ > 12)
        return fail("unterminated entity");
    const std::string_view name = text_.substr(position_ + 1, semicolon - position_ - 1);
    position_ = semicolon + 1;
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.starts_with('#')) {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF
            || (code >= 0xD800 && code <= 0xDFFF))
            return fail("bad character reference");
        appendUtf8(out, char32_t(code));
    } else {
        return fail("unknown entity &" + std::string(name) + ";");
    }
    return true;
}

// The next element tag inside `parent`, skipping whitespace and comments; a closing tag must close
// `parent`.
std::optional<PropertyListXmlReader::Tag> PropertyListXmlReader::readChildTag(const std::string& parent)
{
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
    if (tag && tag->closing && tag->name != parent) {
        fail("</" + tag->name + "> does not close <" + parent + ">");
        return std::nullopt;
    }
    return tag;
}

std::optional<PropertyListXmlReader::Tag> PropertyListXmlReader::readTag()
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

// Attributes are read past and ignored (the plist element's version is the only one written).
bool PropertyListXmlReader::readAttributes(Tag& tag)
{
    for (;;) {
        skipSpace();
        if (atEnd())
            return fail("unexpected end of document in a tag");
        if (lookingAt("/>") && !tag.closing) {
            tag.selfClosing = true;
            position_ += 2;
            return true;
        }
        if (text_[position_] == '>') {
            ++position_;
            return true;
        }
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
        const size_t end = text_.find(quote, position_);
        if (end == std::string_view::npos)
            return fail("unterminated attribute");
        position_ = end + 1;
    }
}

bool PropertyListXmlReader::expectClosing(const std::string& name)
{
    auto tag = readTag();
    if (!tag)
        return false;
    if (!tag->closing || tag->name != name)
        return fail("expected </" + name + ">");
    return true;
}

// Skips whitespace, comments, processing instructions and the DOCTYPE.
bool PropertyListXmlReader::skipMarkup()
{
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

bool PropertyListXmlReader::skipPast(std::string_view terminator)
{
    const size_t end = text_.find(terminator, position_);
    if (end == std::string_view::npos) {
        position_ = text_.size();
        return fail("unexpected end of document");
    }
    position_ = end + terminator.size();
    return true;
}

bool PropertyListXmlReader::skipDoctype()
{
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

void PropertyListXmlReader::skipSpace()
{
    while (!atEnd() && isSpace(text_[position_]))
        ++position_;
}

bool PropertyListXmlReader::fail(std::string message)
{
    if (error_.empty())
        error_ = std::move(message);
    return false;
}

} // namespace kit
