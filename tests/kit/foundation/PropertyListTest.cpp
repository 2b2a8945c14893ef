/*
 * Checks the property list value type and its XML reader and writer. Typed accessors return null
 * or nullopt when the type does not match; every type, including empty and deeply nested values,
 * text that needs escaping and special reals, survives a write and a read; the writer's layout is
 * fixed; and the reader accepts the extra syntax other writers use but refuses malformed text with
 * one error domain and code. It also checks ISO 8601 date reading and writing at the ends of the
 * accepted range, and a lenient read that drops unreadable top-level entries. roundTrip writes and
 * then reads a value back.
 */
#include "kit/foundation/PropertyListSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kit {
namespace {

// On a failed read, this reports the error and returns a marker string, so the caller's equality
// check fails instead of touching an empty result.
PropertyList roundTrip(const PropertyList& value)
{
    auto read = PropertyListSerialization::propertyList(PropertyListSerialization::xmlData(value));
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().localizedDescription);
    return read.ok() ? read.value() : PropertyList("<failed>");
}

TEST(PropertyList, TypedAccessGivesNothingForAnotherType)
{
    PropertyList number = 3;
    EXPECT_EQ(number.type(), PropertyList::Type::integer);
    EXPECT_EQ(*number.asInteger(), 3);
    EXPECT_EQ(number.asString(), nullptr);
    EXPECT_EQ(number.asReal(), nullptr);
    EXPECT_EQ(PropertyList(true).type(), PropertyList::Type::boolean);
    EXPECT_EQ(PropertyList("text").type(), PropertyList::Type::string);
    // Values of different types never compare equal, even when they hold the same number.
    EXPECT_NE(PropertyList(1), PropertyList(1.0));
    EXPECT_NE(PropertyList(1), PropertyList(true));

    PropertyList mixed = PropertyList::Array{"a", 2};
    // stringArray gives nullopt if any member is not a string, and stringDictionary does the same
    // for dictionary values.
    EXPECT_FALSE(mixed.stringArray().has_value());
    EXPECT_EQ(PropertyList(std::vector<std::string>{"a", "b"}).stringArray(), (std::vector<std::string>{"a", "b"}));
    PropertyList dictionary = PropertyList::Dictionary{{"a", "x"}, {"b", 1}};
    EXPECT_FALSE(dictionary.stringDictionary().has_value());
}

TEST(PropertyList, XmlRoundTripsEveryTypeNestedAndEmpty)
{
    PropertyList::Dictionary inner{{"empty array", PropertyList::Array{}}, {"empty dictionary", PropertyList::Dictionary{}},
        {"empty string", ""}, {"empty data", Data{}}};
    // Uses the integer extremes, the smallest subnormal double, bytes with the high bit set, a
    // date with a fractional part, a value nested four containers deep, and a vector of doubles.
    PropertyList value = PropertyList::Dictionary{
        {"string", "Augusta National Golf Club"},
        {"integer", std::numeric_limits<long long>::min()},
        {"big", std::numeric_limits<long long>::max()},
        {"real", 0.1},
        {"tiny", 5e-324},
        {"true", true},
        {"false", false},
        {"data", Data{0, 1, 2, 0xFF, 0xFE}},
        {"date", Date{788918400.5}},
        {"nested", PropertyList::Array{PropertyList::Array{PropertyList::Dictionary{{"deep", inner}}}}},
        {"timestamps", std::vector<double>{1.5, 2.0, 12.25}},
    };
    EXPECT_EQ(roundTrip(value), value);
    EXPECT_EQ(roundTrip(PropertyList::Array{}), PropertyList(PropertyList::Array{}));
    EXPECT_EQ(roundTrip("top-level string"), PropertyList("top-level string"));
}

