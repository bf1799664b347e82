/*
 * Turns stored values into text for pages and links: escaped HTML, grouped numbers, UTC dates,
 * names and query values. The functions share no state. Names are handled as UTF-8, and ShortName
 * builds on DisplayName, so a blank name gets its placeholder before it is measured.
 */
#include "results/PageText.h"

#include <chrono>
#include <cstdio>

namespace hexhive::results {

namespace {

constexpr std::string_view kNoName = "(no name)";

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is fine for UTF-8, since the bytes of longer characters never equal these
    // five ASCII ones.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Thousands(std::int64_t number) {
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::string out = number < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6
        // left and one with 3 left, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

std::string DateOf(std::int64_t unixMs) {
    using namespace std::chrono;
    // Rounds down, not towards zero, so -1 ms falls on 1969-12-31.
    const year_month_day date{floor<days>(sys_time<milliseconds>(milliseconds(unixMs)))};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string DateTimeOf(std::int64_t unixMs) {
    using namespace std::chrono;
    const sys_time<milliseconds> when{milliseconds(unixMs)};
    const auto day = floor<days>(when);
    const hh_mm_ss time{floor<seconds>(when - day)};
    char text[16];
    std::snprintf(text, sizeof text, "T%02d:%02d:%02dZ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return DateOf(unixMs) + text;
}

bool IsBlankName(std::string_view utf8) {
    // Only spaces count as blank, and an empty name does too; a tab does not.
    return utf8.find_first_not_of(' ') == std::string_view::npos;
}

std::string DisplayName(std::string_view utf8) {
    return IsBlankName(utf8) ? std::string(kNoName) : std::string(utf8);
}

std::string ShortName(std::string_view utf8, std::size_t characters) {
    const std::string name = DisplayName(utf8);
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (IsContinuation(name[i])) {
            continue;
        }
        // Reached at the first byte of a character too many. With a limit of 3, "abcd" becomes
        // "ab" and the ellipsis, three characters in all.
        if (count == characters) {
            // Cut one character earlier to make room for the ellipsis.
            std::size_t cut = i - 1;
            // Steps back to the lead byte, so that a character of several bytes is removed whole.
            while (cut > 0 && IsContinuation(name[cut])) {
                --cut;
            }
            return name.substr(0, cut) + "\u2026";
        }
        ++count;
    }
    return name;
}

std::string QueryValue(std::string_view text) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes over 0x7F too:
        // "é" becomes %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

} // namespace hexhive::results
