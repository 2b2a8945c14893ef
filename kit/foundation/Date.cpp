#include "kit/foundation/Date.h"

#include "kit/foundation/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace kit {
namespace {

constexpr std::int64_t microsecondsPerSecond = 1'000'000;
constexpr std::int64_t microsecondsPerDay = 86'400 * microsecondsPerSecond;
constexpr double referenceDateUnixSeconds = 978307200;

// The text form has four digits for the year: it carries the years 1 to 9999, to the microsecond.
constexpr std::int64_t firstDay = std::chrono::sys_days{std::chrono::year{1} / 1 / 1}.time_since_epoch().count();
constexpr std::int64_t dayAfterLast =
    std::chrono::sys_days{std::chrono::year{10000} / 1 / 1}.time_since_epoch().count();
constexpr std::int64_t earliestMicroseconds = firstDay * microsecondsPerDay;
constexpr std::int64_t latestMicroseconds = dayAfterLast * microsecondsPerDay - 1;

// Microseconds since 1970, held to the range the text form carries: a date beyond it is written as the
// nearest one it carries, so that whatever is written reads back. A date that is not a number is written as
// the reference date.
std::int64_t writableMicroseconds(double timeIntervalSinceReferenceDate)
{
    const double unixSeconds = std::isnan(timeIntervalSinceReferenceDate)
                                   ? referenceDateUnixSeconds
                                   : timeIntervalSinceReferenceDate + referenceDateUnixSeconds;
    // Clamped once before rounding, where the bounds are far from the integer's limits, and once after, where
    // they are exact.
    const double micros = std::clamp(unixSeconds * double(microsecondsPerSecond), double(earliestMicroseconds) - 1e6,
                                     double(latestMicroseconds) + 1e6);
    return std::clamp<std::int64_t>(std::llround(micros), earliestMicroseconds, latestMicroseconds);
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

// Reads exactly `count` digits.
bool readDigits(std::string_view text, size_t& position, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++position) {
        if (position >= text.size() || text[position] < '0' || text[position] > '9')
            return false;
        value = value * 10 + (text[position] - '0');
    }
    return true;
}

bool expect(std::string_view text, size_t& position, char c)
{
    if (position >= text.size() || text[position] != c)
        return false;
    ++position;
    return true;
}

} // namespace

Date Date::now()
{
    return {Clock::current().referenceDateTime()};
}

std::string Date::iso8601String() const
{
    using namespace std::chrono;
    const std::int64_t micros = writableMicroseconds(timeIntervalSinceReferenceDate);
    const std::int64_t days = floorDivide(micros, microsecondsPerDay);
    std::int64_t rest = micros - days * microsecondsPerDay;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    const int hour = int(rest / (3600 * microsecondsPerSecond));
    rest %= 3600 * microsecondsPerSecond;
    const int minute = int(rest / (60 * microsecondsPerSecond));
    rest %= 60 * microsecondsPerSecond;
    const int second = int(rest / microsecondsPerSecond);
    const int fraction = int(rest % microsecondsPerSecond);

    char text[64];
    int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", int(date.year()),
        unsigned(date.month()), unsigned(date.day()), hour, minute, second);
    std::string result(text, size_t(length));
    if (fraction != 0) {
        std::snprintf(text, sizeof text, ".%06d", fraction);
        std::string digits(text);
        while (digits.back() == '0')
            digits.pop_back();
        result += digits;
    }
    return result + "Z";
}

std::optional<Date> Date::fromISO8601(std::string_view text)
{
    using namespace std::chrono;
    size_t position = 0;
    int year, month, day, hour, minute, second;
    if (!readDigits(text, position, 4, year) || !expect(text, position, '-') || !readDigits(text, position, 2, month)
        || !expect(text, position, '-') || !readDigits(text, position, 2, day) || !expect(text, position, 'T')
        || !readDigits(text, position, 2, hour) || !expect(text, position, ':')
        || !readDigits(text, position, 2, minute) || !expect(text, position, ':')
        || !readDigits(text, position, 2, second))
        return std::nullopt;
    double fraction = 0;
    if (position < text.size() && text[position] == '.') {
        ++position;
        double scale = 0.1;
        const size_t firstDigit = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            fraction += (text[position] - '0') * scale;
            scale /= 10;
            ++position;
        }
        if (position == firstDigit)
            return std::nullopt;
    }
    if (!expect(text, position, 'Z') || position != text.size())
        return std::nullopt;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(month)},
        std::chrono::day{unsigned(day)}};
    if (!date.ok() || year < 1 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const auto days = sys_days{date}.time_since_epoch().count();
    // A leap second reads as the second after it, the next day's first at the day's end; the one at the end
    // of 9999 would be a day the text form cannot carry back.
    if (days + 1 == dayAfterLast && hour == 23 && minute == 59 && second == 60)
        return std::nullopt;
    const double unixSeconds = double(days) * 86400 + hour * 3600 + minute * 60 + second + fraction;
    return Date{unixSeconds - referenceDateUnixSeconds};
}

} // namespace kit
