#include "kit/graphics/AssetCatalog.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/media/FixtureMovieWriter.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/ui/NavigationController.h"
#include "src/export/FinalVideoViewController.h"
#include "src/media/AddVideoViewController.h"
#include "src/timing/AddTimestampsViewController.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kit;
using kit::testing::MediaFixtures;
using tarvel::AddTimestampsViewController;
using tarvel::AddVideoViewController;
using tarvel::FinalVideoViewController;
using tarvel::testing::LaunchedEditor;

namespace {

constexpr int roadHoles = 3;

struct Profile {
    const char* name;
    DeviceProfile profile;
};

// A five-second movie, so that three holes can end at whole seconds before its end.
const std::string& roundMovie()
{
    static const std::string path = [] {
        std::string file = MediaFixtures::directory() + "/round-of-three.mov";
        kit::testing::MovieRecipe recipe;
        recipe.frameCount = 150;
        auto written = kit::testing::writeFixtureMovie(file, recipe);
        EXPECT_TRUE(written.ok());
        return file;
    }();
    return path;
}

// The whole road from the editor, driven as the golfer drives it, with a picture of every screen on the
// way saved beside the gallery's pictures.
class Road {
public:
    Road(Harness& harness, const std::string& profileName, const std::string& journey)
        : harness_(harness), app_(harness), folder_(std::filesystem::path(TARVEL_GALLERY_DIR) / profileName),
          journey_(journey)
    {
        std::filesystem::create_directories(folder_);
    }

    tarvel::ViewController& editor() { return *app_.editor; }
    NavigationController& navigation()
    {
        return dynamic_cast<NavigationController&>(*harness_.window()->rootViewController());
    }
    ViewController* top() { return navigation().topViewController(); }

    void picture(const std::string& screen)
    {
        auto path = folder_ / ("road-" + journey_ + "-" + std::to_string(++pictures_) + "-" + screen + ".png");
        EXPECT_TRUE(harness_.screenshotImage().writePNG(path.string()).ok()) << path;
    }

    // Three holes, and scores typed into the card: 5, 3 and 4.
    void fillInTheCard()
    {
        harness_.tap(*editor().holesButton);
        harness_.advance(0.3);
        ASSERT_TRUE(harness_.chooseMenuAction("\u2009" + std::to_string(roadHoles) + "\u2009"));
        app_.settle();
        harness_.tap(app_.cell(editor().scoreRow, 1));
        harness_.typeText("534");
        editor().dismissKeyboard();
        app_.settle();
        EXPECT_EQ(app_.texts(editor().scoreRow)[10], "38") << "the total adds all nine holes";
        picture("editor");
    }

    std::shared_ptr<AddVideoViewController> pressContinue()
    {
        harness_.tap(*harness_.findViewWithText("Continue"));
        app_.settle();
        picture("media");
        return std::dynamic_pointer_cast<AddVideoViewController>(navigation().viewControllers().back());
    }

private:
    Harness& harness_;
    LaunchedEditor app_;
    std::filesystem::path folder_;
    std::string journey_;
    int pictures_ = 0;
};

class RoadTest : public ::testing::TestWithParam<Profile> {};

TEST_P(RoadTest, AMovieDroppedOnTheMediaScreenReachesTheHoleMarkingScreenWithTheEditorsFrames)
{
    Harness harness(GetParam().profile);
    Road road(harness, GetParam().name, "video");
    road.fillInTheCard();
    auto media = road.pressContinue();
    ASSERT_TRUE(media);
    EXPECT_EQ(media->screenshotsWhite.size(), size_t(roadHoles + 1));

    EXPECT_TRUE(harness.dropOnto(*media->uploadView, Harness::fileItems({roundMovie()})));
    ASSERT_TRUE(harness.runUntil([&] { return media->videoURL.has_value(); }, 10));
    harness.advance(0.5);
    harness.advance(1);
    auto* marking = dynamic_cast<AddTimestampsViewController*>(road.top());
    ASSERT_TRUE(marking);
    road.picture("hole-marking");
    EXPECT_EQ(marking->videoURL, media->videoURL);
    EXPECT_EQ(marking->screenshotsWhite, road.editor().screenshotsWhite);
    EXPECT_EQ(marking->screenshotsBlack, road.editor().screenshotsBlack);
    EXPECT_EQ(marking->selectedHoles, roadHoles);
    // FIXME: marking the holes, the export at "Low - 540p" and reading the movie back follow once the
    // hole-marking and result screens are built.
}

TEST_P(RoadTest, APhotoFromTheClipboardReachesTheResultScreenWithTheEditorsFrames)
{
    Harness harness(GetParam().profile);
    Road road(harness, GetParam().name, "photo");
    road.fillInTheCard();
    auto media = road.pressContinue();
    ASSERT_TRUE(media);

    harness.pasteboard().setImage(AssetCatalog::image("golfCourse3"));
    harness.advance(0.8 + 0.5); // the watch's tick, then the box's appearance
    road.picture("media-clipboard");
    harness.tap(*media->uploadView->fromClipboardButton);
    harness.advance(1);
    auto* result = dynamic_cast<FinalVideoViewController*>(road.top());
    ASSERT_TRUE(result);
    road.picture("result");
    ASSERT_TRUE(result->pickedImage);
    EXPECT_FALSE(result->videoURL);
    EXPECT_EQ(result->screenshotsWhite, road.editor().screenshotsWhite);
    EXPECT_EQ(result->selectedHoles, roadHoles);
    EXPECT_TRUE(result->timestamps.empty());
    // FIXME: the photo export and reading the saved picture back follow once the result screen is built.
}

INSTANTIATE_TEST_SUITE_P(Profiles, RoadTest,
                         ::testing::Values(Profile{"phone", DeviceProfile::phone()},
                                           Profile{"desktop", DeviceProfile::desktop(2)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
