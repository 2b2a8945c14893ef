/*
 * Parses and builds URLs held as separately stored encoded parts (scheme, authority, host, port,
 * path, query and fragment) plus the full string. string() checks the characters and then splits
 * off the scheme, fragment, query and authority in that order. It keeps the rest as the encoded
 * path and stores the input verbatim. Each path builder edits the encoded path and calls
 * recompose() to rebuild the string. The accessors decode leniently, while the free functions
 * encode only valid UTF-8 and decode strictly.
 */
#include "kit/foundation/URL.h"

#include "kit/foundation/WholeNumber.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kit {
namespace {

bool isUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(unsigned char c)
{
    return std::string_view("!$&'()*+,;=").find(char(c)) != std::string_view::npos;
}

bool isPathCharacter(unsigned char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
}

bool isQueryCharacter(unsigned char c)
{
    return isPathCharacter(c) || c == '?';
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

int hexValue(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

bool isValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2,
        // 1110xxxx gives 3 and 11110xxx gives 4. Any other lead byte, or a sequence that runs past
        // the end, fails.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + size_t(length) > text.size())
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms are refused by the least code point each length may carry. C0 80 decodes
        // to 0, which is below 0x80.
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += size_t(length);
    }
    return true;
}

// Copies each allowed byte and writes every other byte as "%" plus two uppercase hex digits. A
// space gives "%20", and each byte of a multibyte sequence is encoded on its own.
template <class Allowed>
std::string percentEncoded(std::string_view text, Allowed allowed)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (allowed(byte)) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

// Decodes well-formed %XX sequences and leaves anything else as it is.
std::string decodedLeniently(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // In "a%41", the "%" at index 1 has two hex digits after it and gives "A". A "%" near the
        // end or before a non-hex character is copied as it is.
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Every character is one a URL may hold, and every "%" starts a %XX sequence.
bool hasOnlyUrlCharacters(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
        } else if (!isQueryCharacter(c) && c != '#' && c != '[' && c != ']') {
            return false;
        }
    }
    return true;
}

bool isScheme(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool parsePort(std::string_view text, std::optional<int>& port)
{
    // An empty port, as in "host:", is accepted and leaves port unset.
    if (text.empty())
        return true;
    auto value = wholeNumberIn(text, 0, 65535, NumberSign::refused);
    if (!value)
        return false;
    port = static_cast<int>(*value);
    return true;
}

bool parseAuthority(std::string_view authority, std::optional<std::string>& host, std::optional<int>& port)
{
    // The userinfo ends at the last "@". For "u@[::1]:8080", the host is "::1" without its
    // brackets and the port is 8080.
    const size_t at = authority.rfind('@');
    const std::string_view userInfo = at == std::string_view::npos ? std::string_view() : authority.substr(0, at);
    const std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (userInfo.find_first_of("[]") != std::string_view::npos)
        return false;
    if (hostPort.starts_with('[')) {
        const size_t close = hostPort.find(']');
        if (close == std::string_view::npos)
            return false;
        host = std::string(hostPort.substr(1, close - 1));
        const std::string_view after = hostPort.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            return false;
        return after.empty() || parsePort(after.substr(1), port);
    }
    // Without brackets, the last ":" starts the port, and any ":" or bracket left in the name
    // fails, so "a:b:80" is refused. With no colon, substr(0, npos) takes the whole text as the
    // name.
    const size_t colon = hostPort.rfind(':');
    const std::string_view name = hostPort.substr(0, colon);
    if (name.find_first_of("[]:") != std::string_view::npos)
        return false;
    host = std::string(name);
    return colon == std::string_view::npos || parsePort(hostPort.substr(colon + 1), port);
}

struct PathParts {
    std::string_view directory; // up to and including the last separator
    std::string_view last;
    bool trailingSlash = false;
};

PathParts splitPath(std::string_view path)
{
    PathParts parts;
    // A lone "/" keeps its slash. "/a/b/" gives the directory "/a/", the last component "b" and a
    // trailing slash; "b" gives an empty directory.
    if (path.size() > 1 && path.ends_with('/')) {
        parts.trailingSlash = true;
        path.remove_suffix(1);
    }
    const size_t slash = path.rfind('/');
    parts.directory = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    parts.last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return parts;
}

// The position of the dot that starts the extension of an encoded path component, or npos.
size_t extensionDot(std::string_view component)
{
    const size_t dot = component.rfind('.');
    // A dot at 0 marks a hidden name, not an extension: ".profile" has none.
    return (dot == std::string_view::npos || dot == 0) ? std::string_view::npos : dot;
}

} // namespace

URL URL::fileURLWithPath(std::string_view path)
{
    std::string absolute(path);
    // A relative path is resolved against the working directory. If that cannot be read, base is
    // empty and the path just gets a leading "/".
    if (!absolute.starts_with('/')) {
        std::error_code error;
        std::string base = std::filesystem::current_path(error).string();
        absolute = base + (base.ends_with('/') ? "" : "/") + absolute;
    }
    URL url;
    url.scheme_ = "file";
    url.authority_ = "";
    url.path_ = percentEncoded(absolute, isPathCharacter);
    url.recompose();
    return url;
}

