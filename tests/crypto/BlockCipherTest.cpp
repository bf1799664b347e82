/*
 * Checks the block cipher against fixed results, then as a round trip over random keys and blocks,
 * then for key bits that must not matter. The cipher object takes its key when constructed and
 * changes the block in place, so each check works on a copy and keeps the plain block for
 * comparison.
 */
#include "crypto/BlockCipher.h"

#include <gtest/gtest.h>

#include <random>

namespace hexhive::test {
namespace {

struct KnownAnswer {
    CipherKey key;
    CipherBlock plain;
    CipherBlock cipher;
};

TEST(BlockCipher, MatchesKnownAnswers) {
    const KnownAnswer cases[] = {
        {{}, {}, {0x32, 0x9A, 0x71, 0x6B, 0x43, 0x4E, 0xC8, 0xDA}},
        {{}, {1, 2, 3, 4, 5, 6, 7, 8}, {0x33, 0xE4, 0x01, 0xE5, 0x80, 0xB6, 0x73, 0xF3}},
    };
    for (const KnownAnswer& c : cases) {
        const BlockCipher cipher(c.key);
        CipherBlock block = c.plain;
        cipher.EncipherBlock(block);
        EXPECT_EQ(block, c.cipher);
        cipher.DecipherBlock(block);
        EXPECT_EQ(block, c.plain);
    }
}

TEST(BlockCipher, DecipherInvertsEncipherForRandomKeysAndBlocks) {
    // The fixed seed gives the same 200 keys and blocks on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const auto fill = [&](auto& bytes) {
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
    };
    for (int i = 0; i < 200; ++i) {
        CipherKey key;
        CipherBlock plain;
        fill(key);
        fill(plain);
        const BlockCipher cipher(key);
        CipherBlock block = plain;
        cipher.EncipherBlock(block);
        EXPECT_NE(block, plain);
        cipher.DecipherBlock(block);
        EXPECT_EQ(block, plain);
    }
}

TEST(BlockCipher, IgnoresTheLowBitOfEveryKeyByte) {
    const CipherKey key = {'h', 'X', '7', '#', 'k', 'q', '2', 'w'};
    CipherKey flipped = key;
    for (auto& b : flipped) {
        // Flips just the lowest bit, so 'h' (0x68) becomes 0x69; both keys must still encipher
        // alike.
        b ^= 1;
    }
    const CipherBlock plain = {9, 8, 7, 6, 5, 4, 3, 2};
    CipherBlock a = plain;
    CipherBlock b = plain;
    BlockCipher(key).EncipherBlock(a);
    BlockCipher(flipped).EncipherBlock(b);
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace hexhive::test