TEST(PropertyList, XmlRoundTripsTextThatNeedsEscaping)
{
    // Covers markup characters including a CDATA terminator, multi-byte UTF-8, each line-ending
    // form, control characters and an embedded NUL, edge whitespace and a lone tab. Each text is
    // used both as a value and as a dictionary key.
    const std::vector<std::string> texts = {
        "<tag> & \"quotes\" 'apostrophes' ]]>",
        "Ünïcødé — 日本語 ⛳️ 🏌️‍♂️",
        "line one\nline two\r\nthree\rfour",
        std::string("control \x01\x1f and nul ") + '\0' + " end",
        "  leading and trailing spaces  ",
        "\t",
    };
    for (auto& text : texts) {
        EXPECT_EQ(roundTrip(text), PropertyList(text)) << text;
        EXPECT_EQ(roundTrip(PropertyList::Dictionary{{text, text}}), PropertyList(PropertyList::Dictionary{{text, text}}));
    }
}

TEST(PropertyList, RealsKeepTheirValueIncludingSpecialOnes)
{
    for (double value : {0.0, -0.0, 1.0 / 3, 1e300, -2.5e-10, std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity()}) {
        auto back = roundTrip(value);
        ASSERT_NE(back.asReal(), nullptr);
        EXPECT_EQ(*back.asReal(), value);
        // Negative zero equals zero, so only the sign bit shows whether it survived.
        EXPECT_EQ(std::signbit(*back.asReal()), std::signbit(value));
    }
    // NaN is checked apart from the other values, because it never compares equal even to itself.
    auto nan = roundTrip(std::numeric_limits<double>::quiet_NaN());
    ASSERT_NE(nan.asReal(), nullptr);
    EXPECT_TRUE(std::isnan(*nan.asReal()));
}

TEST(PropertyList, WritesThePlatformLayout)
{
    PropertyList value = PropertyList::Dictionary{{"a", std::vector<std::string>{"x"}}, {"b", PropertyList::Array{}}};
    // Nesting is indented with tabs, and an empty array is written as a self-closing tag.
    EXPECT_EQ(PropertyListSerialization::xmlData(value),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>a</key>\n"
        "\t<array>\n"
        "\t\t<string>x</string>\n"
        "\t</array>\n"
        "\t<key>b</key>\n"
        "\t<array/>\n"
        "</dict>\n"
        "</plist>\n");
}

TEST(PropertyList, ReadsWhatOtherWritersProduce)
{
    // Other writers may add a byte-order mark, comments, an internal DOCTYPE subset, single-quoted
    // attributes, CDATA, character references, whitespace and a plus sign around an integer, an
    // open-and-close <true>, and line breaks inside base64.
    auto read = PropertyListSerialization::propertyList(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- written by hand -->\n"
        "<!DOCTYPE plist [ <!ENTITY x \"y\"> ]>\n"
        "<plist version='1.0'><dict><key>a</key><string><![CDATA[<raw> & ]]>&#x1F3CC;&#233;</string>"
        "<key>n</key><integer> +42 </integer><key>t</key><true></true>"
        "<key>d</key><data>\n\tAAEC\n\t</data><key>when</key><date>2001-01-01T00:01:00Z</date>"
        "<key>a</key><string>later wins</string></dict></plist>");
    ASSERT_TRUE(read.ok()) << read.error().localizedDescription;
    auto& dictionary = *read.value().asDictionary();
    // The key "a" appears twice, and the later value replaces the earlier one.
    EXPECT_EQ(*dictionary.at("a").asString(), "later wins");
    EXPECT_EQ(*dictionary.at("n").asInteger(), 42);
    EXPECT_EQ(*dictionary.at("t").asBoolean(), true);
    EXPECT_EQ(*dictionary.at("d").asData(), (Data{0, 1, 2}));
    // The date is one minute after the reference instant, so it reads as 60 seconds.
    EXPECT_EQ(dictionary.at("when").asDate()->timeIntervalSinceReferenceDate, 60);

    // A bare value with no plist wrapper is accepted as the whole document.
    auto cdata = PropertyListSerialization::propertyList("<string><![CDATA[<raw> & ]]>&#x1F3CC;&#233;</string>");
    ASSERT_TRUE(cdata.ok());
    // The CDATA text is kept as written, and the two character references come out as UTF-8 bytes.
    EXPECT_EQ(*cdata.value().asString(), "<raw> & \xF0\x9F\x8F\x8C\xC3\xA9");
}

