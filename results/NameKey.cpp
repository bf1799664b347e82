#include "results/NameKey.h"

#include "results/Windows1252.h"

namespace hexhive::results {

namespace {

char32_t Fold(char32_t code) {
    if ((code >= U'A' && code <= U'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) {
        return code + 0x20;
    }
    switch (code) {
    case 0x160: // Š
    case 0x152: // Œ
    case 0x17D: // Ž
        return code + 1;
    case 0x178: // Ÿ
        return 0xFF;
    default:
        return code;
    }
}

} // namespace

std::string NameKey(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size() && characters < kNameKeyCharacters; ++characters) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(Fold(lead));
            ++i;
            continue;
        }
        // Two-byte characters hold every capital there is to fold; longer ones
        // and anything malformed pass through unchanged.
        if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            const char32_t code = (static_cast<char32_t>(lead & 0x1F) << 6) |
                                  (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            AppendUtf8(out, Fold(code));
            i += 2;
            continue;
        }
        // A longer character is copied whole: its lead byte, then what follows it.
        out += utf8[i++];
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) {
            out += utf8[i++];
        }
    }
    return out;
}

std::string PrefixEnd(std::string_view prefix) {
    return std::string(prefix) + "\xF4\x8F\xBF\xBF";
}

} // namespace hexhive::results
