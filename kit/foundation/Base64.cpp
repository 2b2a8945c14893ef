/*
 * Converts bytes to standard Base64 text with '=' padding, and back again. Encoding packs each
 * group of up to three bytes into 24 bits and emits four 6-bit symbols. Decoding drops whitespace,
 * requires whole groups of four symbols, and accepts '=' only in the last two places of the final
 * group.
 */
#include "kit/foundation/Base64.h"

#include <array>

namespace kit {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    // Linear search over the 64 symbols. '=' is not among them, so it maps to -1.
    auto position = alphabet.find(c);
    return position == std::string_view::npos ? -1 : int(position);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::string base64Encoded(const Data& data)
{
    std::string text;
    // Four symbols for each started group of three bytes: 4 bytes give (4+2)/3*4 = 8 characters.
    text.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        // The final group may hold one or two bytes. One leftover byte gets two '=' and two
        // leftover bytes get one.
        const size_t count = std::min<size_t>(3, data.size() - i);
        std::uint32_t group = std::uint32_t(data[i]) << 16;
        if (count > 1)
            group |= std::uint32_t(data[i + 1]) << 8;
        if (count > 2)
            group |= data[i + 2];
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += count > 1 ? alphabet[(group >> 6) & 63] : '=';
        text += count > 2 ? alphabet[group & 63] : '=';
    }
    return text;
}

std::optional<Data> base64Decoded(std::string_view text)
{
    std::string symbols;
    for (char c : text) {
        if (!isSpace(c))
            symbols += c;
    }
    // Empty text passes this check and decodes to empty data.
    if (symbols.size() % 4 != 0)
        return std::nullopt;
    Data data;
    data.reserve(symbols.size() / 4 * 3);
    for (size_t i = 0; i < symbols.size(); i += 4) {
        const bool last = i + 4 == symbols.size();
        int padding = 0;
        std::array<int, 4> values{};
        for (int k = 0; k < 4; ++k) {
            char c = symbols[i + k];
            // k >= 2 allows at most two padding symbols, and only in the final group; a '='
            // anywhere else falls through to sextet and fails.
            if (c == '=' && last && k >= 2) {
                ++padding;
                values[k] = 0;
                continue;
            }
            if (padding > 0)
                return std::nullopt; // data after padding
            values[k] = sextet(c);
            if (values[k] < 0)
                return std::nullopt;
        }
        std::uint32_t group = (std::uint32_t(values[0]) << 18) | (std::uint32_t(values[1]) << 12)
            | (std::uint32_t(values[2]) << 6) | std::uint32_t(values[3]);
        data.push_back(std::uint8_t(group >> 16));
        // Each '=' drops one byte from the end of the group: "TQ==" yields one byte and "TWE="
        // yields two.
        if (padding < 2)
            data.push_back(std::uint8_t(group >> 8));
        if (padding < 1)
            data.push_back(std::uint8_t(group));
    }
    return data;
}

} // namespace kit
