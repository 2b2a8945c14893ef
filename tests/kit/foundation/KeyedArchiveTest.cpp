/*
 * Checks the keyed archiver and unarchiver: values built from strings, numbers, data, dates,
 * arrays and dictionaries must round-trip unchanged; the written archive must keep the
 * NSKeyedArchiver layout with equal strings stored once; and hand-built broken archives must be
 * refused with one error code. The helpers build archives by hand: uid makes a reference into the
 * $objects table, classEntry makes a class description, and archiveWithObjects wraps a given
 * object table with a root reference and writes it as XML data.
 */
#include "kit/foundation/KeyedArchiver.h"
#include "kit/foundation/KeyedUnarchiver.h"
#include "kit/foundation/PropertyListSerialization.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// Builds a CF$UID reference, which stands for the entry at this index of the $objects table.
PropertyList uid(int index)
{
    return PropertyList::Dictionary{{"CF$UID", index}};
}

// Builds a class description whose class chain is the given name followed by NSObject.
PropertyList classEntry(const std::string& name)
{
    return PropertyList::Dictionary{{"$classes", std::vector<std::string>{name, "NSObject"}}, {"$classname", name}};
}

// Index 0 of the table is taken by "$null", so the root defaults to 1, the first real object.
// Passing another root lets the tests point it at nil or beyond the table.
Data archiveWithObjects(PropertyList::Array objects, int root = 1)
{
    PropertyList archive = PropertyList::Dictionary{{"$archiver", "NSKeyedArchiver"}, {"$objects", objects},
        {"$top", PropertyList::Dictionary{{"root", uid(root)}}}, {"$version", 100000}};
    return dataFromString(PropertyListSerialization::xmlData(archive));
}

TEST(KeyedArchive, ArraysAndDictionariesOfStringsRoundTrip)
{
    const std::vector<PropertyList> values = {
        std::vector<std::string>{"Augusta National Golf Club", "Pebble Beach", "Augusta National Golf Club"},
        std::map<std::string, std::string>{{"Augusta National Golf Club", "golfCourse0"}, {"Sankt Moritz ⛳️", "golfCourse12"}},
        std::vector<std::string>{},
        std::map<std::string, std::string>{},
        std::vector<std::string>{"", "<&>"},
        PropertyList::Array{PropertyList::Dictionary{{"k", PropertyList::Array{1, 2.5, true, Data{1, 2}, Date{12.5}}}}},
        "a lone string",
    };
    // Covers repeated strings, non-ASCII text, empty containers, an empty string, markup
    // characters, and a nested dictionary holding mixed scalars, data and a date.
    for (auto& value : values) {
        auto back = KeyedUnarchiver::unarchiveTopLevelObject(KeyedArchiver::archivedData(value));
        ASSERT_TRUE(back.ok()) << back.error().localizedDescription;
        EXPECT_EQ(back.value(), value);
    }
}

TEST(KeyedArchive, UsesTheKeyedArchiverLayoutWithSharedStrings)
{
    auto data = KeyedArchiver::archivedData(std::vector<std::string>{"same", "same"});
    auto plist = PropertyListSerialization::propertyList(stringFromData(data));
    ASSERT_TRUE(plist.ok());
    auto& archive = *plist.value().asDictionary();
    EXPECT_EQ(*archive.at("$archiver").asString(), "NSKeyedArchiver");
    EXPECT_EQ(*archive.at("$version").asInteger(), 100000);
    EXPECT_EQ(archive.at("$top"), PropertyList(PropertyList::Dictionary{{"root", uid(1)}}));
    auto& objects = *archive.at("$objects").asArray();
    // "same" appears twice in the input but once in the table, at index 2, and both members of the
    // array point there.
    ASSERT_EQ(objects.size(), 4u); // $null, the array, "same" once, the class
    EXPECT_EQ(*objects[0].asString(), "$null");
    EXPECT_EQ(objects[1].asDictionary()->at("NS.objects"), PropertyList(PropertyList::Array{uid(2), uid(2)}));
    EXPECT_EQ(objects[3], classEntry("NSArray"));
}