std::optional<URL> URL::string(std::string_view text)
{
    if (text.empty() || !hasOnlyUrlCharacters(text))
        return std::nullopt;
    URL url;
    std::string_view rest = text;
    const size_t colon = rest.find(':');
    const size_t delimiter = rest.find_first_of("/?#");
    // A scheme is taken only when a ":" comes before any "/", "?" or "#". "a/b:c" has no scheme,
    // while "1a:b" is refused instead of being read as a path.
    if (colon != std::string_view::npos && (delimiter == std::string_view::npos || colon < delimiter)) {
        if (!isScheme(rest.substr(0, colon)))
            return std::nullopt;
        url.scheme_ = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    // The fragment is cut off first, so a "?" inside it does not start a query.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        if (url.fragment_->find('#') != std::string::npos)
            return std::nullopt;
        rest = rest.substr(0, hash);
    }
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query_ = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        const size_t pathStart = rest.find('/', 2);
        // The authority runs from after "//" up to the next "/", or to the end.
        const std::string_view authority = rest.substr(2, pathStart == std::string_view::npos ? std::string_view::npos : pathStart - 2);
        if (!parseAuthority(authority, url.host_, url.port_))
            return std::nullopt;
        url.authority_ = std::string(authority);
        rest = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    }
    url.path_ = std::string(rest);
    const auto hasBracket = [](const std::optional<std::string>& part) {
        return part && part->find_first_of("[]") != std::string::npos;
    };
    // Brackets pass the character check, but they are kept only in the authority; anywhere else
    // they fail here.
    if (url.path_.find_first_of("[]") != std::string::npos || hasBracket(url.query_) || hasBracket(url.fragment_))
        return std::nullopt;
    // The input is kept verbatim rather than recomposed, until a path builder calls recompose().
    url.string_ = std::string(text);
    return url;
}

bool URL::isFileURL() const
{
    return scheme_.size() == 4 && std::equal(scheme_.begin(), scheme_.end(), "file", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::optional<std::string> URL::host() const
{
    if (!host_ || host_->empty())
        return std::nullopt;
    return decodedLeniently(*host_);
}

std::string URL::path() const
{
    std::string decoded = decodedLeniently(path_);
    // "/a/b/" gives "/a/b"; the root "/" keeps its slash.
    if (decoded.size() > 1 && decoded.ends_with('/'))
        decoded.pop_back();
    return decoded;
}

std::string URL::lastPathComponent() const
{
    if (path_ == "/")
        return "/";
    return decodedLeniently(splitPath(path_).last);
}

std::string URL::pathExtension() const
{
    const std::string component = lastPathComponent();
    const size_t dot = extensionDot(component);
    // "archive.tar.gz" gives "gz", and "name." gives an empty extension.
    return dot == std::string::npos ? std::string() : component.substr(dot + 1);
}

URL URL::appendingPathComponent(std::string_view component) const
{
    std::string encoded = percentEncoded(component, isPathCharacter);
    std::string path = path_;
    // Joins with exactly one slash: "/a" + "b" and "/a/" + "/b" both give "/a/b". Slashes inside
    // the component are path characters and stay unencoded, while "?" and "#" are encoded.
    if (!path.ends_with('/') && !encoded.starts_with('/'))
        path += '/';
    else if (path.ends_with('/') && encoded.starts_with('/'))
        encoded.erase(0, 1);
    return withEncodedPath(path + encoded);
}

URL URL::appendingPathExtension(std::string_view pathExtension) const
{
    const PathParts parts = splitPath(path_);
    if (parts.last.empty() || path_ == "/")
        return *this;
    // The extension goes before any trailing slash: "/a/b/" with "txt" gives "/a/b.txt/".
    return withEncodedPath(std::string(parts.directory) + std::string(parts.last) + "."
        + percentEncoded(pathExtension, isPathCharacter) + (parts.trailingSlash ? "/" : ""));
}

URL URL::deletingPathExtension() const
{
    const PathParts parts = splitPath(path_);
    const size_t dot = extensionDot(parts.last);
    // No dot, a leading dot or a dot at the very end leaves the URL as it is.
    if (dot == std::string_view::npos || dot + 1 == parts.last.size())
        return *this;
    return withEncodedPath(
        std::string(parts.directory) + std::string(parts.last.substr(0, dot)) + (parts.trailingSlash ? "/" : ""));
}

URL URL::deletingLastPathComponent() const
{
    if (path_ == "/" || path_.empty())
        return *this;
    const PathParts parts = splitPath(path_);
    // "/a/b" gives "/a/"; a relative single component such as "b" gives "./".
    return withEncodedPath(parts.directory.empty() ? std::string("./") : std::string(parts.directory));
}

URL URL::withEncodedPath(std::string encodedPath) const
{
    URL url = *this;
    url.path_ = std::move(encodedPath);
    // Rebuilding replaces the verbatim text that string() stored with text made from the parts.
    url.recompose();
    return url;
}

void URL::recompose()
{
    string_.clear();
    if (!scheme_.empty())
        string_ += scheme_ + ":";
    // Absent and empty differ: an empty authority, query or fragment still writes its "//", "?" or
    // "#".
    if (authority_)
        string_ += "//" + *authority_;
    string_ += path_;
    if (query_)
        string_ += "?" + *query_;
    if (fragment_)
        string_ += "#" + *fragment_;
}

std::optional<std::string> addingPercentEncodingForURLQuery(std::string_view text)
{
    if (!isValidUtf8(text))
        return std::nullopt;
    // "&" and "=" are sub-delimiters and stay as they are: "a b&c" gives "a%20b&c".
    return percentEncoded(text, isQueryCharacter);
}

std::optional<std::string> removingPercentEncoding(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Unlike the lenient decoder, any stray "%" fails here: "100%" and "%zz" give none. "%FF"
        // also gives none, because the UTF-8 check then sees a lone byte.
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
            return std::nullopt;
        out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

} // namespace kit
