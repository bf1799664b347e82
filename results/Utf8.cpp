/*
 * Walks the text one UTF-8 sequence at a time: a shared helper measures the sequence at the front,
 * and the callers drop that many bytes and ask again. On a length of 0 the validity check gives
 * up, while the log form escapes one byte and goes on.
 */
#include "results/Utf8.h"

namespace hexhive::results {

namespace {

// The length of the well-formed sequence starting the text, or 0.
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 below 0x90 would be overlong, and F4 above 0x8F would pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string ForLog(std::string_view text, std::size_t longest) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const bool cut = text.size() > longest;
    // The cut may split a character, whose remaining bytes are then escaped: C3 A9 with `longest`
    // 1 gives \xc3 and the dots.
    text = text.substr(0, longest);
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        const auto lead = static_cast<unsigned char>(text[0]);
        // Escaping the backslash keeps a typed \x41 distinct from an escaped byte.
        if (length == 0 || lead < 0x20 || lead == 0x7F || lead == '\\') {
            out += "\\x";
            out += kHex[lead >> 4];
            out += kHex[lead & 15];
            text.remove_prefix(1);
            continue;
        }
        out += text.substr(0, length);
        text.remove_prefix(length);
    }
    if (cut) {
        out += "...";
    }
    return out;
}

} // namespace hexhive::results
