#pragma once

#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Reads an XML property list. Only the property-list elements are understood; the prolog, comments,
// processing instructions and the DOCTYPE are skipped. Nesting deeper than `maximumDepth` is refused
// rather than risking the stack.
class PropertyListXmlReader {
public:
    static constexpr int maximumDepth = 512;
    // What a well-formed value whose text cannot be read (a bad number, date or base64) costs.
    enum class UnreadableValue { failsTheDocument, leavesOutItsTopLevelEntry };

    explicit PropertyListXmlReader(std::string_view text,
                                   UnreadableValue unreadable = UnreadableValue::failsTheDocument)
        : text_(text), unreadable_(unreadable)
    {
    }
    Result<PropertyList> read();
    // The entries of a root dictionary that were left out, each as its key and why.
    const std::vector<std::string>& leftOutEntries() const { return leftOut_; }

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
    // A value's text that cannot be read: fails the document, or marks the top-level entry being read.
    std::optional<PropertyList> unreadableValue(std::string message);

    std::string_view text_;
    const UnreadableValue unreadable_;
    size_t position_ = 0;
    std::string error_;
    bool readingTopLevelEntry_ = false;
    std::string entryUnreadable_; // why the top-level entry being read cannot be, once known
    std::vector<std::string> leftOut_;
};

} // namespace kit
