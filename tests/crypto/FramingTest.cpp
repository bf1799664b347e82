/*
 * Checks how messages of any length become frames of whole 8-byte blocks and come back with their
 * exact length. Encrypt and Decrypt write into a buffer the caller sizes and return a length,
 * which is the size needed when the buffer is too small. Callers must therefore compare the result
 * with their buffer before using the bytes.
 */
#include "crypto/Framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexhive::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes EncryptAll(const Bytes& message, const CipherKey& key) {
    // A frame is at most 8 bytes longer than its message, so this is enough room; the resize then
    // trims it, as from 23 to 16 bytes for a 15-byte message.
    Bytes out(message.size() + 8);
    out.resize(Encrypt(message, out, key));
    return out;
}

TEST(Framing, WorkedExampleUnderZeroKey) {
    const Bytes message = BytesOf("abcdefghijklmno");
    const Bytes frame = EncryptAll(message, {});
    const Bytes expected = {0x1E, 0x8A, 0x09, 0x48, 0xF8, 0x17, 0xA8, 0xB4,
                            0xAD, 0x45, 0x83, 0x25, 0x64, 0x4B, 0xDC, 0x4C};
    EXPECT_EQ(frame, expected);

    Bytes out(frame.size() + 12);
    ASSERT_EQ(Decrypt(frame, out, {}), 15);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 15), message);
}

TEST(Framing, FrameLengthsAndRoundTripForEveryShortLength) {
    const CipherKey key = {'k', 'e', 'y', '1', '2', '3', '4', '5'};
    for (std::size_t n = 0; n <= 33; ++n) {
        Bytes message(n);
        for (std::size_t i = 0; i < n; ++i) {
            message[i] = static_cast<std::uint8_t>(i * 37 + 1);
        }
        const Bytes frame = EncryptAll(message, key);
        // A whole number of blocks still gains one more: 7 bytes give 7 - 7 + 8 = 8, but 8 bytes
        // give 8 - 0 + 8 = 16.
        EXPECT_EQ(frame.size(), n - n % 8 + 8) << n;
        Bytes out(frame.size() + 12);
        ASSERT_EQ(Decrypt(frame, out, key), static_cast<std::ptrdiff_t>(n)) << n;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)), message);
    }
    EXPECT_EQ(FrameLength(7), 8u);
    EXPECT_EQ(FrameLength(8), 16u);
    EXPECT_EQ(FrameLength(9), 16u);
}

TEST(Framing, TooSmallBuffersWriteNothingAndReportTheNeed) {
    const Bytes message = BytesOf("twelve bytes");
    // One byte short of the 16 that a 12-byte message needs; the 0xAA filler would show a partial
    // write.
    Bytes small(15, 0xAA);
    EXPECT_EQ(Encrypt(message, small, {}), 16u);
    EXPECT_EQ(small, Bytes(15, 0xAA));

    const Bytes frame = EncryptAll(message, {});
    Bytes tiny(8, 0xAA);
    EXPECT_EQ(Decrypt(frame, tiny, {}), 16);
    EXPECT_EQ(tiny, Bytes(8, 0xAA));
}

TEST(Framing, ShortFramesAreTheEmptyMessageAndTrailingBytesAreIgnored) {
    Bytes out(32);
    EXPECT_EQ(Decrypt(Bytes(7, 1), out, {}), 0);
    EXPECT_EQ(Decrypt(Bytes{}, out, {}), 0);

    Bytes frame = EncryptAll(BytesOf("abc"), {});
    frame.push_back(0x55);
    frame.push_back(0x66);
    EXPECT_EQ(Decrypt(frame, out, {}), 3);
}

TEST(Framing, WrongKeyGivesAnotherLengthOrOtherBytes) {
    const Bytes message = BytesOf("2001-Dec-5\t(e) Ann\t1200\n");
    const Bytes frame = EncryptAll(message, {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'});
    Bytes out(frame.size() + 12);
    const std::ptrdiff_t length = Decrypt(frame, out, {'b', 'b', 'b', 'b', 'b', 'b', 'b', 'b'});
    const bool sameLength = length == static_cast<std::ptrdiff_t>(message.size());
    // The length is compared first, so the range is built only when it is known to fit in out.
    EXPECT_FALSE(sameLength && Bytes(out.begin(), out.begin() + length) == message);
}

} // namespace
} // namespace hexhive::test
