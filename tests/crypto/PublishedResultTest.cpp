/*
 * Checks that DecodeCrypto undoes Crypto and names the kind of damage when it cannot. The encoded
 * text is a run of three-digit decimal groups, each at most 255, and both sides must use the same
 * mask and starting value. Most of the damaged inputs are made by editing one good encoding, so
 * each differs from it in a known way.
 */
#include "crypto/PublishedResult.h"

#include <gtest/gtest.h>

#include <random>

namespace hexhive::test {
namespace {

TEST(DecodeCrypto, ReadsBackWhatCryptoWroteForAnyBytesAndConstants) {
    std::mt19937 random(2024);
    // The distribution is over int because the standard does not allow character types there; the
    // values are narrowed afterwards.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 300);
    for (int round = 0; round < 2000; ++round) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : text) {
            c = static_cast<char>(byte(random));
        }
        const auto mask = static_cast<std::uint8_t>(byte(random));
        const auto start = static_cast<std::uint8_t>(byte(random));
        const Decoded decoded = DecodeCrypto(Crypto(text, mask, start), mask, start);
        ASSERT_EQ(decoded.error, DecodeError::None) << "round " << round;
        ASSERT_EQ(decoded.text, text) << "round " << round;
    }
}

TEST(DecodeCrypto, ReadsBackTheBuildsOwnEncoding) {
    const std::string payload = "1200\t2\tZo\xEB\thxh\texe";
    // Both calls leave out the mask and the starting value, so this also holds their defaults to
    // each other.
    EXPECT_EQ(DecodeCrypto(Crypto(payload)).text, payload);
}

TEST(DecodeCrypto, RejectsEveryMalformedKind) {
    const std::string good = Crypto("77\t1\tAnn\tabc\texe", 165, 90);
    std::string flipped = good;
    // Index 10 is the middle digit of the fourth group. Turning 0 into 1 gives at most 219 and any
    // other digit becomes 0, so the group stays within 255 and the checksum has to catch the
    // change.
    flipped[10] = flipped[10] == '0' ? '1' : '0'; // one character changed on the way
    std::string swapped = good;                   // two groups swapped: the chain breaks
    std::swap_ranges(swapped.begin() + 6, swapped.begin() + 9, swapped.begin() + 9);
    const struct {
        std::string digits;
        DecodeError error;
    } cases[] = {
        {"", DecodeError::TooShort},
        {"090", DecodeError::TooShort},
        {good.substr(0, good.size() - 1), DecodeError::PartialGroup},
        {good + "1", DecodeError::PartialGroup},
        {good.substr(0, 9) + "x" + good.substr(10), DecodeError::NotDigits},
        {" " + good.substr(1), DecodeError::NotDigits},
        {"-01" + good.substr(3), DecodeError::NotDigits},
        {good.substr(0, 6) + "256" + good.substr(9), DecodeError::GroupAbove255},
        {good.substr(0, good.size() - 3), DecodeError::ChecksumMismatch},
        {flipped, DecodeError::ChecksumMismatch},
        {swapped, DecodeError::ChecksumMismatch},
    };
    // The unedited digits must decode first, or the rejections below would prove nothing about the
    // edits.
    EXPECT_EQ(DecodeCrypto(good, 165, 90).error, DecodeError::None);
    for (const auto& c : cases) {
        const Decoded decoded = DecodeCrypto(c.digits, 165, 90);
        EXPECT_EQ(decoded.error, c.error) << c.digits;
        EXPECT_TRUE(decoded.text.empty()) << c.digits;
    }
    // Another mask or starting value reads the same digits as tampered.
    EXPECT_EQ(DecodeCrypto(good, 164, 90).error, DecodeError::ChecksumMismatch);
    EXPECT_NE(DecodeCrypto(good, 165, 91).error, DecodeError::None);
}

TEST(DecodeCrypto, AnEmptyTextIsOnlyItsChecksums) {
    // Two groups are the shortest accepted input: 009 equals the starting value 9, and 000
    // follows.
    const Decoded decoded = DecodeCrypto("009000", 7, 9);
    EXPECT_EQ(decoded.error, DecodeError::None);
    EXPECT_EQ(decoded.text, "");
}

} // namespace
} // namespace hexhive::test
