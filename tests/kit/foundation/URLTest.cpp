/*
 * Tests file URLs and parsed URLs. fileURLWithPath percent-encodes the path in absoluteString,
 * while path() gives it back decoded. The path helpers split components and extensions.
 * URL::string parses scheme, user, host, port, path, query and fragment, or returns nothing on
 * malformed text. The query percent-encoding helpers are checked against the exact set of
 * characters they leave alone and against invalid UTF-8.
 */
#include "kit/foundation/URL.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kit {
namespace {

TEST(URL, FileURLsEncodeTheirPathAndDecodeItBack)
{
    auto url = URL::fileURLWithPath("/tmp/round 1/100% ⛳.MOV");
    EXPECT_TRUE(url.isFileURL());
    // A space becomes %20 and the literal % becomes %25, so decoding absoluteString gives the
    // original path back.
    EXPECT_EQ(url.absoluteString(), "file:///tmp/round%201/100%25%20%E2%9B%B3.MOV");
    EXPECT_EQ(url.path(), "/tmp/round 1/100% ⛳.MOV");
    EXPECT_EQ(url.lastPathComponent(), "100% ⛳.MOV");
    EXPECT_EQ(url.pathExtension(), "MOV");
    EXPECT_FALSE(url.host().has_value());

    auto relative = URL::fileURLWithPath("clip.mov");
    // A relative path is made absolute against the current working directory.
    EXPECT_EQ(relative.path(), (std::filesystem::current_path() / "clip.mov").string());
}

TEST(URL, PathComponentsAndExtensions)
{
    struct Case {
        const char* path;
        const char* lastComponent;
        const char* extension;
        const char* withoutExtension;
    };
    // Rules traced by the rows: only the last dot counts ("archive.tar.gz" gives "gz"), a leading
    // or a trailing dot means no extension, a trailing slash is dropped before splitting, and "/"
    // is its own last component.
    const Case cases[] = {
        {"/tmp/clip.mov", "clip.mov", "mov", "/tmp/clip"},
        {"/tmp/archive.tar.gz", "archive.tar.gz", "gz", "/tmp/archive.tar"},
        {"/tmp/.hidden", ".hidden", "", "/tmp/.hidden"},
        {"/tmp/noextension", "noextension", "", "/tmp/noextension"},
        {"/tmp/ends.", "ends.", "", "/tmp/ends."},
        {"/tmp/folder.d/", "folder.d", "d", "/tmp/folder"},
        {"/", "/", "", "/"},
    };
    for (auto& c : cases) {
        auto url = URL::fileURLWithPath(c.path);
        EXPECT_EQ(url.lastPathComponent(), c.lastComponent) << c.path;
        EXPECT_EQ(url.pathExtension(), c.extension) << c.path;
        EXPECT_EQ(url.deletingPathExtension().path(), c.withoutExtension) << c.path;
    }
}

TEST(URL, AppendingComponentsAndExtensions)
{
    auto directory = URL::fileURLWithPath("/home/golfer/.cache/tarvel/tmp/");
    auto file = directory.appendingPathComponent("6F9619FF-8B86-D011-B42D-00CF4FC964FF").appendingPathExtension("mov");
    EXPECT_EQ(file.path(), "/home/golfer/.cache/tarvel/tmp/6F9619FF-8B86-D011-B42D-00CF4FC964FF.mov");
    // '#' and '?' would otherwise start a fragment or a query, so inside a component they are
    // encoded as %23 and %3F.
    EXPECT_EQ(URL::fileURLWithPath("/tmp").appendingPathComponent("a b#?.mov").absoluteString(), "file:///tmp/a%20b%23%3F.mov");
    // An empty extension still adds the dot.
    EXPECT_EQ(URL::fileURLWithPath("/tmp/x").appendingPathExtension("").path(), "/tmp/x.");
    // The parent path has no trailing slash, though the directory was given with one.
    EXPECT_EQ(file.deletingLastPathComponent().path(), "/home/golfer/.cache/tarvel/tmp");
}

TEST(URL, ParsesAbsoluteURLsIntoComponents)
{
    auto url = URL::string("https://user@www.example.com:8443/path/to%20x.html?q=1&r=a/b?#frag");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "www.example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/path/to x.html");
    // The query keeps '/' and '?' unencoded and ends only at '#'.
    EXPECT_EQ(url->query(), "q=1&r=a/b?");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_EQ(url->pathExtension(), "html");
    // absoluteString reproduces the input text, existing escapes included.
    EXPECT_EQ(url->absoluteString(), "https://user@www.example.com:8443/path/to%20x.html?q=1&r=a/b?#frag");

