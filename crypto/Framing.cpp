/*
 * Turns a message into a chain of 8-byte cipher blocks and back: each plain block is XORed with
 * the cipher block before it, the first with zeros. The last byte of the last block tells how many
 * message bytes that block carries, 0 to 7. Both directions check the output size before they
 * touch it, and decoding trims nothing itself but returns the length.
 */
#include "crypto/Framing.h"

#include <algorithm>
#include <random>

namespace hexhive {
namespace {

void XorInto(CipherBlock& block, const CipherBlock& with) {
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] ^= with[i];
    }
}

} // namespace

std::size_t Encrypt(std::span<const std::uint8_t> message, std::span<std::uint8_t> out,
                    const CipherKey& key) {
    const std::size_t n = message.size();
    const std::size_t frameLength = FrameLength(n);
    if (out.size() < frameLength) {
        return frameLength;
    }
    const BlockCipher cipher(key);
    CipherBlock chain{};
    // The buffer keeps the previous cipher block, whose bytes become the filler
    // of a last block that is not full.
    CipherBlock buffer{};
    const auto encipherNext = [&](std::size_t offset) {
        XorInto(buffer, chain);
        cipher.EncipherBlock(buffer);
        chain = buffer;
        std::copy(buffer.begin(), buffer.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    for (std::size_t offset = 0; offset < n; offset += 8) {
        const std::size_t count = std::min<std::size_t>(8, n - offset);
        // A short block replaces only its first count bytes. An 11-byte message ends in a block of
        // 3 message bytes, 4 bytes of the first cipher block and the count 3.
        std::copy_n(message.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
        if (count < 8) {
            buffer[7] = static_cast<std::uint8_t>(count);
        }
        encipherNext(offset);
    }
    // A message of 0, 8 or 16 bytes leaves no room for a count, so it gets one more block that
    // carries none of its bytes.
    if (n % 8 == 0) {
        // Filler only; a fixed sequence keeps files reproducible.
        std::minstd_rand filler;
        for (std::size_t i = 0; i < 7; ++i) {
            buffer[i] = static_cast<std::uint8_t>(filler());
        }
        buffer[7] = 0;
        encipherNext(n);
    }
    return frameLength;
}

std::ptrdiff_t Decrypt(std::span<const std::uint8_t> frame, std::span<std::uint8_t> out,
                       const CipherKey& key) {
    // Trailing bytes short of a block are ignored: 20 bytes are read as 16.
    const std::size_t wholeBlocks = frame.size() - frame.size() % 8;
    if (wholeBlocks < 8) {
        return 0;
    }
    if (out.size() < wholeBlocks) {
        return static_cast<std::ptrdiff_t>(wholeBlocks);
    }
    const BlockCipher cipher(key);
    CipherBlock chain{};
    for (std::size_t offset = 0; offset < wholeBlocks; offset += 8) {
        CipherBlock cipherBlock;
        // The cipher block is copied before anything is written, because the next round chains on
        // it even if `out` is the same memory as the frame.
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(offset), 8, cipherBlock.begin());
        CipherBlock plain = cipherBlock;
        cipher.DecipherBlock(plain);
        XorInto(plain, chain);
        std::copy(plain.begin(), plain.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
        chain = cipherBlock;
    }
    // Read as signed, so 0xFF counts as -1. With 16 bytes and a count of 3 the result is 16 - 8 +
    // 3 = 11.
    const auto count = static_cast<std::int8_t>(out[wholeBlocks - 1]);
    return static_cast<std::ptrdiff_t>(wholeBlocks) - 8 + count;
}

} // namespace hexhive
