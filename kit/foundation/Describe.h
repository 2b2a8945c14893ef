#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Values in the form the platform's print gives them: reals always with a fraction or an exponent
// ("2.0", "0.1", "1e-05", "1e+20", "inf", "nan"), strings quoted and escaped ("\"it\\'s\""), lists in
// brackets with ", " between items (["a", "b"], [1.5, 2.0], []).
std::string describe(double value);
std::string describe(std::string_view text);
std::string describe(const std::vector<std::string>& list);
std::string describe(const std::vector<double>& list);
std::string describe(const std::vector<std::int64_t>& list);

} // namespace kit
