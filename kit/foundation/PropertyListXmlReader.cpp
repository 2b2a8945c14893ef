/*
 * Parses XML property-list text into `PropertyList` values by recursive descent over the tags that
 * `xml_` yields. `read` drives `readRoot`, and `readValue` dispatches to the array, dictionary and
 * scalar readers, each of which consumes its own closing tag. Errors are recorded on `xml_` and
 * travel up the call chain as an empty optional, and `read` turns them into one error. In
 * leave-out mode, `readDictionary` and `unreadableValue` share `readingTopLevelEntry_` and
 * `entryUnreadable_`, so an unreadable scalar inside a root dictionary entry drops that entry
 * instead of failing the document.
 */
#include "kit/foundation/PropertyListXmlReader.h"

#include "kit/foundation/Base64.h"
#include "kit/foundation/RealNumber.h"
#include "kit/foundation/WholeNumber.h"

namespace kit {
namespace {

// A value's text in a message, cut short when long.
std::string quoted(std::string_view text)
{
    constexpr size_t shown = 64;
    // Text of 100 bytes shows its first 64 followed by an ellipsis; text of 64 bytes or fewer is
    // shown whole.
    return "\"" + std::string(text.substr(0, shown)) + (text.size() > shown ? "…\"" : "\"");
}

} // namespace

Result<PropertyList> PropertyListXmlReader::read()
{
    auto root = readRoot();
    // Anything left after the root, once `skipMarkup` has run, is an error.
    if (root && (xml_.skipMarkup(), !xml_.atEnd()))
        xml_.fail("unexpected content after the property list");
    // A root counts only when no error was recorded along the way, and the message reports the
    // byte position where reading stopped.
    if (!xml_.error().empty() || !root) {
        xml_.fail("no property list");
        return Error{"NSCocoaErrorDomain", 3840,
            "The data couldn’t be read because it isn’t in the correct format. (" + xml_.error() + " at byte "
                + std::to_string(xml_.position()) + ")"};
    }
    return std::move(*root);
}

std::optional<PropertyList> PropertyListXmlReader::readRoot()
{
    if (!xml_.skipMarkup())
        return std::nullopt;
    auto tag = xml_.readTag();
    if (!tag)
        return std::nullopt;
    if (tag->closing) {
        xml_.fail("unexpected closing tag");
        return std::nullopt;
    }
    // A document without a `plist` wrapper is read from its first element as the value itself.
    if (tag->name != "plist")
        return readValue(*tag, 0);
    if (tag->selfClosing) {
        xml_.fail("empty plist element");
        return std::nullopt;
    }
    auto valueTag = xml_.readChildTag("plist");
    if (!valueTag)
        return std::nullopt;
    if (valueTag->closing) {
        xml_.fail("empty plist element");
        return std::nullopt;
    }
    auto value = readValue(*valueTag, 0);
    if (!value || !xml_.skipMarkup() || !xml_.expectClosing("plist"))
        return std::nullopt;
    return value;
}

std::optional<PropertyList> PropertyListXmlReader::readValue(const Tag& open, int depth)
{
    if (depth > maximumDepth) {
        xml_.fail("nested too deeply");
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
        auto tag = xml_.readChildTag("array");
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
        auto keyTag = xml_.readChildTag("dict");
        if (!keyTag)
            return std::nullopt;
        if (keyTag->closing)
            return PropertyList(std::move(dictionary));
        if (keyTag->name != "key") {
            xml_.fail("expected <key> in a dictionary, found <" + keyTag->name + ">");
            return std::nullopt;
        }
        auto key = xml_.readContent(*keyTag);
        if (!key)
            return std::nullopt;
        auto valueTag = xml_.readChildTag("dict");
        if (!valueTag)
            return std::nullopt;
        if (valueTag->closing) {
            xml_.fail("key \"" + *key + "\" without a value");
            return std::nullopt;
        }
        // Only entries of the root dictionary qualify. The root value is read at depth 0, its
        // entries' values at depth 1, and deeper dictionaries never touch the flag. A bad integer
        // nested in an array under a top-level key therefore drops that whole top-level entry.
        const bool topLevel = depth == 0 && unreadable_ == UnreadableValue::leavesOutItsTopLevelEntry;
        if (topLevel)
            readingTopLevelEntry_ = true;
        auto value = readValue(*valueTag, depth + 1);
        if (topLevel)
            readingTopLevelEntry_ = false;
        if (!value)
            return std::nullopt;
        // For example, a top-level key "n" whose integer text is "x" adds "\"n\": bad integer
        // \"x\"" to `leftOut_` and leaves "n" out of the result.
        if (topLevel && !entryUnreadable_.empty()) {
            leftOut_.push_back("\"" + *key + "\": " + entryUnreadable_);
            entryUnreadable_.clear();
            continue;
        }
        // A repeated key keeps the value read last.
        dictionary.insert_or_assign(std::move(*key), std::move(*value));
    }
}

std::optional<PropertyList> PropertyListXmlReader::readScalar(const Tag& open)
{
    const std::string& name = open.name;
    if (name == "true" || name == "false") {
        // Both the self-closing form and an opening tag followed only by spaces and its closing
        // tag are accepted.
        if (!open.selfClosing && !(xml_.skipSpace(), xml_.expectClosing(name)))
            return std::nullopt;
        return PropertyList(name == "true");
    }
    if (name != "string" && name != "integer" && name != "real" && name != "date" && name != "data") {
        xml_.fail("unknown element <" + name + ">");
        return std::nullopt;
    }
    auto content = xml_.readContent(open);
    if (!content)
        return std::nullopt;
    // String content is kept exactly as read, while the numbers and dates below are trimmed of
    // surrounding space first.
    if (name == "string")
        return PropertyList(std::move(*content));
    if (name == "integer") {
        if (auto value = wholeNumber(XmlScanner::trimmed(*content)))
            return PropertyList(static_cast<long long>(*value));
        return unreadableValue("bad integer " + quoted(*content));
    }
    if (name == "real") {
        if (auto value = realNumber(XmlScanner::trimmed(*content)))
            return PropertyList(*value);
        return unreadableValue("bad real " + quoted(*content));
    }
    if (name == "date") {
        if (auto value = Date::fromISO8601(XmlScanner::trimmed(*content)))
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
    // Outside a top-level entry, or when entries are not being left out, an unreadable value fails
    // the document like any other error.
    if (!readingTopLevelEntry_) {
        xml_.fail(std::move(message));
        return std::nullopt;
    }
    // Only the first unreadable value in an entry is kept as its reason.
    if (entryUnreadable_.empty())
        entryUnreadable_ = std::move(message);
    return PropertyList(false);
}

} // namespace kit
