// Decodes arbitrary text as the digits of a published result. Whatever reads
// back must encode to the same digits; half the inputs are first encoded, so
// that the checks behind the checksums are reached too.

#include "crypto/PublishedResult.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto mask = static_cast<std::uint8_t>(data[0] * 7);
    const auto start = static_cast<std::uint8_t>(data[0] * 13);
    const bool encodeFirst = (data[0] & 1) != 0;
    const std::string digits = encodeFirst ? hexhive::Crypto(rest, mask, start) : std::string(rest);
    const hexhive::Decoded decoded = hexhive::DecodeCrypto(digits, mask, start);
    if (encodeFirst && (decoded.error != hexhive::DecodeError::None || decoded.text != rest)) {
        __builtin_trap(); // an encoded text always reads back
    }
    if (decoded.error == hexhive::DecodeError::None &&
        hexhive::Crypto(decoded.text, mask, start) != digits) {
        __builtin_trap(); // and what reads back is exactly what was sent
    }
    if (decoded.error != hexhive::DecodeError::None && !decoded.text.empty()) {
        __builtin_trap();
    }
    return 0;
}
