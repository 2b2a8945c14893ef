/*
 * Writes property-list values as XML text and forwards reading to `PropertyListXmlReader`.
 * `writeValue` recurses through the value with one tab of indentation per nesting level, and
 * `writeArray` and `writeDictionary` call back into it for each member. Text goes through
 * `escaped` and reals through `realText`, so the reader gets back the same value.
 */
#include "kit/foundation/PropertyListSerialization.h"

#include "kit/foundation/Base64.h"
#include "kit/foundation/PropertyListXmlReader.h"

#include <charconv>
#include <cmath>

namespace kit::PropertyListSerialization {
namespace {

constexpr std::string_view header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                    "<plist version=\"1.0\">\n";

std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Quotes need no escaping because text only ever lands in element content, never in
        // attributes.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            // A carriage return (13) becomes "&#13;" instead of staying raw, as do the other bytes
            // below 0x20 except tab and line feed. Bytes from 0x20 up, including UTF-8 sequences,
            // pass through unchanged.
            if (byte < 0x20 && c != '\t' && c != '\n')
                out += "&#" + std::to_string(byte) + ";";
            else
                out += c;
        }
    }
    return out;
}

std::string realText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    // Without a precision, `to_chars` gives the shortest text that reads back to the same double,
    // so 0.1 is written as "0.1" and not "0.10000000000000001".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void writeLine(std::string& out, int indent, std::string_view line)
{
    out.append(size_t(indent), '\t');
    out += line;
    out += '\n';
}

void writeValue(std::string& out, const PropertyList& value, int indent);

void writeArray(std::string& out, const PropertyList::Array& array, int indent)
{
    // Empty containers are written self-closing, which the reader accepts as empty.
    if (array.empty())
        return writeLine(out, indent, "<array/>");
    writeLine(out, indent, "<array>");
    for (auto& element : array)
        writeValue(out, element, indent + 1);
    writeLine(out, indent, "</array>");
}

void writeDictionary(std::string& out, const PropertyList::Dictionary& dictionary, int indent)
{
    if (dictionary.empty())
        return writeLine(out, indent, "<dict/>");
    writeLine(out, indent, "<dict>");
    // Keys come out in the map's sorted order, so equal dictionaries give identical text.
    for (auto& [key, element] : dictionary) {
        writeLine(out, indent + 1, "<key>" + escaped(key) + "</key>");
        writeValue(out, element, indent + 1);
    }
    writeLine(out, indent, "</dict>");
}

void writeValue(std::string& out, const PropertyList& value, int indent)
{
    switch (value.type()) {
    case PropertyList::Type::string:
        return writeLine(out, indent, "<string>" + escaped(*value.asString()) + "</string>");
    case PropertyList::Type::integer:
        return writeLine(out, indent, "<integer>" + std::to_string(*value.asInteger()) + "</integer>");
    case PropertyList::Type::real:
        return writeLine(out, indent, "<real>" + realText(*value.asReal()) + "</real>");
    case PropertyList::Type::boolean:
        return writeLine(out, indent, *value.asBoolean() ? "<true/>" : "<false/>");
    case PropertyList::Type::data:
        return writeLine(out, indent, "<data>" + base64Encoded(*value.asData()) + "</data>");
    case PropertyList::Type::date:
        return writeLine(out, indent, "<date>" + value.asDate()->iso8601String() + "</date>");
    case PropertyList::Type::array:
        return writeArray(out, *value.asArray(), indent);
    case PropertyList::Type::dictionary:
        return writeDictionary(out, *value.asDictionary(), indent);
    }
}

} // namespace

std::string xmlData(const PropertyList& value)
{
    std::string out(header);
    writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

Result<PropertyList> propertyList(std::string_view xml)
{
    return PropertyListXmlReader(xml).read();
}

Result<EntriesRead> propertyListLeavingOutUnreadableEntries(std::string_view xml)
{
    // In this mode the reader records the entries it leaves out, so `leftOutEntries` must be read
    // after `read` returns.
    PropertyListXmlReader reader(xml, PropertyListXmlReader::UnreadableValue::leavesOutItsTopLevelEntry);
    auto value = reader.read();
    // A structural error still fails the whole document; only unreadable scalar text inside a
    // top-level entry is forgiven.
    if (!value)
        return value.error();
    return EntriesRead{std::move(value).value(), reader.leftOutEntries()};
}

} // namespace kit::PropertyListSerialization
