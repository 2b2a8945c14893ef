/*
 * Rational time arithmetic on a 64-bit value over a 32-bit timescale, with invalid, indefinite and
 * signed infinite times. Intermediate products use 128-bit integers, so results are computed
 * exactly and then fitted. `roundedDivide` rounds by the chosen method. `fitted` halves the
 * timescale until the value fits 64 bits, marking the time rounded, or gives an infinity. `rankOf`
 * orders the non-numeric kinds, so `compare`, `add` and `seconds` deal with them before touching
 * values.
 */
#include "kit/media/MediaTime.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

namespace kit {

namespace {

// A GCC and Clang extension. It holds any product of a 64-bit value and a 32-bit timescale without
// overflow.
__extension__ typedef __int128 Wide;

constexpr Wide int64Max = std::numeric_limits<int64_t>::max();
constexpr Wide int64Min = std::numeric_limits<int64_t>::min();

Wide absolute(Wide v) { return v < 0 ? -v : v; }

// numerator / denominator (denominator > 0) rounded as asked; `inexact` tells whether a remainder was dropped.
Wide roundedDivide(Wide numerator, Wide denominator, TimeRoundingMethod method, bool& inexact)
{
    // Examples: 7 / 2 rounded half away from zero gives 3 with remainder 1, and 2·1 ≥ 2, so the
    // result is 4. For −7 / 2 it is −3 with remainder −1, giving −4. Toward positive infinity, −7
    // / 2 stays −3.
    Wide quotient = numerator / denominator; // truncates toward zero
    Wide remainder = numerator % denominator;
    inexact = remainder != 0;
    if (!inexact)
        return quotient;
    // The denominator is positive, so the numerator alone gives the result's sign.
    int sign = numerator < 0 ? -1 : 1;
    bool awayFromZero = false;
    switch (method) {
    case TimeRoundingMethod::roundHalfAwayFromZero:
        awayFromZero = 2 * absolute(remainder) >= denominator;
        break;
    case TimeRoundingMethod::roundTowardZero:
        break;
    case TimeRoundingMethod::roundAwayFromZero:
        awayFromZero = true;
        break;
    case TimeRoundingMethod::roundTowardPositiveInfinity:
        awayFromZero = sign > 0;
        break;
    case TimeRoundingMethod::roundTowardNegativeInfinity:
        awayFromZero = sign < 0;
        break;
    }
    return awayFromZero ? quotient + sign : quotient;
}

MediaTime infinityWithSign(Wide sign)
{
    return sign < 0 ? MediaTime::negativeInfinityTime() : MediaTime::positiveInfinityTime();
}

// A time of `value / timescale`, moved to coarser timescales while the value does not fit 64 bits.
MediaTime fitted(Wide value, Wide timescale, bool rounded)
{
    // Example: a value of 2^64 at timescale 600 becomes 2^63 at 300, still one past the maximum,
    // then 2^62 at 150. At timescale 1 nothing coarser exists, so the result is an infinity.
    while (value > int64Max || value < int64Min) {
        if (timescale <= 1)
            return infinityWithSign(value);
        bool inexact = false;
        value = roundedDivide(value, 2, TimeRoundingMethod::roundHalfAwayFromZero, inexact);
        timescale /= 2;
        rounded = true;
    }
    MediaTime time{static_cast<int64_t>(value), static_cast<int32_t>(timescale), MediaTime::valid};
    if (rounded)
        time.flags |= MediaTime::hasBeenRounded;
    return time;
}

// The enumerator order is the ordering `compare` uses: −∞ < numbers < indefinite < +∞ < invalid.
enum class Rank { negativeInfinity, numeric, indefinite, positiveInfinity, invalid };

Rank rankOf(const MediaTime& t)
{
    if (!t.isValid())
        return Rank::invalid;
    if (t.isPositiveInfinity())
        return Rank::positiveInfinity;
    if (t.isNegativeInfinity())
        return Rank::negativeInfinity;
    if (t.isIndefinite())
        return Rank::indefinite;
    return Rank::numeric;
}

MediaTime addNumeric(const MediaTime& a, const MediaTime& b)
{
    if (a.timescale == b.timescale)
        return fitted(Wide(a.value) + b.value, a.timescale, false);
    Wide ta = a.timescale, tb = b.timescale;
    // `common` is the least common multiple of the two timescales. Example: 1/600 + 1/1000 gives
    // common 3000 and numerator 1000 + 600 = 1600 over 600000. Dividing by 600000/3000 = 200 gives
    // 8/3000, exactly 1/375.
    Wide common = ta / std::gcd(a.timescale, b.timescale) * tb;
    // The exact sum is numerator / (ta * tb); expressed at the common timescale when that fits 32 bits.
    Wide numerator = Wide(a.value) * tb + Wide(b.value) * ta;
    if (common <= MediaTime::maxTimescale)
        return fitted(numerator / (ta * tb / common), common, false);
    bool inexact = false;
    // When the common timescale is too large, the sum is rescaled to `maxTimescale` and rounded
    // half away from zero. The rounded flag is set only if a remainder was dropped.
    Wide value = roundedDivide(numerator * MediaTime::maxTimescale, ta * tb,
                               TimeRoundingMethod::roundHalfAwayFromZero, inexact);
    return fitted(value, MediaTime::maxTimescale, inexact);
}

} // namespace

MediaTime MediaTime::make(int64_t value, int32_t timescale)
{
    // Zero and negative timescales give the invalid time rather than a division by them later.
    if (timescale <= 0)
        return invalidTime();
    return {value, timescale, valid};
}

MediaTime MediaTime::makeWithSeconds(double seconds, int32_t preferredTimescale)
{
    if (std::isnan(seconds) || preferredTimescale <= 0)
        return invalidTime();
    if (std::isinf(seconds))
        return seconds > 0 ? positiveInfinityTime() : negativeInfinityTime();
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    double timescale = preferredTimescale;
    bool rounded = false;
    // Example: 0.001 s at 600 is 0.6 ticks, which rounds to 1. That differs from 0.6, so the time
    // is marked rounded.
    double scaled = std::round(seconds * timescale);
    while (std::fabs(scaled) >= limit) {
        if (timescale <= 1)
            return seconds > 0 ? positiveInfinityTime() : negativeInfinityTime();
        // The timescale is halved, and floored, until the tick count fits below 2^63. At timescale
        // 1 the seconds are too large, so the result is an infinity of their sign.
        timescale = std::floor(timescale / 2);
        scaled = std::round(seconds * timescale);
        rounded = true;
    }
    if (scaled != seconds * timescale)
        rounded = true;
    MediaTime time{static_cast<int64_t>(scaled), static_cast<int32_t>(timescale), valid};
    if (rounded)
        time.flags |= hasBeenRounded;
    return time;
}

double MediaTime::seconds() const
{
    switch (rankOf(*this)) {
    case Rank::invalid:
    case Rank::indefinite:
        // Indefinite has no number of seconds, so it gives NaN like an invalid time.
        return std::numeric_limits<double>::quiet_NaN();
    case Rank::positiveInfinity:
        return std::numeric_limits<double>::infinity();
    case Rank::negativeInfinity:
        return -std::numeric_limits<double>::infinity();
    case Rank::numeric:
        break;
    }
    return static_cast<double>(value) / timescale;
}

MediaTime MediaTime::convertScale(int32_t newTimescale, TimeRoundingMethod method) const
{
    if (!isValid() || newTimescale <= 0)
        return invalidTime();
    // Infinities and indefinite keep their kind whatever timescale is asked for.
    if (!isNumeric() || newTimescale == timescale)
        return *this;
    bool inexact = false;
    // Example: 1/7 converted to timescale 10 gives 10/7, which is 1 with remainder 3; half away
    // from zero keeps 1, and the result is marked rounded. A flag already set on the source is
    // carried over.
    Wide scaled = roundedDivide(Wide(value) * newTimescale, timescale, method, inexact);
    if (scaled > int64Max || scaled < int64Min)
        return infinityWithSign(scaled);
    MediaTime time{static_cast<int64_t>(scaled), newTimescale, valid};
    if (inexact || (flags & hasBeenRounded))
        time.flags |= hasBeenRounded;
    return time;
}

MediaTime MediaTime::negated() const
{
    switch (rankOf(*this)) {
    case Rank::positiveInfinity:
        return negativeInfinityTime();
    case Rank::negativeInfinity:
        return positiveInfinityTime();
    case Rank::numeric:
        // Goes through `fitted` because negating the smallest 64-bit value does not fit; that case
        // moves to a coarser timescale.
        return fitted(-Wide(value), timescale, flags & hasBeenRounded);
    default:
        return *this;
    }
}

std::string MediaTime::description() const
{
    switch (rankOf(*this)) {
    case Rank::invalid:
        return "{INVALID}";
    case Rank::indefinite:
        return "{INDEFINITE}";
    case Rank::positiveInfinity:
        return "{+INFINITY}";
    case Rank::negativeInfinity:
        return "{-INFINITY}";
    case Rank::numeric:
        break;
    }
    char text[96];
    // Prints the raw value, the timescale and the seconds to three decimals, for example {900/600
    // = 1.500}.
    std::snprintf(text, sizeof text, "{%lld/%d = %.3f}", static_cast<long long>(value), timescale, seconds());
    return text;
}

MediaTime add(const MediaTime& a, const MediaTime& b)
{
    // Precedence: invalid over indefinite over infinity. Opposite infinities give invalid.
    Rank ra = rankOf(a), rb = rankOf(b);
    if (ra == Rank::invalid || rb == Rank::invalid)
        return MediaTime::invalidTime();
    if (ra == Rank::indefinite || rb == Rank::indefinite)
        return MediaTime::indefiniteTime();
    bool positive = ra == Rank::positiveInfinity || rb == Rank::positiveInfinity;
    bool negative = ra == Rank::negativeInfinity || rb == Rank::negativeInfinity;
    if (positive && negative)
        return MediaTime::invalidTime();
    if (positive)
        return MediaTime::positiveInfinityTime();
    if (negative)
        return MediaTime::negativeInfinityTime();
    return addNumeric(a, b);
}

MediaTime subtract(const MediaTime& a, const MediaTime& b)
{
    // Through negation, so +∞ minus +∞ is invalid by `add`'s rule.
    return add(a, b.negated());
}

MediaTime minimum(const MediaTime& a, const MediaTime& b)
{
    // On a tie `a` is returned. An invalid time ranks highest, so `minimum` prefers a valid time
    // and `maximum` returns the invalid one.
    return compare(b, a) < 0 ? b : a;
}

MediaTime maximum(const MediaTime& a, const MediaTime& b)
{
    return compare(b, a) > 0 ? b : a;
}

int compare(const MediaTime& a, const MediaTime& b)
{
    Rank ra = rankOf(a), rb = rankOf(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    // Two non-numeric times of the same kind compare equal.
    if (ra != Rank::numeric)
        return 0;
    // Cross-multiplying in 128 bits compares exactly across timescales: 1/2 against 2/4 gives 4
    // against 4, so the two are equal.
    Wide left = Wide(a.value) * b.timescale;
    Wide right = Wide(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

} // namespace kit