TEST(KeyedArchive, MalformedOrForeignArchivesAreErrors)
{
    const PropertyList arrayClass = classEntry("NSArray");
    struct Case {
        const char* name;
        Data data;
    };
    // Every case must be refused with the same error code, whether the bytes are not a keyed
    // archive at all or the archive's references and classes are wrong.
    const std::vector<Case> cases = {
        {"empty", Data{}},
        {"garbage", dataFromString("not an archive at all")},
        {"binary plist", dataFromString("bplist00\xd4\x01\x02\x03\x04")},
        {"plain plist", dataFromString(PropertyListSerialization::xmlData(std::vector<std::string>{"a"}))},
        {"truncated", [] {
             auto data = KeyedArchiver::archivedData(std::vector<std::string>{"a", "b"});
             // Cutting the valid XML in half leaves closing tags missing.
             data.resize(data.size() / 2);
             return data;
         }()},
        {"other archiver", [] {
             PropertyList archive = PropertyList::Dictionary{{"$archiver", "Other"},
                 {"$objects", PropertyList::Array{"$null", "a"}}, {"$top", PropertyList::Dictionary{{"root", uid(1)}}}};
             return dataFromString(PropertyListSerialization::xmlData(archive));
         }()},
        {"nil root", archiveWithObjects({"$null"}, 0)},
        {"root out of range", archiveWithObjects({"$null", "a"}, 7)},
        {"member out of range",
            archiveWithObjects({"$null", PropertyList::Dictionary{{"$class", uid(2)}, {"NS.objects", PropertyList::Array{uid(9)}}},
                arrayClass})},
        {"nil member",
            archiveWithObjects({"$null", PropertyList::Dictionary{{"$class", uid(2)}, {"NS.objects", PropertyList::Array{uid(0)}}},
                arrayClass})},
        {"cycle",
            archiveWithObjects({"$null", PropertyList::Dictionary{{"$class", uid(2)}, {"NS.objects", PropertyList::Array{uid(1)}}},
                arrayClass})},
        {"foreign class",
            archiveWithObjects({"$null", PropertyList::Dictionary{{"$class", uid(2)}, {"NS.relative", uid(0)}}, classEntry("NSURL")})},
        {"object without class", archiveWithObjects({"$null", PropertyList::Dictionary{{"NS.objects", PropertyList::Array{}}}})},
        {"key that is not a string",
            archiveWithObjects({"$null",
                PropertyList::Dictionary{{"$class", uid(3)}, {"NS.keys", PropertyList::Array{uid(2)}},
                    {"NS.objects", PropertyList::Array{uid(2)}}},
                7, classEntry("NSDictionary")})},
        {"keys and values differ",
            archiveWithObjects({"$null",
                PropertyList::Dictionary{{"$class", uid(3)}, {"NS.keys", PropertyList::Array{uid(2)}},
                    {"NS.objects", PropertyList::Array{}}},
                "k", classEntry("NSDictionary")})},
        {"references multiplied beyond reason", [&] {
             // Each array holds the next one twice: 2^60 members if expanded.
             PropertyList::Array objects{"$null"};
             // Level n goes to index n + 1 and points twice at index n + 2. Level 59 sits at index
             // 60 and points at "leaf" at index 61, and the array class sits at index 62. The
             // unarchiver has to refuse this rather than expand it.
             for (int level = 0; level < 60; ++level)
                 objects.push_back(PropertyList::Dictionary{
                     {"$class", uid(62)}, {"NS.objects", PropertyList::Array{uid(level + 2), uid(level + 2)}}});
             objects.push_back("leaf");
             objects.push_back(arrayClass);
             return archiveWithObjects(objects);
         }()},
    };
    for (auto& testCase : cases) {
        auto result = KeyedUnarchiver::unarchiveTopLevelObject(testCase.data);
        EXPECT_FALSE(result.ok()) << testCase.name;
        // Prints each refusal's description, so the test log shows why each case failed.
        if (!result.ok()) std::printf("%s: %s\n", testCase.name, result.error().localizedDescription.c_str());
        if (!result.ok()) {
            EXPECT_EQ(result.error().code, 4864) << testCase.name;
        }
    }
}

} // namespace
} // namespace kit
