#pragma once
// Windows-1252, the game's 8-bit text on every platform: the one table that the
// game and the results server both read. It is Latin-1 but for bytes 0x80-0x9F.

#include <array>
#include <optional>

namespace hexhive {

namespace detail {
// Code points of bytes 0x80 to 0x9F; 0 marks the five the code page leaves undefined.
inline constexpr std::array<char16_t, 32> kWindows1252HighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 0x98
};
} // namespace detail

// The code point of a byte; nothing for 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which
// each user treats in its own way.
[[nodiscard]] constexpr std::optional<char16_t> Windows1252CodePoint(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0) {
        return char16_t{byte};
    }
    const char16_t code = detail::kWindows1252HighControls[byte - 0x80];
    return code != 0 ? std::optional<char16_t>(code) : std::nullopt;
}

} // namespace hexhive
