/*
 * Holds a fixed table of type declarations and answers every ContentType question by searching it.
 * Conformance walks each entry's parent list upward, and lookups by extension or MIME type take
 * the first entry whose list holds the tag. The order of entries and of each entry's tags
 * therefore matters: an entry's first tag is its preferred one. An identifier missing from the
 * table has no tags and conforms only to itself.
 */
#include "kit/services/ContentType.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

// One row of the table: an identifier, the more general types it directly conforms to, and its
// extensions and MIME types, preferred first.
struct Declaration {
    std::string_view identifier;
    std::vector<std::string_view> parents;
    std::vector<std::string_view> extensions;
    std::vector<std::string_view> mimeTypes;
};

const std::vector<Declaration>& declarations()
{
    // Built once on first use. A parent is followed only if it names an identifier in this table,
    // and all tags are written in lower case so lowered input can match them.
    static const std::vector<Declaration> table = {
        {"public.item", {}, {}, {}},
        {"public.content", {}, {}, {}},
        {"public.data", {"public.item"}, {}, {"application/octet-stream"}},
        {"public.image", {"public.data", "public.content"}, {}, {}},
        {"public.png", {"public.image"}, {"png"}, {"image/png"}},
        {"public.jpeg", {"public.image"}, {"jpeg", "jpg", "jpe"}, {"image/jpeg"}},
        {"public.heic", {"public.image"}, {"heic"}, {"image/heic"}},
        {"public.heif", {"public.image"}, {"heif", "hif"}, {"image/heif"}},
        {"com.compuserve.gif", {"public.image"}, {"gif"}, {"image/gif"}},
        {"com.microsoft.bmp", {"public.image"}, {"bmp"}, {"image/bmp"}},
        {"public.tiff", {"public.image"}, {"tiff", "tif"}, {"image/tiff"}},
        {"org.webmproject.webp", {"public.image"}, {"webp"}, {"image/webp"}},
        {"public.audiovisual-content", {"public.data", "public.content"}, {}, {}},
        {"public.movie", {"public.audiovisual-content"}, {}, {}},
        {"public.mpeg-4", {"public.movie"}, {"mp4"}, {"video/mp4"}},
        {"com.apple.quicktime-movie", {"public.movie"}, {"mov", "qt"}, {"video/quicktime"}},
        {"com.apple.m4v-video", {"public.movie"}, {"m4v"}, {"video/x-m4v"}},
        {"public.avi", {"public.movie"}, {"avi"}, {"video/avi", "video/x-msvideo"}},
        {"org.matroska.mkv", {"public.movie"}, {"mkv"}, {"video/x-matroska"}},
        {"org.webmproject.webm", {"public.movie"}, {"webm"}, {"video/webm"}},
        // What camcorders and older phones and cameras write, each read by kit/media.
        {"public.avchd-mpeg-2-transport-stream", {"public.movie"}, {"mts", "m2ts"}, {"video/vnd.dlna.mpeg-tts"}},
        {"public.mpeg-2-transport-stream", {"public.movie"}, {"ts"}, {"video/mp2t"}},
        {"public.mpeg", {"public.movie"}, {"mpg", "mpeg"}, {"video/mpeg"}},
        {"public.3gpp", {"public.movie"}, {"3gp", "3gpp"}, {"video/3gpp"}},
        {"public.3gpp2", {"public.movie"}, {"3g2", "3gp2"}, {"video/3gpp2"}},
        {"com.microsoft.windows-media-wmv", {"public.movie"}, {"wmv"}, {"video/x-ms-wmv"}},
        {"com.adobe.flash.video", {"public.movie"}, {"flv"}, {"video/x-flv"}},
        {"public.url", {"public.data"}, {}, {}},
        {"public.file-url", {"public.url"}, {}, {}},
        {"public.text", {"public.data", "public.content"}, {}, {}},
        {"public.plain-text", {"public.text"}, {"txt", "text"}, {"text/plain"}},
    };
    return table;
}

const Declaration* declaration(std::string_view identifier)
{
    const auto& table = declarations();
    // A linear search, paid by every lookup and every conformance step.
    auto found = std::find_if(table.begin(), table.end(),
                              [&](const Declaration& entry) { return entry.identifier == identifier; });
    return found == table.end() ? nullptr : &*found;
}

