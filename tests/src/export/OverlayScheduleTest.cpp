/*
 * Checks the scorecard overlay schedule in four steps. makeSchedule pairs each frame with a
 * whole-second start taken from the hole-end timestamps. sortedSchedule orders entries by start.
 * overlayKeyframes turns a sorted schedule and a video length into key times and frame values, and
 * tintScreenshots draws each frame onto a coloured rounded card. Frames are told apart by storing
 * their index in the red byte of a tiny solid image, which frameNumbers reads back.
 */
#include "src/export/OverlaySchedule.h"

#include "kit/graphics/ImageData.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// The index becomes the red byte of a 4 × 4 image at scale 1, so these helpers suit indices 0 to
// 255, the range of a colour byte.
kit::Image frameNumbered(int number)
{
    QImage pixels(4, 4, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(number, 0, 0));
    return kit::detail::makeImage(pixels, 1);
}

// Entry i gets frame i and a start of startSeconds[i] at timescale 1, that is, in whole seconds.
std::vector<ScheduleEntry> scheduleOf(const std::vector<int>& startSeconds)
{
    std::vector<ScheduleEntry> schedule;
    for (size_t i = 0; i < startSeconds.size(); ++i)
        schedule.push_back({frameNumbered(int(i)), kit::MediaTime::make(startSeconds[i], 1)});
    return schedule;
}

std::vector<int> frameNumbers(const std::vector<kit::Image>& images)
{
    std::vector<int> numbers;
    for (const auto& image : images)
        numbers.push_back(qRed(kit::detail::qimage(image).pixel(0, 0)));
    return numbers;
}

TEST(OverlayScheduleTest, KeyTimesEndAtTheLastStartOrOne)
{
    // Three holes marked in a 100 s video: the last frame's 999 s start lies past the end.
    auto keyframes = overlayKeyframes(sortedSchedule(scheduleOf({20, 45, 62, 999})), 100);
    // After a leading 0, each start is divided by the video length (45 / 100 = 0.45). Since 999 /
    // 100 = 9.99 already passes 1, no 1.0 key follows it.
    EXPECT_EQ(keyframes.keyTimes, (std::vector<double>{0, 0.2, 0.45, 0.62, 9.99}));
    // Frame 0 is shown from key 0, each entry's start brings in the next frame, and the last frame
    // is repeated for the final key.
    EXPECT_EQ(frameNumbers(keyframes.values), (std::vector<int>{0, 1, 2, 3, 3}));

    // A 1200 s video: 1.0 follows the 999 s start and the last frame is repeated to the end.
    keyframes = overlayKeyframes(sortedSchedule(scheduleOf({20, 45, 999})), 1200);
    // Here 999 / 1200 is below 1, so a closing 1.0 key is added after it.
    EXPECT_EQ(keyframes.keyTimes, (std::vector<double>{0, 20 / 1200.0, 45 / 1200.0, 999 / 1200.0, 1.0}));
    EXPECT_EQ(frameNumbers(keyframes.values), (std::vector<int>{0, 1, 2, 2}));
}

TEST(OverlayScheduleTest, SortingFollowsTheTimesAndKeepsTheOrderOfEqualStarts)
{
    auto sorted = sortedSchedule(scheduleOf({50, 30, 999, 999}));
    // The sort puts 30 s (frame 1) before 50 s (frame 0) and keeps frames 2 and 3, both at 999 s,
    // in their given order.
    EXPECT_EQ(frameNumbers({sorted[0].image, sorted[1].image, sorted[2].image, sorted[3].image}),
              (std::vector<int>{1, 0, 2, 3}));
}

TEST(OverlayScheduleTest, EntriesStartAtTheirHoleEndToTheNearestSecondAndUnmarkedOnesAt999)
{
    std::vector<kit::Image> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(frameNumbered(i));
    struct Case {
        const char* name;
        std::vector<double> timestamps;
        std::vector<double> starts;
    };
    // Timestamps round to the nearest second (20.4 → 20, 61.6 → 62, 12.6 → 13), and frames beyond
    // the last timestamp start at 999 s. In every case the schedule keeps one entry per frame, in
    // frame order.
    const Case cases[] = {
        {"whole seconds", {20.4, 45, 61.6, 80, 95, 110, 130, 150, 170}, {20, 45, 62, 80, 95, 110, 130, 150, 170, 999}},
        {"three of nine marked", {12.4, 12.6, 30}, {12, 13, 30, 999, 999, 999, 999, 999, 999, 999}},
        {"none marked", {}, {999, 999, 999, 999, 999, 999, 999, 999, 999, 999}},
    };
    for (const auto& c : cases) {
        auto schedule = makeSchedule(frames, c.timestamps);
        ASSERT_EQ(schedule.size(), frames.size()) << c.name;
        for (size_t i = 0; i < schedule.size(); ++i) {
            EXPECT_EQ(schedule[i].start.timescale, 1) << c.name;
            EXPECT_EQ(schedule[i].start.seconds(), c.starts[i]) << c.name << ", frame " << i;
            EXPECT_EQ(schedule[i].image, frames[i]) << c.name << ", frame " << i;
        }
    }
}

TEST(OverlayScheduleTest, TintingPutsEachFrameOnARoundedCardOfTheColourAndKeepsItsSize)
{
    // A frame of 40 × 20 points at scale 2 whose right half carries opaque white text.
    QImage pixels(80, 40, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 40; x < 80; ++x)
            pixels.setPixelColor(x, y, Qt::white);
    kit::Image frame = kit::detail::makeImage(pixels, 2);

    // Both a translucent and an opaque colour are tried, and the card's background alpha must
    // follow the colour's alpha in each.
    for (double transparency : {0.35, 1.0}) {
        auto tinted = tintScreenshots({frame, frame}, kit::Color::rgba(1, 0, 0, transparency));
        ASSERT_EQ(tinted.size(), 2u);
        const kit::Image& card = tinted[0];
        EXPECT_EQ(card.pixelWidth(), 80);
        EXPECT_EQ(card.pixelHeight(), 40);
        EXPECT_EQ(card.scale(), 2);
        // Pixel (20, 20) lies in the transparent left half and shows only the red card. Pixel (60,
        // 20) lies in the white half, whose green stays 1 on top of the card.
        kit::Rgba background = card.pixel(20, 20);
        EXPECT_NEAR(background.red, 1, 0.02);
        EXPECT_NEAR(background.alpha, transparency, 0.02);
        kit::Rgba text = card.pixel(60, 20);
        EXPECT_NEAR(text.green, 1, 0.02);
        EXPECT_NEAR(text.alpha, 1, 0.02);
        // The corners are rounded away (6 points of radius).
        EXPECT_LT(card.pixel(0, 0).alpha, 0.1);
    }
    // An empty frame list gives an empty result.
    EXPECT_TRUE(tintScreenshots({}, kit::Color::black()).empty());
    // A frame without pixels cannot be drawn and is left out.
    EXPECT_EQ(tintScreenshots({kit::Image(), frame}, kit::Color::black()).size(), 1u);
}

TEST(OverlayScheduleTest, AnEmptyScheduleGivesNoKeyframes)
{
    // With no entries there are no key times at all, not even the leading 0.
    auto keyframes = overlayKeyframes({}, 10);
    EXPECT_TRUE(keyframes.keyTimes.empty());
    EXPECT_TRUE(keyframes.values.empty());
}

} // namespace
} // namespace tarvel
