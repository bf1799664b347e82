/*
 * Writes a text as decimal digits and reads it back, led by two sums modulo 256: one of the bytes
 * as they are, one of the bytes XORed with the mask. Each code is XORed with the code before it,
 * the first with the starting value, so both ends need the same mask and start. Decoding checks
 * the form of the digits, undoes the chain and then recomputes the sums; the first check to fail
 * decides the error.
 */
#include "crypto/PublishedResult.h"

#include "crypto/PublishedSettings.h"

#include <array>

namespace hexhive {

namespace {

struct Sums {
    unsigned plain = 0;
    unsigned masked = 0;
};

Sums Checksums(std::string_view text, std::uint8_t mask) {
    Sums sums;
    for (const char c : text) {
        // Where char is signed, the byte 0xE9 would otherwise count as -23 instead of 233.
        const auto code = static_cast<unsigned char>(c);
        sums.plain = (sums.plain + code) % 256;
        sums.masked = (sums.masked + (code ^ mask)) % 256;
    }
    return sums;
}

// Keeps leading zeros, so 7 becomes 007. The value must be below 1000; the XOR of two bytes is at
// most 255.
void AppendThreeDigits(std::string& out, unsigned value) {
    out += static_cast<char>('0' + value / 100);
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

Decoded Failure(DecodeError error) {
    return Decoded{{}, error};
}

} // namespace

std::string Crypto(std::string_view text, std::uint8_t mask, std::uint8_t start) {
    const Sums sums = Checksums(text, mask);
    std::string out;
    out.reserve(3 * (text.size() + 2));
    unsigned previous = start;
    // The chain runs over the plain codes, not the written groups. With mask 1 and start 5, "A"
    // has sums 65 and 64 and gives 068, 001, 001.
    const auto put = [&](unsigned code) {
        AppendThreeDigits(out, code ^ previous);
        previous = code;
    };
    put(sums.plain);
    put(sums.masked);
    for (const char c : text) {
        put(static_cast<unsigned char>(c));
    }
    return out;
}

std::string Crypto(std::string_view text) {
    return Crypto(text, settings::kPublishedMask, settings::kPublishedStart);
}

Decoded DecodeCrypto(std::string_view digits, std::uint8_t mask, std::uint8_t start) {
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return Failure(DecodeError::NotDigits);
        }
    }
    if (digits.size() % 3 != 0) {
        return Failure(DecodeError::PartialGroup);
    }
    // Guarantees the two sum characters that are read below. Six digits alone are an empty text,
    // which passes only if both sums are 0.
    if (digits.size() < 6) {
        return Failure(DecodeError::TooShort);
    }
    std::string framed;
    framed.reserve(digits.size() / 3);
    unsigned previous = start;
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        const unsigned group = static_cast<unsigned>(digits[i] - '0') * 100 +
                               static_cast<unsigned>(digits[i + 1] - '0') * 10 +
                               static_cast<unsigned>(digits[i + 2] - '0');
        // Three digits can reach 999; the limit keeps each code within a byte, so no two groups
        // decode to the same character.
        if (group > 255) {
            return Failure(DecodeError::GroupAbove255);
        }
        const unsigned code = group ^ previous;
        framed += static_cast<char>(code);
        previous = code;
    }
    const std::string_view text = std::string_view(framed).substr(2);
    const Sums sums = Checksums(text, mask);
    if (static_cast<unsigned char>(framed[0]) != sums.plain ||
        static_cast<unsigned char>(framed[1]) != sums.masked) {
        return Failure(DecodeError::ChecksumMismatch);
    }
    return Decoded{std::string(text), DecodeError::None};
}

Decoded DecodeCrypto(std::string_view digits) {
    return DecodeCrypto(digits, settings::kPublishedMask, settings::kPublishedStart);
}

std::string_view DecodeErrorText(DecodeError error) {
    switch (error) {
    case DecodeError::None:
        return "The result reads back.";
    case DecodeError::NotDigits:
        return "The result holds characters other than the digits 0 to 9.";
    case DecodeError::PartialGroup:
        return "The result is cut short: its digits do not come in groups of three.";
    case DecodeError::GroupAbove255:
        return "The result holds a group of three digits above 255.";
    case DecodeError::TooShort:
        return "The result is too short to hold its check sums.";
    case DecodeError::ChecksumMismatch:
        return "The result's check sums do not match: it was changed on the way.";
    }
    return "The result cannot be read.";
}

} // namespace hexhive
