/*
 * Pins down MediaTime and TimeRange arithmetic: conversion from seconds with rounding, what
 * happens when values or timescales do not fit, the algebra of invalid, indefinite and infinite
 * times, a total order for compare, the rounding methods of convertScale and half-open time
 * ranges. Each test builds values directly and checks value, timescale and flags, so a change to
 * rounding or overflow rules shows up as exact numbers.
 */
#include "kit/media/MediaTime.h"
#include "kit/media/TimeRange.h"
#include "tests/kit/media/MediaPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kit {
namespace {

struct SecondsCase {
    double seconds;
    int32_t timescale;
    int64_t value;
    int32_t expectedTimescale;
};

TEST(MediaTime, MakeWithSecondsRoundsToTheNearestValue)
{
    // Rounding is to the nearest tick with halves away from zero: 12.5 gives 13 and −12.5 gives
    // −13, −0.4 gives 0, and 0.0166 × 600 = 9.96 gives 10. The timescale asked for is kept in
    // every case.
    const SecondsCase cases[] = {
        {12.4, 1, 12, 1},           {12.6, 1, 13, 1},
        {12.5, 1, 13, 1},           {-12.5, 1, -13, 1},
        {0.01, 600, 6, 600},        {1.0 / 3, 600, 200, 600},
        {2.4, 1200, 2880, 1200},    {999, 1, 999, 1},
        {1.0 / 30, 30, 1, 30},      {0.0166, 600, 10, 600},
        {-0.4, 1, 0, 1},            {20.4, 1, 20, 1},
        {61.6, 1, 62, 1},
    };
    for (const auto& c : cases) {
        MediaTime t = MediaTime::makeWithSeconds(c.seconds, c.timescale);
        EXPECT_EQ(t.value, c.value) << c.seconds << " at " << c.timescale;
        EXPECT_EQ(t.timescale, c.expectedTimescale) << c.seconds;
        EXPECT_TRUE(t.isNumeric());
    }
}

TEST(MediaTime, MakeWithSecondsOfHugeValuesMovesToACoarserTimescale)
{
    // 1e16 seconds at the largest timescale needs a value beyond int64, so the result moves to a
    // smaller timescale, sets hasBeenRounded and stays within a part in a billion of the input.
    MediaTime t = MediaTime::makeWithSeconds(1e16, MediaTime::maxTimescale);
    ASSERT_TRUE(t.isNumeric());
    EXPECT_LT(t.timescale, MediaTime::maxTimescale);
    EXPECT_TRUE(t.flags & MediaTime::hasBeenRounded);
    EXPECT_NEAR(t.seconds(), 1e16, 1e16 * 1e-9);

    // Seconds too large for any timescale become the infinity of matching sign rather than an
    // invalid time.
    EXPECT_TRUE(MediaTime::makeWithSeconds(1e300, 600).isPositiveInfinity());
    EXPECT_TRUE(MediaTime::makeWithSeconds(-1e300, 600).isNegativeInfinity());
}

TEST(MediaTime, SpecialSecondsAndTimescales)
{
    // NaN seconds and a zero or negative timescale give invalid times; invalid and indefinite
    // times read back as NaN seconds.
    EXPECT_FALSE(MediaTime::makeWithSeconds(std::nan(""), 600).isValid());
    EXPECT_TRUE(MediaTime::makeWithSeconds(INFINITY, 600).isPositiveInfinity());
    EXPECT_TRUE(MediaTime::makeWithSeconds(-INFINITY, 600).isNegativeInfinity());
    EXPECT_FALSE(MediaTime::makeWithSeconds(1, 0).isValid());
    EXPECT_FALSE(MediaTime::make(1, -5).isValid());

    EXPECT_TRUE(std::isnan(MediaTime::invalidTime().seconds()));
    EXPECT_TRUE(std::isnan(MediaTime::indefiniteTime().seconds()));
    EXPECT_EQ(MediaTime::positiveInfinityTime().seconds(), INFINITY);
    EXPECT_EQ(MediaTime::negativeInfinityTime().seconds(), -INFINITY);
    EXPECT_DOUBLE_EQ(MediaTime::make(1001, 30000).seconds(), 1001.0 / 30000);
}

TEST(MediaTime, AdditionUsesTheCommonTimescale)
{
    // The sum uses the least common multiple of the timescales: 1/30 + 1/600 is 20/600 + 1/600 =
    // 21/600, and 1/3 + 1/4 is 4/12 + 3/12 = 7/12.
    MediaTime sum = MediaTime::make(1, 30) + MediaTime::make(1, 600);
    EXPECT_EQ(sum.value, 21);
    EXPECT_EQ(sum.timescale, 600);

    MediaTime mixed = MediaTime::make(1, 3) + MediaTime::make(1, 4);
    EXPECT_EQ(mixed.value, 7);
    EXPECT_EQ(mixed.timescale, 12);

    // With 150000 as the common timescale, 1001/30000 is 5005 ticks and 1/25 is 6000, so the
    // difference is −995/150000.
    MediaTime difference = MediaTime::make(1001, 30000) - MediaTime::make(1, 25);
    EXPECT_EQ(difference, MediaTime::make(1001 * 5 - 6000, 150000));
}

TEST(MediaTime, AdditionWithTimescalesWhoseMultipleDoesNotFit)
{
    // Coprime timescales near 2^31: the exact common timescale needs 62 bits.
    MediaTime a = MediaTime::make(1, 2147483647);
    // The two timescales are coprime, so their common multiple is their product, too large for a
    // timescale; the sum falls back to maxTimescale with a value of 2 ticks and is marked rounded.
    MediaTime b = MediaTime::make(1, 2147483646);
    MediaTime sum = a + b;
    ASSERT_TRUE(sum.isNumeric());
    EXPECT_EQ(sum.timescale, MediaTime::maxTimescale);
    EXPECT_EQ(sum.value, 2);
    EXPECT_TRUE(sum.flags & MediaTime::hasBeenRounded);
}

TEST(MediaTime, AdditionThatOverflowsTheValueStaysFinite)
{
    // Doubling a value at int64 max overflows, so the sum halves the timescale to 500 and keeps
    // the value, within a part in 1e12.
    MediaTime big = MediaTime::make(std::numeric_limits<int64_t>::max(), 1000);
    MediaTime sum = big + big;
    ASSERT_TRUE(sum.isNumeric());
    EXPECT_EQ(sum.timescale, 500);
    EXPECT_NEAR(sum.seconds(), 2 * big.seconds(), big.seconds() * 1e-12);

    // At timescale 1 no coarser timescale is left, so the sum saturates to the infinity of
    // matching sign; negating int64 min has no int64 result either and gives positive infinity.
    MediaTime huge = MediaTime::make(std::numeric_limits<int64_t>::max(), 1);
    EXPECT_TRUE((huge + huge).isPositiveInfinity());
    MediaTime lowest = MediaTime::make(std::numeric_limits<int64_t>::min(), 1);
    EXPECT_TRUE((lowest + lowest).isNegativeInfinity());
    EXPECT_EQ(lowest.negated(), MediaTime::positiveInfinityTime());
}

TEST(MediaTime, ArithmeticWithSpecialTimes)
{
    const MediaTime one = MediaTime::make(1, 1);
    const MediaTime inf = MediaTime::positiveInfinityTime();
    const MediaTime ninf = MediaTime::negativeInfinityTime();
    // Sums with no defined value (anything with invalid, +∞ plus −∞, +∞ minus +∞) are invalid;
    // indefinite plus a number stays indefinite.
    EXPECT_FALSE((MediaTime::invalidTime() + one).isValid());
    EXPECT_FALSE((inf + ninf).isValid());
    EXPECT_FALSE((inf - inf).isValid());
    EXPECT_TRUE((inf - ninf).isPositiveInfinity());
    EXPECT_TRUE((inf + one).isPositiveInfinity());
    EXPECT_TRUE((one - inf).isNegativeInfinity());
    EXPECT_TRUE((MediaTime::indefiniteTime() + one).isIndefinite());
}

TEST(MediaTime, ComparisonIsByValueWithSpecialTimesOrdered)
{
    EXPECT_EQ(MediaTime::make(1, 2), MediaTime::make(300, 600));
    // Compared by value across timescales: 1/3 is below 334/1000, and the int64-max pair must be
    // ordered without overflowing when scaled to a common timescale.
    EXPECT_LT(MediaTime::make(1, 3), MediaTime::make(334, 1000));
    EXPECT_GT(MediaTime::make(std::numeric_limits<int64_t>::max(), 1),
              MediaTime::make(std::numeric_limits<int64_t>::max(), 2));

    // compare is a total order: negative infinity, then numbers, indefinite, positive infinity and
    // invalid last, each equal only to itself; every pair is checked both ways.
    const MediaTime ordered[] = {
        MediaTime::negativeInfinityTime(), MediaTime::make(-5, 1), MediaTime::zero(), MediaTime::make(1, 600),
        MediaTime::indefiniteTime(), MediaTime::positiveInfinityTime(), MediaTime::invalidTime(),
    };
    for (size_t i = 0; i < std::size(ordered); ++i)
        for (size_t j = 0; j < std::size(ordered); ++j)
            EXPECT_EQ(compare(ordered[i], ordered[j]), i < j ? -1 : (i > j ? 1 : 0)) << i << " vs " << j;
}

struct ScaleCase {
    MediaTime time;
    int32_t timescale;
    TimeRoundingMethod method;
    int64_t expected;
};

TEST(MediaTime, ConvertScaleRoundsAsAsked)
{
    using M = TimeRoundingMethod;
    // 1001/30000 s at 600 is 20.02, so 20; 1/4 s at 2 is exactly half a tick, which
    // half-away-from-zero sends to 1 (and −1 for −1/4) and toward-zero to 0; 1/5 s is 0.4 of a
    // tick, which away-from-zero makes 1, and −1/5 goes to 0 toward positive infinity and to −1
    // toward negative infinity.
    const ScaleCase cases[] = {
        {MediaTime::make(1001, 30000), 600, M::roundHalfAwayFromZero, 20},
        {MediaTime::make(1, 4), 2, M::roundHalfAwayFromZero, 1},
        {MediaTime::make(-1, 4), 2, M::roundHalfAwayFromZero, -1},
        {MediaTime::make(1, 4), 2, M::roundTowardZero, 0},
        {MediaTime::make(1, 5), 2, M::roundAwayFromZero, 1},
        {MediaTime::make(-1, 5), 2, M::roundTowardPositiveInfinity, 0},
        {MediaTime::make(-1, 5), 2, M::roundTowardNegativeInfinity, -1},
        {MediaTime::make(7, 3), 600, M::roundHalfAwayFromZero, 1400},
    };
    for (const auto& c : cases) {
        MediaTime converted = c.time.convertScale(c.timescale, c.method);
        EXPECT_EQ(converted.value, c.expected) << c.time.description();
        EXPECT_EQ(converted.timescale, c.timescale);
    }
    // A converted value that no longer fits saturates to infinity, infinities stay infinite, and a
    // zero target timescale is invalid.
    EXPECT_TRUE(MediaTime::make(std::numeric_limits<int64_t>::max(), 1).convertScale(600).isPositiveInfinity());
    EXPECT_TRUE(MediaTime::positiveInfinityTime().convertScale(600).isPositiveInfinity());
    EXPECT_FALSE(MediaTime::make(1, 1).convertScale(0).isValid());
}

TEST(TimeRange, InvalidZeroAndEquality)
{
    // Invalid ranges equal one another but differ from the zero range, which is valid and empty.
    EXPECT_FALSE(TimeRange::invalidRange().isValid());
    EXPECT_EQ(TimeRange::invalidRange(), TimeRange::invalidRange());
    EXPECT_NE(TimeRange::invalidRange(), TimeRange::zero());
    EXPECT_TRUE(TimeRange::zero().isValid());
    EXPECT_TRUE(TimeRange::zero().isEmpty());

    TimeRange a = TimeRange::make(MediaTime::zero(), MediaTime::make(3, 1));
    TimeRange b = TimeRange::make(MediaTime::make(0, 600), MediaTime::make(1800, 600));
    // Equality compares times by value, so 0 + 3 s equals 0/600 + 1800/600; a negative duration
    // makes a range invalid.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, TimeRange::make(MediaTime::zero(), MediaTime::make(1801, 600)));
    EXPECT_FALSE(TimeRange::make(MediaTime::zero(), MediaTime::make(-1, 1)).isValid());
}

TEST(TimeRange, ContainsItsStartButNotItsEnd)
{
    TimeRange r = TimeRange::make(MediaTime::make(1, 1), MediaTime::make(2, 1));
    EXPECT_EQ(r.end(), MediaTime::make(3, 1));
    // The range 1 s + 2 s is half-open [1 s, 3 s): 600/600 and 2999/1000 lie inside, 3 s and
    // 999/1000 do not, and the empty zero range contains nothing, not even its start.
    EXPECT_TRUE(r.containsTime(MediaTime::make(600, 600)));
    EXPECT_TRUE(r.containsTime(MediaTime::make(2999, 1000)));
    EXPECT_FALSE(r.containsTime(MediaTime::make(3, 1)));
    EXPECT_FALSE(r.containsTime(MediaTime::make(999, 1000)));
    EXPECT_FALSE(TimeRange::zero().containsTime(MediaTime::zero()));
    EXPECT_FALSE(TimeRange::invalidRange().containsTime(MediaTime::zero()));
    // fromTimeToTime takes an end rather than a duration: from 1/2 s to 2 s gives a duration of
    // 3/2 s.
    EXPECT_EQ(TimeRange::fromTimeToTime(MediaTime::make(1, 2), MediaTime::make(2, 1)).duration,
              MediaTime::make(3, 2));
}

} // namespace
} // namespace kit