std::string lowercased(std::string_view text)
{
    std::string lower(text);
    // Taking each byte as unsigned char keeps bytes above 127 from reaching tolower as negative
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

bool conforms(std::string_view identifier, std::string_view target, int depth = 0)
{
    if (identifier == target)
        return true;
    const Declaration* entry = declaration(identifier);
    // An undeclared identifier has no parents to follow; the depth cap ends the search after 16
    // levels if parents ever form a loop.
    if (!entry || depth > 16)
        return false;
    return std::any_of(entry->parents.begin(), entry->parents.end(),
                       [&](std::string_view parent) { return conforms(parent, target, depth + 1); });
}

// Member is a pointer to one of Declaration's tag lists, so one loop serves extensions and MIME
// types alike.
template <class Member>
std::optional<ContentType> findByTag(Member tags, const std::string& tag)
{
    for (const Declaration& entry : declarations()) {
        const auto& list = entry.*tags;
        // The tag must already be lower case; the first entry in table order wins.
        if (std::find(list.begin(), list.end(), tag) != list.end())
            return ContentType(std::string(entry.identifier));
    }
    return std::nullopt;
}

} // namespace

ContentType::ContentType(std::string identifier) : identifier_(std::move(identifier)) {}

ContentType ContentType::item() { return ContentType("public.item"); }
ContentType ContentType::content() { return ContentType("public.content"); }
ContentType ContentType::data() { return ContentType("public.data"); }
ContentType ContentType::image() { return ContentType("public.image"); }
ContentType ContentType::png() { return ContentType("public.png"); }
ContentType ContentType::jpeg() { return ContentType("public.jpeg"); }
ContentType ContentType::audiovisualContent() { return ContentType("public.audiovisual-content"); }
ContentType ContentType::movie() { return ContentType("public.movie"); }
ContentType ContentType::mpeg4Movie() { return ContentType("public.mpeg-4"); }
ContentType ContentType::quickTimeMovie() { return ContentType("com.apple.quicktime-movie"); }
ContentType ContentType::url() { return ContentType("public.url"); }
ContentType ContentType::fileURL() { return ContentType("public.file-url"); }
ContentType ContentType::text() { return ContentType("public.text"); }
ContentType ContentType::plainText() { return ContentType("public.plain-text"); }

std::optional<ContentType> ContentType::fromFilenameExtension(std::string_view extension)
{
    // An empty extension matches nothing rather than being searched.
    if (extension.empty())
        return std::nullopt;
    // Example: "JPG" becomes "jpg" and finds public.jpeg.
    return findByTag(&Declaration::extensions, lowercased(extension));
}

std::optional<ContentType> ContentType::fromMIMEType(std::string_view mimeType)
{
    // Everything from the first semicolon is cut and trailing spaces are dropped; leading spaces
    // stay. Example: "Text/Plain ; charset=utf-8" becomes "text/plain" and gives
    // public.plain-text.
    std::string_view essence = mimeType.substr(0, mimeType.find(';'));
    while (!essence.empty() && std::isspace(static_cast<unsigned char>(essence.back())))
        essence.remove_suffix(1);
    if (essence.empty())
        return std::nullopt;
    return findByTag(&Declaration::mimeTypes, lowercased(essence));
}

bool ContentType::conformsTo(const ContentType& other) const { return conforms(identifier_, other.identifier_); }

bool ContentType::conformsTo(std::string_view identifier) const { return conforms(identifier_, identifier); }

bool ContentType::isDeclared() const { return declaration(identifier_) != nullptr; }

std::vector<std::string> ContentType::filenameExtensions() const
{
    const Declaration* entry = declaration(identifier_);
    if (!entry)
        return {};
    return {entry->extensions.begin(), entry->extensions.end()};
}

std::vector<std::string> ContentType::conformingFilenameExtensions() const
{
    std::vector<std::string> extensions;
    for (const Declaration& entry : declarations()) {
        // Scans the whole table, so public.image gives png, then jpeg, jpg, jpe, heic and the rest
        // in row order; an undeclared type gives nothing.
        if (conforms(entry.identifier, identifier_))
            extensions.insert(extensions.end(), entry.extensions.begin(), entry.extensions.end());
    }
    return extensions;
}

std::optional<std::string> ContentType::preferredFilenameExtension() const
{
    const Declaration* entry = declaration(identifier_);
    if (!entry || entry->extensions.empty())
        return std::nullopt;
    // Example: public.jpeg prefers "jpeg" over "jpg"; public.movie, which has no extensions, gives
    // nothing.
    return std::string(entry->extensions.front());
}

std::optional<std::string> ContentType::preferredMIMEType() const
{
    const Declaration* entry = declaration(identifier_);
    if (!entry || entry->mimeTypes.empty())
        return std::nullopt;
    // Example: public.avi prefers "video/avi"; public.image has no MIME type and gives nothing.
    return std::string(entry->mimeTypes.front());
}

} // namespace kit
