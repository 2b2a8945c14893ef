#pragma once

// The road from the editor to the photo library, driven through the harness as the golfer drives it.

#include "kit/testing/Harness.h"
#include "kit/ui/NavigationController.h"
#include "src/export/ExportViewController.h"
#include "src/export/FinalVideoViewController.h"
#include "src/media/AddVideoViewController.h"
#include "src/timing/AddTimestampsViewController.h"
#include "tests/src/export/ResultScreenTestSupport.h"
#include "tests/src/scorecard/EditorTestSupport.h"
#include "tests/src/timing/TimingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvel::testing {

// The whole road from the editor, driven as the golfer drives it, with a picture of every screen on the
// way saved beside the gallery's pictures.
class Road {
public:
    // Three holes, as the card is filled in.
    static constexpr int holes = 3;
    // The quickest export: "Low - 540p".
    static constexpr int lowResolution = 3;

    Road(kit::Harness& harness, const std::string& profileName, const std::string& journey)
        : harness_(harness), app_(harness), folder_(std::filesystem::path(TARVEL_GALLERY_DIR) / profileName),
          journey_(journey)
    {
        std::filesystem::create_directories(folder_);
    }

    ViewController& editor() { return *app_.editor; }
    kit::NavigationController& navigation()
    {
        return dynamic_cast<kit::NavigationController&>(*harness_.window()->rootViewController());
    }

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
        ASSERT_TRUE(harness_.chooseMenuAction("\u2009" + std::to_string(holes) + "\u2009"));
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

    // The hole-marking screen the media screen pushed, past its reveal, with the movie's first frame shown.
    MarkingScreen markingScreen()
    {
        MarkingScreen marking(harness_, std::dynamic_pointer_cast<AddTimestampsViewController>(
                                            navigation().viewControllers().back()));
        if (marking.screen)
            marking.settle();
        return marking;
    }

    // Whether the row of that resolution on the sheet over the result screen reads `title`.
    bool resolutionRowReads(FinalVideoViewController& result, int resolution, const std::string& title)
    {
        auto sheet = std::dynamic_pointer_cast<ExportViewController>(presentedOver(result));
        auto rows = sheet ? sheet->resolutionStack->arrangedSubviews() : std::vector<std::shared_ptr<kit::View>>{};
        return resolution < int(rows.size()) && harness_.findViewWithText(title, rows[size_t(resolution)].get());
    }

    // The export from the result screen at the resolution of the sheet's row `rowTitle`, with a picture of
    // the sheet, the progress card and the toast on the way. It must show the card and end in `toast` with
    // one new file in the photo library: that file, or nothing when it did not.
    std::string savedFileAt(FinalVideoViewController& result, int resolution, const std::string& rowTitle,
                            const std::string& toast)
    {
        ResultScreenExport saved = exportAt(result, resolution, rowTitle);
        EXPECT_TRUE(saved.ended);
        EXPECT_TRUE(saved.cardShown);
        EXPECT_TRUE(harness_.findViewWithText(toast)) << toast;
        EXPECT_EQ(saved.newFiles.size(), 1u);
        return saved.ended && saved.newFiles.size() == 1 ? saved.newFiles.front() : std::string();
    }

private:
    ResultScreenExport exportAt(FinalVideoViewController& result, int resolution, const std::string& rowTitle)
    {
        return exportFromResultScreen(harness_, result, resolution, 120, [&](ExportMoment moment) {
            switch (moment) {
            case ExportMoment::resolutionChosen:
                EXPECT_TRUE(resolutionRowReads(result, resolution, rowTitle));
                picture("resolution-sheet");
                break;
            case ExportMoment::progressCard:
                picture("progress-card");
                break;
            case ExportMoment::toast:
                harness_.advance(0.4); // the toast's way in
                picture("saved");
                break;
            }
        });
    }

    kit::Harness& harness_;
    LaunchedEditor app_;
    std::filesystem::path folder_;
    std::string journey_;
    int pictures_ = 0;
};

} // namespace tarvel::testing
