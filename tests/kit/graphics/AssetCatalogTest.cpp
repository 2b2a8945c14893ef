/*
 * Checks the catalogue's named colours and images, first in the default asset folder and then in a
 * temporary folder chosen through an environment variable. Colours come back as optional light and
 * dark pairs, images as Images that are empty when nothing matches, at a requested scale. Unknown
 * names, path-like names and malformed files all give nothing. AssetsFolderOverride sets the
 * variable for its own lifetime and then restores the earlier value or unsets it, so the temporary
 * folder applies only within the test that creates it.
 */
#include "kit/graphics/AssetCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace kit {
namespace {

// The seven single images plus golfCourse0 through golfCourse12, twenty names in all.
std::vector<std::string> namedImages()
{
    std::vector<std::string> names = {"iconSmall", "golfFlag", "photosApp", "filesApp", "cameraApp", "scissors", "twitter"};
    for (int i = 0; i <= 12; ++i)
        names.push_back("golfCourse" + std::to_string(i));
    return names;
}

// Points the catalogue at another folder for the life of the object.
class AssetsFolderOverride {
public:
    explicit AssetsFolderOverride(const QString& path)
    {
        // The current value is saved before being overwritten so the destructor can restore it;
        // when there was none, the destructor unsets the variable instead.
        if (const char* old = std::getenv("TARVEL_ASSETS_DIR"))
            previous_ = old;
        setenv("TARVEL_ASSETS_DIR", path.toUtf8().constData(), 1);
    }
    ~AssetsFolderOverride()
    {
        if (previous_)
            setenv("TARVEL_ASSETS_DIR", previous_->c_str(), 1);
        else
            unsetenv("TARVEL_ASSETS_DIR");
    }

private:
    std::optional<std::string> previous_;
};

void writeFile(const QString& path, const QByteArray& contents)
{
    // Parent folders are made first because the files go into subfolders; a failed open fails the
    // test but returns from this helper only.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

TEST(AssetCatalog, NamedColoursHaveLightAndDarkValues)
{
    // Every named colour must be fully opaque in both modes.
    for (const char* name : {"AccentColor", "cellColor", "trimmerColor"}) {
        auto color = AssetCatalog::color(name);
        ASSERT_TRUE(color.has_value()) << name;
        EXPECT_EQ(color->light().alpha, 1) << name;
        EXPECT_EQ(color->dark().alpha, 1) << name;
    }
    Color cell = *AssetCatalog::color("cellColor");
    EXPECT_GT(cell.light().luma(), 0.9); // a light row in light mode, a dark one in dark mode
    EXPECT_LT(cell.dark().luma(), 0.3);
    Color accent = *AssetCatalog::color("AccentColor");
    EXPECT_LT(accent.light().luma(), 0.45); // white titles stay readable on it
    EXPECT_LT(accent.dark().luma(), 0.45);
}

TEST(AssetCatalog, EveryNamedImageIsThereAndCoursesDiffer)
{
    std::vector<Image> courses;
    for (const std::string& name : namedImages()) {
        Image image = AssetCatalog::image(name, 1);
        ASSERT_FALSE(image.isEmpty()) << name;
        EXPECT_FALSE(image.isSymbol()) << name;
        EXPECT_EQ(image.isTemplate(), name == "twitter") << name; // the X mark takes its tile's tint
        if (name.starts_with("golfCourse"))
            courses.push_back(image);
    }
    // Every pair of the 13 course images is compared, 78 comparisons, so no two courses may share
    // the same image.
    for (size_t i = 0; i < courses.size(); ++i)
        for (size_t j = i + 1; j < courses.size(); ++j)
            EXPECT_NE(courses[i], courses[j]) << "golfCourse" << i << " and golfCourse" << j;
}

TEST(AssetCatalog, ImagesArePixelsAtTheRequestedScale)
{
    Image one = AssetCatalog::image("iconSmall", 1);
    Image three = AssetCatalog::image("iconSmall", 3);
    EXPECT_EQ(one.size(), three.size());
    EXPECT_EQ(three.scale(), 3);
    // Scale keeps the point size and multiplies the pixels: three times the pixel width at scale
    // 3.
    EXPECT_EQ(three.pixelWidth(), 3 * one.pixelWidth());
}

TEST(AssetCatalog, UnknownNamesGiveNothing)
{
    // Names with path steps or a leading dot give nothing, as does golfCourse13, one past the last
    // course.
    for (const char* name : {"", "noSuchAsset", "golfCourse13", "../symbols/gear", "AccentColor/..", ".hidden"}) {
        EXPECT_TRUE(AssetCatalog::image(name).isEmpty()) << name;
        EXPECT_FALSE(AssetCatalog::color(name).has_value()) << name;
    }
    EXPECT_TRUE(AssetCatalog::image("AccentColor").isEmpty()); // a colour is not an image
}

TEST(AssetCatalog, TheFolderCanBeMovedAndBrokenFilesGiveNothing)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("colors/translucent.json"), R"({"light": "#FF000080", "dark": "#00FF00"})");
    writeFile(dir.filePath("colors/lightOnly.json"), R"({"light": "#0000FF"})");
    writeFile(dir.filePath("colors/broken.json"), R"({"light": "#0000FF)");
    writeFile(dir.filePath("colors/notAColour.json"), R"({"light": "blue"})");
    writeFile(dir.filePath("images/brokenArt.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"");
    // The override takes effect before every lookup below and ends with the test body.
    AssetsFolderOverride folder(dir.path());

    EXPECT_EQ(AssetCatalog::directory(), dir.path().toStdString());
    auto translucent = AssetCatalog::color("translucent");
    ASSERT_TRUE(translucent.has_value());
    // Eight hex digits carry an alpha, here 128/255, while six give full alpha.
    EXPECT_EQ(translucent->light(), (Rgba{1, 0, 0, 128 / 255.0}));
    EXPECT_EQ(translucent->dark(), (Rgba{0, 1, 0, 1}));
    // A colour with only a light value uses it for dark as well.
    EXPECT_EQ(AssetCatalog::color("lightOnly")->dark(), (Rgba{0, 0, 1, 1}));
    EXPECT_FALSE(AssetCatalog::color("broken").has_value());
    EXPECT_FALSE(AssetCatalog::color("notAColour").has_value());
    EXPECT_FALSE(AssetCatalog::color("AccentColor").has_value()); // not in this folder
    // A truncated SVG gives an empty image rather than a failure.
    EXPECT_TRUE(AssetCatalog::image("brokenArt").isEmpty());
}

} // namespace
} // namespace kit
