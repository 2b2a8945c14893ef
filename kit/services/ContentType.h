#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A uniform type identifier ("public.image", "com.apple.quicktime-movie"): what a piece of data is, what
// more general types it conforms to (a QuickTime movie is a movie, which is audiovisual content, which is
// data), and the file-name extensions and MIME types that stand for it. kit declares the types it meets
// on the desktop (images, movies, URLs, text); any other identifier is a type of its own that conforms
// only to itself.
class ContentType {
public:
    explicit ContentType(std::string identifier);

    static ContentType item();
    static ContentType content();
    static ContentType data();
    static ContentType image();
    static ContentType png();
    static ContentType jpeg();
    static ContentType audiovisualContent();
    static ContentType movie();
    static ContentType mpeg4Movie();
    static ContentType quickTimeMovie();
    static ContentType url();
    static ContentType fileURL();
    static ContentType text();
    static ContentType plainText();

    // Case does not matter ("MOV" is a QuickTime movie); an unknown extension gives nothing.
    static std::optional<ContentType> fromFilenameExtension(std::string_view extension);
    // Parameters are ignored ("text/plain;charset=utf-8"); an unknown type gives nothing.
    static std::optional<ContentType> fromMIMEType(std::string_view mimeType);

    const std::string& identifier() const { return identifier_; }
    // True for the type itself and every type above it.
    bool conformsTo(const ContentType& other) const;
    bool conformsTo(std::string_view identifier) const;
    bool isDeclared() const;

    // In lower case, the preferred one first; empty for types that files are not made of.
    std::vector<std::string> filenameExtensions() const;
    // Those of this type and of every declared type that conforms to it (every image extension for
    // public.image), for a file dialog's filter.
    std::vector<std::string> conformingFilenameExtensions() const;
    std::optional<std::string> preferredFilenameExtension() const;
    std::optional<std::string> preferredMIMEType() const;

    friend bool operator==(const ContentType&, const ContentType&) = default;

private:
    std::string identifier_;
};

} // namespace kit
