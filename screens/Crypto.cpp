#include "screens/Crypto.h"

#include "screens/SceneSettings.h"
#include "screens/Utf8.h"

#include <cstdio>
#include <vector>

namespace hexhive {

std::string Crypto(std::string_view text, std::uint8_t mask, std::uint8_t start) {
    const std::vector<char32_t> codes = DecodeUtf8(text);
    std::uint32_t plainSum = 0;
    std::uint32_t maskedSum = 0;
    for (const char32_t code : codes) {
        plainSum = (plainSum + code) % 256;
        maskedSum = (maskedSum + (code ^ mask)) % 256;
    }
    std::vector<char32_t> framed{plainSum, maskedSum};
    framed.insert(framed.end(), codes.begin(), codes.end());

    std::string out;
    std::uint32_t previous = start;
    for (const char32_t code : framed) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(code ^ previous));
        out += digits;
        previous = code;
    }
    return out;
}

std::string Crypto(std::string_view text) {
    return Crypto(text, settings::kCryptoMask, settings::kCryptoStart);
}

} // namespace hexhive
