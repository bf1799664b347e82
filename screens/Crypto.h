#pragma once
// The encoding of a published result: two checksums in front of the text, then a
// chained XOR of every character written as three decimal digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace hexhive {

// Encodes a UTF-8 text; each character is taken by its code point. A code above 999
// after the XOR is written with all its digits, so only characters below U+0100 keep
// the three-digits-per-character shape.
[[nodiscard]] std::string Crypto(std::string_view text, std::uint8_t mask, std::uint8_t start);

// The same with the mask and starting value of this build.
[[nodiscard]] std::string Crypto(std::string_view text);

} // namespace hexhive
