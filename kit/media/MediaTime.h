#pragma once

#include <cstdint>
#include <string>

namespace kit {

// How a time is rounded when its timescale changes or a value does not fit exactly.
enum class TimeRoundingMethod {
    roundHalfAwayFromZero, // the default
    roundTowardZero,
    roundAwayFromZero,
    roundTowardPositiveInfinity,
    roundTowardNegativeInfinity,
};

// A rational media time: value / timescale seconds, or one of the special times named by its flags.
// Arithmetic never overflows: intermediate products use 128 bits, and a result that does not fit its
// timescale moves to a coarser one (flagged `hasBeenRounded`) or, past every timescale, to an infinity.
struct MediaTime {
    enum Flags : uint32_t {
        valid = 1u << 0,
        hasBeenRounded = 1u << 1,
        positiveInfinity = 1u << 2,
        negativeInfinity = 1u << 3,
        indefinite = 1u << 4,
    };

    static constexpr int32_t maxTimescale = 0x7fffffff;
    static constexpr int32_t defaultTimescale = 600;

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;

    static MediaTime make(int64_t value, int32_t timescale);
    // The nearest time at `preferredTimescale`; coarser when the value would not fit. NaN gives the
    // invalid time, infinities the infinite times.
    static MediaTime makeWithSeconds(double seconds, int32_t preferredTimescale);
    static MediaTime invalidTime() { return {}; }
    static MediaTime zero() { return {0, 1, valid}; }
    static MediaTime positiveInfinityTime() { return {0, 0, valid | positiveInfinity}; }
    static MediaTime negativeInfinityTime() { return {0, 0, valid | negativeInfinity}; }
    static MediaTime indefiniteTime() { return {0, 0, valid | indefinite}; }

    bool isValid() const { return (flags & valid) != 0; }
    bool isPositiveInfinity() const { return isValid() && (flags & positiveInfinity); }
    bool isNegativeInfinity() const { return isValid() && (flags & negativeInfinity); }
    bool isIndefinite() const { return isValid() && (flags & indefinite); }
    // Valid and neither infinite nor indefinite.
    bool isNumeric() const { return isValid() && !(flags & (positiveInfinity | negativeInfinity | indefinite)); }

    // NaN for invalid and indefinite times, ±infinity for the infinite ones.
    double seconds() const;

    MediaTime convertScale(int32_t newTimescale,
                           TimeRoundingMethod method = TimeRoundingMethod::roundHalfAwayFromZero) const;
    MediaTime negated() const;

    // A printable form for diagnostics: "{value/timescale = seconds}", or the special time's name.
    std::string description() const;
};

// Sum and difference. Invalid in, invalid out; +∞ + −∞ is invalid; indefinite absorbs finite times.
// Mixed timescales give their least common multiple, or the largest timescale (rounded) when it is too big.
MediaTime add(const MediaTime& a, const MediaTime& b);
MediaTime subtract(const MediaTime& a, const MediaTime& b);
MediaTime minimum(const MediaTime& a, const MediaTime& b);
MediaTime maximum(const MediaTime& a, const MediaTime& b);

// Total order by value: −∞ < numeric times < indefinite < +∞ < invalid; 1/2 equals 300/600.
int compare(const MediaTime& a, const MediaTime& b);

inline bool operator==(const MediaTime& a, const MediaTime& b) { return compare(a, b) == 0; }
inline bool operator<(const MediaTime& a, const MediaTime& b) { return compare(a, b) < 0; }
inline bool operator<=(const MediaTime& a, const MediaTime& b) { return compare(a, b) <= 0; }
inline bool operator>(const MediaTime& a, const MediaTime& b) { return compare(a, b) > 0; }
inline bool operator>=(const MediaTime& a, const MediaTime& b) { return compare(a, b) >= 0; }
inline MediaTime operator+(const MediaTime& a, const MediaTime& b) { return add(a, b); }
inline MediaTime operator-(const MediaTime& a, const MediaTime& b) { return subtract(a, b); }

} // namespace kit
