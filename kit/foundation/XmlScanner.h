#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Reads XML's own syntax a piece at a time (tags, attributes, character content with its entities and
// CDATA, comments, processing instructions, the DOCTYPE) and leaves what the elements mean to its
// caller. The first failure is kept, with the place it was found at.
class XmlScanner {
public:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    // A byte-order mark at the start is passed over.
    explicit XmlScanner(std::string_view text);

    // XML's white space taken off both ends.
    static std::string_view trimmed(std::string_view text);

    // The tag at the current place; its attributes are read past and ignored.
    std::optional<Tag> readTag();
    // The next element tag inside `parent`, past white space and comments; a closing tag must close
    // `parent`.
    std::optional<Tag> readChildTag(const std::string& parent);
    // The character content of a leaf element up to its closing tag, with entities, CDATA and comments
    // resolved and line ends normalised as XML does.
    std::optional<std::string> readContent(const Tag& open);
    bool expectClosing(const std::string& name);
    // Passes over white space, comments, processing instructions and the DOCTYPE.
    bool skipMarkup();
    void skipSpace();

    bool atEnd() const { return position_ >= text_.size(); }
    // Keeps the first failure's message; always false, so that a caller can return it.
    bool fail(std::string message);
    const std::string& error() const { return error_; }
    size_t position() const { return position_; }

private:
    bool readAttributes(Tag& tag);
    bool readEntity(std::string& out);
    bool skipPast(std::string_view terminator);
    bool skipDoctype();
    bool lookingAt(std::string_view prefix) const { return text_.substr(position_).starts_with(prefix); }

    std::string_view text_;
    size_t position_ = 0;
    std::string error_;
};

} // namespace kit
