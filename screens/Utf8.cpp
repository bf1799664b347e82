/*
 * Turns UTF-8 bytes into code points in one pass. The lead byte gives the sequence length, the
 * following bytes are checked, and only then are their bits joined.
 */
#include "screens/Utf8.h"

#include <cstddef>

namespace hexhive {

namespace {

// Length of the sequence that this lead byte starts, or 0 when it starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    // Leads above 0xF4 would go past U+10FFFF, the last code point.
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> codes;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(lead);
        bool wellFormed = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            wellFormed = IsContinuation(static_cast<unsigned char>(text[i + k]));
        }
        if (!wellFormed || length == 1) {
            codes.push_back(lead);
            // Only one byte is passed, so the bytes after a broken lead are tried again: E2 41
            // gives 0xE2 and then "A".
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
        // C3 A9 this gives 3, and the loop makes it 0xE9.
        char32_t code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        codes.push_back(code);
        i += length;
    }
    return codes;
}

} // namespace hexhive
