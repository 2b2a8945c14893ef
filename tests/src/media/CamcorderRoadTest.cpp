/*
 * End-to-end run for a camcorder recording: it writes a transport-stream movie with late-starting
 * AC-3 sound and a click into a fixture folder and confirms where the click sits. It then drives
 * the app through Road from the card to the Files dialog, marks three holes, opens the result
 * screen and exports at low resolution. The export must carry AAC sound with the click within one
 * audio frame of where it was in the source.
 */
#include "kit/services/FileDialog.h"
#include "kit/testing/media/ClickMovies.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/src/media/RoadTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kit;
using tarvel::testing::MarkingScreen;
using tarvel::testing::Road;

namespace {

// A camcorder's recording as AVCHD writes it: a transport stream named .MTS, H.264 with AC-3 sound that
// starts a second after the picture, a click in it.
kit::testing::ClickMovie camcorderRecording()
{
    return {"00001", "ac3", "MTS", kit::testing::SoundPlacement::lateStart};
}

std::string cameraFolder()
{
    // create_directories raises no error when the folder already exists, so repeated runs reuse
    // it.
    std::filesystem::path folder = std::filesystem::path(kit::testing::MediaFixtures::directory()) / "AVCHD";
    std::filesystem::create_directories(folder);
    return folder.string();
}

TEST(CamcorderRoadTest, ACamcorderMoviePickedFromFilesIsMarkedAndExportedWithItsSoundInPlace)
{
    auto recording = camcorderRecording();
    std::string source = recording.write(cameraFolder());
    // The click's time is measured from the first picture, so the sound's late start counts in
    // both the source and the export.
    auto clickInSource = kit::testing::clickAfterFirstPicture(source);
    ASSERT_TRUE(clickInSource.has_value());
    // Checks the generated recording itself before testing the app with it.
    ASSERT_NEAR(*clickInSource, recording.clickSeconds(), 0.001) << "the recording's click is misplaced";

    Harness harness(DeviceProfile::desktop(2));
    Road road(harness, "desktop", "camcorder");
    road.fillInTheCard();
    auto media = road.pressContinue();
    ASSERT_TRUE(media);
    harness.tap(*media->uploadView->fromFilesButton);
    harness.advance(1);
    const FileDialogRequest* files = FileDialog::pendingRequest();
    ASSERT_TRUE(files);
    std::string offered = FileDialog::nameFilter(files->contentTypes);
    // The dialog's filter, built from the content types the app asks for, must list the .MTS
    // pattern, or the recording could not be chosen.
    EXPECT_NE(offered.find("*.MTS"), std::string::npos) << "the Files dialog lists the recording: " << offered;
    ASSERT_TRUE(harness.answerDocumentPicker(source));
    // Waits up to 10 seconds for the copy of the picked file.
    ASSERT_TRUE(harness.runUntil([&] { return media->videoURL.has_value(); }, 10));
    EXPECT_EQ(media->videoURL->pathExtension(), "MTS") << "the copy keeps the picked file's extension";

    // The half second after the copy arrives, when the marking screen is pushed.
    harness.advance(0.5);
    MarkingScreen marking = road.markingScreen();
    ASSERT_TRUE(marking.screen);
    EXPECT_EQ(marking.screen->videoURL, media->videoURL);
    ASSERT_TRUE(marking.hasVideo());
    EXPECT_FALSE(marking.screen->player->currentFrame().isEmpty()) << "the recording's first picture shows";
    road.picture("hole-marking-guide");
    marking.closeCardByHand();
    const std::vector<double> marks{0.5, 1.5, 2.5};
    for (double mark : marks)
        ASSERT_TRUE(marking.markAt(mark));
    EXPECT_EQ(marking.screen->timestamps, marks);
    road.picture("hole-marking");
    harness.tap(*marking.screen->addTimeButton);
    auto result = marking.resultScreen();
    ASSERT_TRUE(result);
    road.picture("result");
    EXPECT_EQ(result->videoURL, media->videoURL);
    EXPECT_EQ(result->timestamps, marks);

    // An empty path means no saved file was found after exporting at the low resolution.
    std::string saved = road.savedFileAt(*result, Road::lowResolution, "Low - 540p", "Video saved to library");
    ASSERT_FALSE(saved.empty());
    auto sound = kit::testing::streamOfType(kit::testing::probe(saved), "audio");
    EXPECT_EQ(sound["codec_name"].toString().toStdString(), "aac");
    auto clickInExport = kit::testing::clickAfterFirstPicture(saved);
    ASSERT_TRUE(clickInExport.has_value()) << "the click is missing from the export";
    EXPECT_NEAR(*clickInExport, *clickInSource, kit::testing::oneAudioFrame);
}

} // namespace
