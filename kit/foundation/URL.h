#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A URL: a file URL made from a path, or one parsed from text. Components are kept percent-encoded, as
// written; `path`, `host` and `lastPathComponent` give them decoded.
class URL {
public:
    // An absolute path, or one taken relative to the working directory. A trailing slash is kept.
    static URL fileURLWithPath(std::string_view path);
    // Parses an absolute URL or a relative reference. Text with characters a URL cannot hold unencoded
    // (spaces, quotes, non-ASCII, a lone "%"...) or with a malformed authority gives nothing.
    static std::optional<URL> string(std::string_view text);

    const std::string& absoluteString() const { return string_; }
    const std::string& scheme() const { return scheme_; } // empty for a relative reference
    std::optional<std::string> host() const;
    std::optional<int> port() const { return port_; }
    std::string path() const; // decoded, without a trailing slash
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }
    bool isFileURL() const;

    std::string lastPathComponent() const;
    // The part of the last component after its last dot; empty when there is none, or only a leading dot.
    std::string pathExtension() const;
    URL appendingPathComponent(std::string_view component) const;
    URL appendingPathExtension(std::string_view pathExtension) const;
    URL deletingPathExtension() const;
    URL deletingLastPathComponent() const;

    friend bool operator==(const URL& a, const URL& b) { return a.string_ == b.string_; }

private:
    URL() = default;
    URL withEncodedPath(std::string encodedPath) const;
    void recompose();

    std::string scheme_;
    std::optional<std::string> authority_;
    std::optional<std::string> host_;
    std::optional<int> port_;
    std::string path_; // encoded
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
    std::string string_;
};

// Percent-encodes every byte outside the URL-query-allowed set (letters, digits and -._~!$&'()*+,;=:@/?);
// non-ASCII text is encoded as its UTF-8 bytes. Text that is not valid UTF-8 gives nothing.
std::optional<std::string> addingPercentEncodingForURLQuery(std::string_view text);
// Decodes %XX sequences; a malformed sequence, or bytes that are not valid UTF-8, give nothing.
std::optional<std::string> removingPercentEncoding(std::string_view text);

} // namespace kit