    auto mail = URL::string("mailto:support@example.com");
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->scheme(), "mailto");
    // Without "//" there is no authority, so everything after the scheme is the path.
    EXPECT_EQ(mail->path(), "support@example.com");
    EXPECT_FALSE(mail->host().has_value());

    auto ipv6 = URL::string("http://[::1]:8080/x");
    ASSERT_TRUE(ipv6.has_value());
    // The brackets around an IPv6 literal are not part of host().
    EXPECT_EQ(ipv6->host(), "::1");
    EXPECT_EQ(ipv6->port(), 8080);

    auto file = URL::string("file:///tmp/a%20b.mov");
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->isFileURL());
    EXPECT_EQ(file->path(), "/tmp/a b.mov");
    EXPECT_EQ(*file, URL::fileURLWithPath("/tmp/a b.mov"));
}

TEST(URL, ParsingFailsCleanlyOnBadText)
{
    // Each entry breaks one rule: a raw space or non-ASCII byte, an invalid or cut-off escape, an
    // unclosed bracket, a port that is no number or is over 65535, brackets in a plain host, a
    // second '#', a scheme that starts with a digit or is empty, or a character such as a quote,
    // brace or backslash that must be escaped.
    const char* bad[] = {
        "",
        "https://exa mple.com",
        "mailto:first last@example.com",
        "https://example.com/ü",
        "https://example.com/%zz",
        "https://example.com/100%",
        "https://[::1/x",
        "https://example.com:port/",
        "https://example.com:99999/",
        "https://a[b]/",
        "https://example.com/a#b#c",
        "1https://example.com",
        ":no-scheme",
        "https://example.com/\"quoted\"",
        "https://example.com/{braces}",
        "https://example.com/back\\slash",
    };
    for (auto* text : bad)
        EXPECT_FALSE(URL::string(text).has_value()) << text;
}

TEST(URL, PercentEncodingWithTheQueryAllowedSet)
{
    std::string unchanged;
    // Tries each printable ASCII character alone and collects those returned unchanged, so the
    // expected string is the whole allowed set.
    for (int c = 0x20; c < 0x7F; ++c) {
        std::string one(1, char(c));
        if (addingPercentEncodingForURLQuery(one) == one)
            unchanged += one;
    }
    EXPECT_EQ(unchanged, "!$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");

    EXPECT_EQ(addingPercentEncodingForURLQuery("mailto:support@example.com"), "mailto:support@example.com");
    EXPECT_EQ(addingPercentEncodingForURLQuery("mailto:first last@exämple.com"), "mailto:first%20last@ex%C3%A4mple.com");
    EXPECT_EQ(addingPercentEncodingForURLQuery("100%#[]\n"), "100%25%23%5B%5D%0A");
    // Text that is not valid UTF-8 gives no result rather than an encoding of the raw bytes.
    EXPECT_FALSE(addingPercentEncodingForURLQuery("bad \xFF byte").has_value());
    EXPECT_FALSE(addingPercentEncodingForURLQuery("\xED\xA0\x80").has_value()); // an encoded surrogate

    auto encoded = addingPercentEncodingForURLQuery("mailto:first last@exämple.com");
    ASSERT_TRUE(encoded.has_value());
    // The encoded form must parse as a URL, and decoding it must give back the original text.
    EXPECT_TRUE(URL::string(*encoded).has_value());
    EXPECT_EQ(removingPercentEncoding(*encoded), "mailto:first last@exämple.com");
    EXPECT_FALSE(removingPercentEncoding("%zz").has_value());
    // %FF decodes to a lone byte that is not valid UTF-8, so decoding fails just as for a
    // malformed escape.
    EXPECT_FALSE(removingPercentEncoding("%FF").has_value());
}

} // namespace
} // namespace kit