TEST(PropertyList, MalformedDocumentsAreErrors)
{
    const std::string good = PropertyListSerialization::xmlData(
        PropertyList::Dictionary{{"scoreArray", std::vector<std::string>{"3", "4"}}, {"n", 2}});
    std::vector<std::string> bad = {
        "",
        "   ",
        "garbage",
        "\x89PNG\r\n\x1a\n\0\0\0",
        "bplist00\xd1\x01\x02",
        "<plist version=\"1.0\"></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<dict><key>a</key></dict>",
        "<dict><string>a</string><string>b</string></dict>",
        "<array><string>a</array>",
        "<integer>12x</integer>",
        "<integer>99999999999999999999</integer>",
        "<real>one</real>",
        "<date>2026-13-01T00:00:00Z</date>",
        "<data>A*==</data>",
        "<string>&bogus;</string>",
        "<string>&#xD800;</string>",
        "<unknown/>",
        "<string>a</string> trailing",
        "<string>unterminated",
        "<!-- unterminated comment",
        std::string(2000, '<'),
    };
    // Adds prefixes of a valid document at 1, 8, 15 and so on. Each prefix stops more than ten
    // bytes short of the end, so the nine-byte closing plist line is always at least partly
    // missing.
    for (size_t cut = 1; cut < good.size() - 10; cut += 7)
        bad.push_back(good.substr(0, cut));
    for (auto& text : bad) {
        auto read = PropertyListSerialization::propertyList(text);
        EXPECT_FALSE(read.ok()) << "accepted: " << text;
        if (!read.ok()) {
            // Every failure uses the same domain and code, whatever went wrong.
            EXPECT_EQ(read.error().domain, "NSCocoaErrorDomain");
            EXPECT_EQ(read.error().code, 3840);
        }
    }
}

TEST(PropertyList, DeepNestingIsRefusedNotOverflowed)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    // A hundred thousand unclosed arrays must give an error rather than overflow the stack, while
    // a hundred levels of nesting still round-trips.
    EXPECT_FALSE(PropertyListSerialization::propertyList(deep).ok());

    PropertyList nested = PropertyList::Array{};
    for (int i = 0; i < 100; ++i)
        nested = PropertyList::Array{nested};
    EXPECT_EQ(roundTrip(nested), nested);
}

TEST(PropertyList, DatesUseIso8601InUtc)
{
    // The fraction is written only when it is non-zero. A negative interval counts back from the
    // reference instant, so -0.25 writes as the last quarter second before it, with fraction .75.
    EXPECT_EQ(Date{0}.iso8601String(), "2001-01-01T00:00:00Z");
    EXPECT_EQ(Date{788918400}.iso8601String(), "2026-01-01T00:00:00Z");
    EXPECT_EQ(Date{-0.25}.iso8601String(), "2000-12-31T23:59:59.75Z");
    EXPECT_EQ(Date::fromISO8601("2000-12-31T23:59:59.75Z")->timeIntervalSinceReferenceDate, -0.25);
    // A space in place of the T separator is refused, and so is a day that the month does not
    // have.
    EXPECT_FALSE(Date::fromISO8601("2026-01-01 00:00:00Z").has_value());
    EXPECT_FALSE(Date::fromISO8601("2026-02-30T00:00:00Z").has_value());
}

