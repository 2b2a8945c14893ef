#pragma once

#include <string_view>

namespace kit {

// A broken invariant is a programming error: say where and why, then stop.
[[noreturn]] void assertionFailed(std::string_view condition, std::string_view message, const char* file, int line);

} // namespace kit

#define KIT_ASSERT(condition, message)                                            \
    do {                                                                          \
        if (!(condition))                                                         \
            ::kit::assertionFailed(#condition, (message), __FILE__, __LINE__);    \
    } while (false)

#define KIT_FATAL(message) ::kit::assertionFailed("", (message), __FILE__, __LINE__)
