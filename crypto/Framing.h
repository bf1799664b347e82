#pragma once
// Chained framing of a message of any length into whole cipher blocks, and back.

#include "crypto/BlockCipher.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace hexhive {

// Length of the frame of an n-byte message: always more than n, at most n + 8.
[[nodiscard]] constexpr std::size_t FrameLength(std::size_t n) {
    return n - n % 8 + 8;
}

// Frames, chains and enciphers a message into `out`. Returns the frame length;
// when `out` is too small nothing is written, so a caller can size its buffer.
std::size_t Encrypt(std::span<const std::uint8_t> message, std::span<std::uint8_t> out,
                    const CipherKey& key);

// Deciphers the whole blocks of a frame into `out` and returns the message
// length the frame claims. For damaged data or another key the claim is
// arbitrary (possibly negative or beyond the frame), so callers check it.
// Returns 0 for a frame under one block, and the byte count of the whole
// blocks, deciphering nothing, when `out` is too small.
std::ptrdiff_t Decrypt(std::span<const std::uint8_t> frame, std::span<std::uint8_t> out,
                       const CipherKey& key);

} // namespace hexhive
