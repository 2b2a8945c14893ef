/*
 * Checks how a movie gets its private temporary copy: the extension taken from the source name, a
 * copy name built from a fresh uuid and a cleaned extension, and which copies are kept. Each test
 * that writes copies builds a Harness first. temporaryCopies lists the copies still in the
 * temporary folder, so the test that counts good copies removes them before checking failures. A
 * movie that cannot be read, has no frames or has oversized pictures leaves no copy behind, and
 * the oversized case also prints its reason to the console.
 */
#include "kit/testing/media/MediaFixtures.h"
#include "src/media/PrivateCopies.h"
#include "tests/kit/services/ServicesTestSupport.h"
#include "tests/src/media/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using namespace kit;
using kit::testing::Fixture;
using kit::testing::MediaFixtures;
using tarvel::testing::temporaryCopies;

namespace {

// Every case shares this folder, so only the file name varies between cases.
URL file(const std::string& name) { return URL::fileURLWithPath("/home/golfer/Videos/" + name); }

TEST(PrivateCopiesTest, ExtensionsComeFromTheSourceLowerCasedForDrops)
{
    // dropped is what temporaryExtension gives, lower-cased with .mov when there is no extension;
    // picked is what pickedFileExtension gives, with case kept and a lone dot when there is no
    // extension.
    struct Case {
        std::string name;
        std::string dropped;
        std::string picked;
    };
    // Worked: "day.one.M4V" gives .m4v and .M4V, so only the text after the last dot counts, while
    // ".hidden" counts as having no extension, like "round" and "round.".
    const std::vector<Case> cases{
        {"round.MOV", ".mov", ".MOV"},
        {"round.Mp4", ".mp4", ".Mp4"},
        {"round", ".mov", "."},
        {"round.", ".mov", "."},
        {".hidden", ".mov", "."},
        {"day.one.M4V", ".m4v", ".M4V"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tarvel::temporaryExtension(file(c.name)), c.dropped) << c.name;
        EXPECT_EQ(tarvel::pickedFileExtension(file(c.name)), c.picked) << c.name;
    }
}

TEST(PrivateCopiesTest, ACopyIsNamedByAFreshUuidAndAnExtensionThatCannotMakeAPath)
{
    Harness harness;
    struct Case {
        std::string extension;
        std::string used;
    };
    // A dot followed by letters, digits, hyphens and underscores is kept as given; a space, slash,
    // newline, accented letter, missing leading dot or empty text yields .mov in these cases, so
    // no extension can add a folder or a line break to the path.
    const std::vector<Case> cases{
        {".mov", ".mov"},     {".MOV", ".MOV"},   {".mp4", ".mp4"},     {".", "."},
        {".m-4_v", ".m-4_v"}, {".mo v", ".mov"},  {"./../../x", ".mov"}, {".mov/x", ".mov"},
        {".mov\n", ".mov"},   {".mové", ".mov"},  {"mov", ".mov"},       {"", ".mov"},
    };
    // An upper-case version 4 uuid is 36 characters long, which is why each name is split at 36
    // below.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::string folder = FileManager::defaultManager().temporaryDirectory().path();
    std::vector<std::string> names;
    for (const auto& c : cases) {
        URL copy = tarvel::temporaryCopyURL(c.extension);
        EXPECT_EQ(copy.deletingLastPathComponent().path(), folder) << c.extension;
        std::string name = copy.lastPathComponent();
        EXPECT_TRUE(std::regex_match(name.substr(0, 36), uuid)) << name;
        EXPECT_EQ(name.substr(36), c.used) << c.extension;
        names.push_back(name);
    }
    // Sorting puts equal names side by side, so std::unique returning end means no two of the
    // twelve copies share a name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "every name is new";
}

TEST(PrivateCopiesTest, OnlyAWholeCopyThatPlaysIsKept)
{
    Harness harness;
    std::string movie = MediaFixtures::path(Fixture::landscape);
    // A readable movie is copied byte for byte, and writeMovie makes a second copy from the same
    // bytes in memory; both stay, so the count is two.
    auto copied = tarvel::copyMovie(URL::fileURLWithPath(movie), ".mov");
    ASSERT_TRUE(copied);
    EXPECT_EQ(kit::testing::readBytes(copied.value().path()), kit::testing::readBytes(movie));
    auto written = tarvel::writeMovie(dataFromString(kit::testing::readBytes(movie)), ".mov");
    ASSERT_TRUE(written);
    EXPECT_EQ(temporaryCopies().size(), 2u);
    // Removing the good copies here means the final emptiness check sees only what the failed
    // attempts left.
    tarvel::testing::removeTemporaryCopies();

    // The file has a movie extension but text inside, so the extension alone is not enough for a
    // copy to be kept.
    std::string text = harness.home() + "/notes.mov";
    kit::testing::writeBytes(text, "not a movie");
    EXPECT_FALSE(tarvel::copyMovie(URL::fileURLWithPath(text), ".mov"));
    EXPECT_FALSE(tarvel::copyMovie(URL::fileURLWithPath(MediaFixtures::path(Fixture::notAMovie)), ".mov"));
    EXPECT_FALSE(tarvel::copyMovie(URL::fileURLWithPath(MediaFixtures::path(Fixture::noFrames)), ".mov"));
    EXPECT_FALSE(tarvel::copyMovie(URL::fileURLWithPath(harness.home() + "/missing.mov"), ".mov"));
    // A few bytes that are not a whole movie, and empty data, are both refused.
    EXPECT_FALSE(tarvel::writeMovie(dataFromString("moov"), ".mov"));
    EXPECT_FALSE(tarvel::writeMovie({}, ".mov"));
    EXPECT_TRUE(temporaryCopies().empty()) << "nothing that is not handed on stays behind";
}

TEST(PrivateCopiesTest, AMovieOfPicturesLargerThanAnyCameraRecordsIsNotHandedOnAndSaysWhy)
{
    Harness harness;
    // The refusal is checked twice: no copy stays, and the console names the picture size and the
    // reason.
    EXPECT_FALSE(tarvel::copyMovie(URL::fileURLWithPath(MediaFixtures::path(Fixture::oversizedPictures)), ".mp4"));
    EXPECT_TRUE(temporaryCopies().empty());
    EXPECT_TRUE(harness.consoleContains(
        "The movie was not used: The movie's pictures are 8200 × 8200 pixels, larger than any camera records"));
}

} // namespace
