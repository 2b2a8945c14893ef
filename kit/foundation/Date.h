#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A point in time: seconds since the platform's reference date, 1 January 2001 00:00 UTC.
struct Date {
    double timeIntervalSinceReferenceDate = 0;

    // The current clock's reference-date time.
    static Date now();

    // "2026-01-01T00:00:00Z"; a fraction of a second is written (to the microsecond) only when there is one.
    // The form carries the years 1 to 9999: a date outside them is written as the nearest it carries, one
    // that is not a number as the reference date.
    std::string iso8601String() const;
    // Reads the form above (UTC, "Z") for the years 1 to 9999; a leap second ("23:59:60") reads as the
    // following second, and is refused at the very end of 9999. Anything else gives nothing.
    static std::optional<Date> fromISO8601(std::string_view text);

    friend auto operator<=>(const Date&, const Date&) = default;
};

} // namespace kit
