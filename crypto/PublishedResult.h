#pragma once
// The encoding of a published result, shared by the game that sends it and the
// results server that reads it: two checksums in front of the text, then a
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

// Why a published text could not be read back.
enum class DecodeError {
    None,
    NotDigits,       // a character other than 0-9
    PartialGroup,    // the length is not a multiple of three
    GroupAbove255,   // a group of three digits that no byte gives
    TooShort,        // fewer than the two checksum characters
    ChecksumMismatch // either checksum disagrees with the text
};

struct Decoded {
    std::string text; // the original 8-bit text; empty unless error is None
    DecodeError error = DecodeError::None;
};

// Reverses Crypto and checks both checksums.
[[nodiscard]] Decoded DecodeCrypto(std::string_view digits, std::uint8_t mask, std::uint8_t start);
[[nodiscard]] Decoded DecodeCrypto(std::string_view digits);

// A short plain sentence for each error, fit to show a player.
[[nodiscard]] std::string_view DecodeErrorText(DecodeError error);

} // namespace hexhive
