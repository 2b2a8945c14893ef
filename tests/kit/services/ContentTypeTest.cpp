/*
 * Checks ContentType's identifier tree, its lookups from filename extensions and MIME types, and
 * FileDialog::nameFilter, which turns content types into the dialog's name filter string. The
 * conformance table runs each pair through conformsTo. The lookup tests feed extensions and MIME
 * types through the factory functions and expect an empty optional for anything unknown.
 */
#include "kit/services/ContentType.h"
#include "kit/services/FileDialog.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// One row of the conformance table: whether type conforms to to.
struct Conformance {
    const char* type;
    const char* to;
    bool conforms;
};

TEST(ContentTypeTest, ConformanceFollowsTheTypeTree)
{
    // A type conforms to itself and to its ancestors, but not to its descendants or siblings. An
    // unknown identifier conforms only to itself, not even to public.data.
    const Conformance table[] = {
        {"public.image", "public.image", true},
        {"public.png", "public.image", true},
        {"public.jpeg", "public.data", true},
        {"public.png", "public.movie", false},
        {"public.image", "public.png", false},
        {"public.mpeg-4", "public.movie", true},
        {"com.apple.quicktime-movie", "public.movie", true},
        {"com.apple.quicktime-movie", "public.audiovisual-content", true},
        {"com.apple.quicktime-movie", "public.item", true},
        {"public.movie", "public.mpeg-4", false},
        {"public.mpeg-4", "com.apple.quicktime-movie", false},
        {"public.file-url", "public.url", true},
        {"public.url", "public.file-url", false},
        {"public.file-url", "public.movie", false},
        {"public.plain-text", "public.text", true},
        {"public.plain-text", "public.image", false},
        {"org.example.unknown", "org.example.unknown", true},
        {"org.example.unknown", "public.data", false},
    };
    for (const auto& row : table)
        EXPECT_EQ(ContentType(row.type).conformsTo(ContentType(row.to)), row.conforms) << row.type << " → " << row.to;
}

TEST(ContentTypeTest, TypesComeFromExtensionsAndMIMETypes)
{
    // Extension lookup ignores case, as the MOV and JPG rows show.
    const std::pair<const char*, const char*> extensions[] = {
        {"mov", "com.apple.quicktime-movie"}, {"MOV", "com.apple.quicktime-movie"}, {"mp4", "public.mpeg-4"},
        {"m4v", "com.apple.m4v-video"},       {"png", "public.png"},                {"JPG", "public.jpeg"},
        {"jpeg", "public.jpeg"},              {"heic", "public.heic"},              {"txt", "public.plain-text"},
    };
    for (const auto& [extension, identifier] : extensions) {
        auto type = ContentType::fromFilenameExtension(extension);
        ASSERT_TRUE(type) << extension;
        EXPECT_EQ(type->identifier(), identifier) << extension;
    }
    // The movies cameras write besides MP4 and QuickTime: camcorders' transport streams, MPEG programs,
    // older phones' 3GPP, Windows Media and Flash video.
    for (const char* extension : {"mts", "MTS", "m2ts", "M2TS", "ts", "mpg", "MPG", "mpeg", "3gp", "3GP", "3g2",
                                  "wmv", "WMV", "flv", "avi", "mkv", "webm"}) {
        auto type = ContentType::fromFilenameExtension(extension);
        ASSERT_TRUE(type) << extension;
        // These formats need only conform to movie; their exact identifiers are not pinned down
        // here.
        EXPECT_TRUE(type->conformsTo(ContentType::movie())) << extension;
    }
    // Unknown and empty extensions give no type rather than a generic one.
    EXPECT_FALSE(ContentType::fromFilenameExtension("xyz"));
    EXPECT_FALSE(ContentType::fromFilenameExtension(""));

    EXPECT_EQ(ContentType::fromMIMEType("video/quicktime")->identifier(), "com.apple.quicktime-movie");
    // MIME lookup ignores case and any parameters after a semicolon.
    EXPECT_EQ(ContentType::fromMIMEType("Image/PNG")->identifier(), "public.png");
    EXPECT_EQ(ContentType::fromMIMEType("text/plain;charset=utf-8")->identifier(), "public.plain-text");
    EXPECT_FALSE(ContentType::fromMIMEType("application/x-unknown"));

    EXPECT_EQ(ContentType::quickTimeMovie().preferredFilenameExtension(), "mov");
    EXPECT_EQ(ContentType::jpeg().preferredMIMEType(), "image/jpeg");
    // An abstract type such as movie has no single extension of its own.
    EXPECT_FALSE(ContentType::movie().preferredFilenameExtension());
}

TEST(ContentTypeTest, FileDialogFiltersNameEveryConformingExtensionInBothCases)
{
    std::string movies = FileDialog::nameFilter({ContentType::movie()});
    // rfind from position 0 returning 0 is a starts-with check on the filter's label.
    EXPECT_EQ(movies.rfind("Movies (", 0), 0u) << movies;
    for (const char* pattern : {"*.mov", "*.MOV", "*.mp4", "*.MP4", "*.m4v", "*.mts", "*.MTS", "*.m2ts", "*.ts",
                                "*.mpg", "*.mpeg", "*.3gp", "*.3g2", "*.wmv", "*.flv"})
        EXPECT_NE(movies.find(pattern), std::string::npos) << pattern;
    // Only extensions of types that conform to movie are listed, so no image pattern appears.
    EXPECT_EQ(movies.find("*.png"), std::string::npos);

    std::string both = FileDialog::nameFilter({ContentType::image(), ContentType::movie(), ContentType::mpeg4Movie()});
    EXPECT_EQ(both.rfind("Images and Movies (", 0), 0u) << both;
    // mpeg4Movie conforms to movie, so its *.mp4 pattern could appear twice. find and rfind agree
    // only when the pattern occurs at most once.
    EXPECT_EQ(both.find("*.mp4"), both.rfind("*.mp4")) << "no pattern twice";
    // A file URL has no extension to filter on, so it offers every file.
    EXPECT_EQ(FileDialog::nameFilter({ContentType::fileURL()}), "Files (*)");
}

} // namespace
