/*
 * Prints one line to standard error naming the message, the condition when one is given, and the
 * file and line, then aborts the process.
 */
#include "kit/foundation/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kit {

void assertionFailed(std::string_view condition, std::string_view message, const char* file, int line)
{
    std::string text = "Fatal error: " + std::string(message);
    if (!condition.empty())
        text += " (" + std::string(condition) + ")";
    std::fprintf(stderr, "%s at %s:%d\n", text.c_str(), file, line);
    // Flushed before abort, so the line is out before the process ends.
    std::fflush(stderr);
    std::abort();
}

} // namespace kit
