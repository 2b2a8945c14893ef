/*
 * Makes random version 4 UUIDs: the constructor fills the sixteen bytes from a per-thread
 * random_device, four bytes per draw, then fixes the version and variant bits; uuidString prints
 * them as hex.
 */
#include "kit/foundation/UUID.h"

#include <random>

namespace kit {

UUID::UUID()
{
    // random_device draws from the kernel, so UUIDs made in different processes do not collide.
    thread_local std::random_device source;
    for (size_t i = 0; i < bytes_.size(); i += 4) {
        const auto word = source();
        for (size_t k = 0; k < 4; ++k)
            bytes_[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // Puts version nibble 4 in byte 6 and variant bits 10 in byte 8.
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);
}

std::string UUID::uuidString() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes_[i] >> 4];
        text += digits[bytes_[i] & 15];
    }
    return text;
}

} // namespace kit
