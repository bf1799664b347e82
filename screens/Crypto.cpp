/*
 * Sums the text's bytes plain and masked, puts both sums in front and chains them all by XOR into
 * decimal digits.
 */
#include "screens/Crypto.h"

#include "screens/SceneSettings.h"

#include <cstdio>
#include <vector>

namespace hexhive {

std::string Crypto(std::string_view text, std::uint8_t mask, std::uint8_t start) {
    unsigned plainSum = 0;
    unsigned maskedSum = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        plainSum = (plainSum + code) % 256;
        maskedSum = (maskedSum + (code ^ mask)) % 256;
    }
    std::vector<unsigned> framed{plainSum, maskedSum};
    for (const char c : text) {
        framed.push_back(static_cast<unsigned char>(c));
    }

    std::string out;
    unsigned previous = start;
    for (const unsigned code : framed) {
        char digits[16];
        // The chain runs over the unencoded codes: "A" with mask 1 and start 0 frames as 65, 64,
        // 65 and gives "065001001".
        std::snprintf(digits, sizeof digits, "%03u", code ^ previous);
        out += digits;
        previous = code;
    }
    return out;
}

std::string Crypto(std::string_view text) {
    return Crypto(text, settings::kCryptoMask, settings::kCryptoStart);
}

} // namespace hexhive
