#pragma once

#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Reads an XML property list. Only the property-list elements are understood; the prolog, comments,
// processing instructions and the DOCTYPE are skipped. Nesting deeper than `maximumDepth` is refused
// rather than risking the stack.
class PropertyListXmlReader {
public:
    static constexpr int maximumDepth = 512;

    explicit PropertyListXmlReader(std::string_view text) : text_(text) {}
    Result<PropertyList> read();

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    std::optional<PropertyList> readRoot();
    std::optional<PropertyList> readValue(const Tag& open, int depth);
    std::optional<PropertyList> readArray(const Tag& open, int depth);
    std::optional<PropertyList> readDictionary(const Tag& open, int depth);
    std::optional<PropertyList> readScalar(const Tag& open);
    std::optional<std::string> readContent(const Tag& open);
    std::optional<Tag> readTag();
    std::optional<Tag> readChildTag(const std::string& parent);
    bool readAttributes(Tag& tag);
    bool readEntity(std::string& out);
    bool expectClosing(const std::string& name);
    bool skipMarkup();
    bool skipPast(std::string_view terminator);
    bool skipDoctype();
    void skipSpace();

    bool atEnd() const { return position_ >= text_.size(); }
    bool lookingAt(std::string_view prefix) const { return text_.substr(position_).starts_with(prefix); }
    bool fail(std::string message);

    std::string_view text_;
    size_t position_ = 0;
    std::string error_;
};

} // namespace kit
