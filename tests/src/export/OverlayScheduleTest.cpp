#include "src/export/OverlaySchedule.h"

#include "kit/graphics/ImageData.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tarvel {
namespace {

kit::Image frameNumbered(int number)
{
    QImage pixels(4, 4, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(number, 0, 0));
    return kit::detail::makeImage(pixels, 1);
}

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
    EXPECT_EQ(keyframes.keyTimes, (std::vector<double>{0, 0.2, 0.45, 0.62, 9.99}));
    EXPECT_EQ(frameNumbers(keyframes.values), (std::vector<int>{0, 1, 2, 3, 3}));

    // A 1200 s video: 1.0 follows the 999 s start and the last frame is repeated to the end.
    keyframes = overlayKeyframes(sortedSchedule(scheduleOf({20, 45, 999})), 1200);
    EXPECT_EQ(keyframes.keyTimes, (std::vector<double>{0, 20 / 1200.0, 45 / 1200.0, 999 / 1200.0, 1.0}));
    EXPECT_EQ(frameNumbers(keyframes.values), (std::vector<int>{0, 1, 2, 2}));
}

TEST(OverlayScheduleTest, SortingFollowsTheTimesAndKeepsTheOrderOfEqualStarts)
{
    auto sorted = sortedSchedule(scheduleOf({50, 30, 999, 999}));
    EXPECT_EQ(frameNumbers({sorted[0].image, sorted[1].image, sorted[2].image, sorted[3].image}),
              (std::vector<int>{1, 0, 2, 3}));
}

TEST(OverlayScheduleTest, AnEmptyScheduleGivesNoKeyframes)
{
    auto keyframes = overlayKeyframes({}, 10);
    EXPECT_TRUE(keyframes.keyTimes.empty());
    EXPECT_TRUE(keyframes.values.empty());
}

} // namespace
} // namespace tarvel
