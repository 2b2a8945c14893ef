#pragma once

#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/XmlScanner.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Reads an XML property list: the property-list rules over the scanner's tags and text. Only the
// property-list elements are understood; the prolog, comments, processing instructions and the DOCTYPE
// are skipped. Nesting deeper than `maximumDepth` is refused rather than risking the stack.
class PropertyListXmlReader {
public:
    static constexpr int maximumDepth = 512;
    // What a well-formed value whose text cannot be read (a bad number, date or base64) costs.
    enum class UnreadableValue { failsTheDocument, leavesOutItsTopLevelEntry };

    explicit PropertyListXmlReader(std::string_view text,
                                   UnreadableValue unreadable = UnreadableValue::failsTheDocument)
        : xml_(text), unreadable_(unreadable)
    {
    }
    Result<PropertyList> read();
    // The entries of a root dictionary that were left out, each as its key and why.
    const std::vector<std::string>& leftOutEntries() const { return leftOut_; }

private:
    using Tag = XmlScanner::Tag;

    std::optional<PropertyList> readRoot();
    std::optional<PropertyList> readValue(const Tag& open, int depth);
    std::optional<PropertyList> readArray(const Tag& open, int depth);
    std::optional<PropertyList> readDictionary(const Tag& open, int depth);
    std::optional<PropertyList> readScalar(const Tag& open);
    // A value's text that cannot be read: fails the document, or marks the top-level entry being read.
    std::optional<PropertyList> unreadableValue(std::string message);

    XmlScanner xml_;
    const UnreadableValue unreadable_;
    bool readingTopLevelEntry_ = false;
    std::string entryUnreadable_; // why the top-level entry being read cannot be, once known
    std::vector<std::string> leftOut_;
};

} // namespace kit
