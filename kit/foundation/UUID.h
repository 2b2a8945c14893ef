#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kit {

// A random (version 4) UUID.
class UUID {
public:
    UUID();

    // The platform's form: upper-case hexadecimal in 8-4-4-4-12 groups.
    std::string uuidString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend bool operator==(const UUID&, const UUID&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace kit
