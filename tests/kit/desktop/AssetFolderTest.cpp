/*
 * Tests AssetFolderSearch. find takes a folder only when it holds colors, images and symbols
 * subfolders. When the variable is set, find tries that folder alone; otherwise it tries the
 * listed folders in order. Failures name the folders tried. forThisProgram lists the folder beside
 * the program first and then the source tree's.
 */
#include "kit/desktop/AssetFolder.h"
#include "kit/graphics/AssetCatalog.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kit::desktop;

namespace {

TEST(AssetFolderTest, TakesTheFirstFolderThatHoldsTheCatalogueAndTheVariableAlone)
{
    QTemporaryDir root;
    const std::string full = root.path().toStdString() + "/full";
    const std::string other = root.path().toStdString() + "/other";
    const std::string partial = root.path().toStdString() + "/partial";
    const std::string missing = root.path().toStdString() + "/missing";
    // full and other hold all three subfolders, partial holds only colors, and missing is never
    // made.
    for (const std::string& folder : {full, other})
        for (const char* kind : {"colors", "images", "symbols"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/" + kind)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(partial + "/colors")));

    struct Case {
        AssetFolderSearch search;
        std::optional<std::string> found;
    };
    // Each case pairs a search with the expected folder, or with none: a missing or partial folder
    // is skipped, and a set variable wins over the list.
    const std::vector<Case> cases = {
        {{std::nullopt, {missing, full, other}}, full},
        {{std::nullopt, {partial, other}}, other},
        {{full, {other}}, full},
        {{partial, {full}}, std::nullopt}, // the user's own choice is not passed over
        {{std::nullopt, {missing, partial}}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto found = c.search.find("Tarvel");
        // Labels a failing case by its variable, or -, and by its folder count.
        SCOPED_TRACE(c.search.variable.value_or("-") + " " + std::to_string(c.search.folders.size()));
        ASSERT_EQ(found.ok(), c.found.has_value());
        if (found) {
            EXPECT_EQ(found.value(), *c.found);
        }
    }
}

TEST(AssetFolderTest, WithoutTheCatalogueItNamesTheFoldersLookedInAndTheVariable)
{
    // These folders need not exist; neither holds the catalogue, so the error lists both.
    auto unset = AssetFolderSearch{std::nullopt, {"/p/share/tarvel/assets", "/src/assets"}}.find("Tarvel");
    ASSERT_FALSE(unset.ok());
    EXPECT_EQ(unset.error().localizedDescription,
              "Tarvel cannot find its art (the colors, images and symbols folders) in /p/share/tarvel/assets or "
              "/src/assets. Install it again, or set TARVEL_ASSETS_DIR to the folder that holds them.");

    // With the variable set, the message names only that folder and not the list.
    auto set = AssetFolderSearch{"/mine", {"/p/share/tarvel/assets"}}.find("Tarvel");
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error().localizedDescription,
              "Tarvel cannot find its art (the colors, images and symbols folders) in /mine, the folder "
              "TARVEL_ASSETS_DIR names. Set TARVEL_ASSETS_DIR to the folder that holds them.");
}

TEST(AssetFolderTest, ThisProgramLooksBesideItselfThenInItsSourceTree)
{
    AssetFolderSearch search = AssetFolderSearch::forThisProgram("tarvel");
    ASSERT_EQ(search.folders.size(), 2u);
    // The test program lies in the build's tests folder: "beside it" is the build folder's share folder.
    EXPECT_TRUE(search.folders[0].ends_with("/share/tarvel/assets")) << search.folders[0];
    EXPECT_EQ(search.folders[1], kit::AssetCatalog::sourceDirectory());
}

} // namespace