// A store's dates are written back at every change; one the reader then refused cost the whole store.
TEST(PropertyList, EveryDateTheReaderAcceptsIsWrittenSoThatItReadsBack)
{
    struct Case {
        const char* text;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
        {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.5Z"},
        {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z"}, // a leap second reads as the second after it
        {"9999-12-31T23:59:59Z", "9999-12-31T23:59:59Z"},
        {"9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999999Z"},
        {"9999-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.999999Z"}, // rounds past the last microsecond
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto date = Date::fromISO8601(c.text);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->iso8601String(), c.written);
        // Whatever the writer produced must be accepted by the reader in turn.
        EXPECT_TRUE(Date::fromISO8601(date->iso8601String()).has_value());
    }
}

TEST(PropertyList, DatesBeyondTheYearsOneTo9999AreRefusedAtReadAndWrittenAsTheNearestCarried)
{
    // Years outside 1 to 9999 are refused, including a leap second that would carry into year
    // 10000.
    for (const char* text : {"0000-12-31T23:59:59Z", "9999-12-31T23:59:60Z", "10000-01-01T00:00:00Z"})
        EXPECT_FALSE(Date::fromISO8601(text).has_value()) << text;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        const char* written;
    };
    for (const Case& c : std::vector<Case>{{1e12, "9999-12-31T23:59:59.999999Z"},
                                           {infinity, "9999-12-31T23:59:59.999999Z"},
                                           {-1e12, "0001-01-01T00:00:00Z"},
                                           {-infinity, "0001-01-01T00:00:00Z"},
                                           {nan, "2001-01-01T00:00:00Z"}}) {
        // Intervals past either end are written as the nearest end, and NaN is written the same
        // way as Date{0}, so every written date reads back.
        EXPECT_EQ(Date{c.seconds}.iso8601String(), c.written) << c.seconds;
        EXPECT_TRUE(Date::fromISO8601(Date{c.seconds}.iso8601String()).has_value()) << c.seconds;
    }
}

TEST(PropertyList, AValueThatCannotBeReadCanLeaveOutItsTopLevelEntryAlone)
{
    const std::string xml = "<plist version=\"1.0\"><dict>"
                            "<key>scoreArray</key><array><string>3</string><string>4</string></array>"
                            "<key>when</key><date>9999-12-31T23:59:60Z</date>"
                            "<key>nested</key><array><dict><key>n</key><integer>12x</integer></dict></array>"
                            "<key>picture</key><data>A*==</data>"
                            "<key>videosSaved</key><integer>2</integer>"
                            "</dict></plist>";
    // The strict reader fails on the first unreadable value.
    EXPECT_FALSE(PropertyListSerialization::propertyList(xml).ok()) << "read strictly, the document fails";

    // The lenient reader drops each top-level entry whose value text cannot be read, even one
    // nested deep inside an array, keeps the rest, and reports each dropped entry in document
    // order as its key and the reason.
    auto read = PropertyListSerialization::propertyListLeavingOutUnreadableEntries(xml);
    ASSERT_TRUE(read.ok()) << read.error().localizedDescription;
    const PropertyList expected = PropertyList::Dictionary{
        {"scoreArray", std::vector<std::string>{"3", "4"}}, {"videosSaved", 2}};
    EXPECT_EQ(read.value().value, expected);
    EXPECT_EQ(read.value().leftOutEntries,
              (std::vector<std::string>{"\"when\": bad date \"9999-12-31T23:59:60Z\"",
                                        "\"nested\": bad integer \"12x\"", "\"picture\": bad base64 data"}));

    // What is not a value's text still fails the whole document, as does a root that is no dictionary.
    for (const std::string bad : {"<dict><key>a</key><integer>1</integer>", "<dict><key>a</key><unknown/></dict>",
                                  "<array><integer>12x</integer></array>", "<date>9999-12-31T23:59:60Z</date>"})
        EXPECT_FALSE(PropertyListSerialization::propertyListLeavingOutUnreadableEntries(bad).ok()) << bad;
}

} // namespace
} // namespace kit
