#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A byte buffer, the platform's Data.
using Data = std::vector<std::uint8_t>;

inline Data dataFromString(std::string_view bytes)
{
    return Data(bytes.begin(), bytes.end());
}

inline std::string stringFromData(const Data& data)
{
    return std::string(data.begin(), data.end());
}

} // namespace kit
