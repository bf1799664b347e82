#pragma once
// The encoding of a published result: two checksums in front of the text, then a
// chained XOR of every character written as three decimal digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace hexhive {

// Encodes an 8-bit text (the scene's texts are Windows-1252, as the host's are); each
// character is taken by its byte value, so every character gives exactly three digits.
[[nodiscard]] std::string Crypto(std::string_view text, std::uint8_t mask, std::uint8_t start);

// The same with the mask and starting value of this build.
[[nodiscard]] std::string Crypto(std::string_view text);

} // namespace hexhive
