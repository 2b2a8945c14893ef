/*
 * Reads text as an int by asking kit::wholeNumberIn for a whole number bounded by int's range,
 * then narrowing it to int.
 */
#include "src/scorecard/ScorecardNumbers.h"

#include "kit/foundation/WholeNumber.h"

#include <limits>

namespace tarvel {

std::optional<int> decimalInteger(std::string_view text)
{
    auto value = kit::wholeNumberIn(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace tarvel
