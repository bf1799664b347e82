/*
 * Looks up each byte's code point and appends it as one to three UTF-8 bytes; a single byte
 * without a code point discards the whole text.
 */
#include "results/Windows1252.h"

#include "codepage/Windows1252.h"

namespace hexhive::results {

namespace {} // namespace

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // There is no four-byte form, hence the limit below U+10000. The euro sign, U+20AC,
        // becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::optional<std::string> Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const std::optional<char16_t> code = Windows1252CodePoint(static_cast<unsigned char>(c));
        if (!code) {
            return std::nullopt;
        }
        AppendUtf8(out, *code);
    }
    return out;
}

} // namespace hexhive::results
