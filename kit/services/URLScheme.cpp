/*
 * Lower-cases a URL's scheme only if it starts with a letter and holds nothing but letters,
 * digits, '+', '-' and '.'; any other character gives an empty result.
 */
#include "kit/services/URLScheme.h"

#include <cctype>

namespace kit {

std::string normalizedScheme(const URL& url)
{
    const std::string& scheme = url.scheme();
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front())))
        return {};
    std::string lower;
    for (char c : scheme) {
        auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.')
            return {};
        lower.push_back(static_cast<char>(std::tolower(u)));
    }
    return lower;
}

} // namespace kit
