#include "crypto/BlockCipher.h"

#include "crypto/DesTables.h"

#include <bit>

namespace hexhive {
namespace {

using Word64 = std::uint64_t;
using PermutationTable = std::array<std::array<Word64, 16>, 16>;
using SpTable = std::array<std::array<std::uint32_t, 64>, 8>;

// Bit n (1 = most significant) of a 64-bit word.
constexpr Word64 Bit64(unsigned n) {
    return Word64{1} << (64 - n);
}
constexpr std::uint32_t Bit32(unsigned n) {
    return std::uint32_t{1} << (32 - n);
}

constexpr Word64 Permute64(Word64 in, const std::array<std::uint8_t, 64>& table) {
    Word64 out = 0;
    for (unsigned i = 0; i < 64; ++i) {
        if (in & Bit64(table[i])) {
            out |= Bit64(i + 1);
        }
    }
    return out;
}

// The cipher's one departure from DES: both halves of the permuted block are
// read with their first byte least significant, and written back the same way.
constexpr std::uint32_t ByteSwap(std::uint32_t x) {
    return (x >> 24) | ((x >> 8) & 0xFF00) | ((x << 8) & 0xFF0000) | (x << 24);
}

constexpr Word64 SwapHalves(Word64 x) {
    const auto hi = static_cast<std::uint32_t>(x >> 32);
    const auto lo = static_cast<std::uint32_t>(x);
    return (Word64{ByteSwap(hi)} << 32) | ByteSwap(lo);
}

// A 64-bit permutation as the OR of sixteen rows, one picked by each nibble of
// the input. The byte swap of the halves is folded in on the rounds' side.
constexpr PermutationTable MakeNibbleTable(const std::array<std::uint8_t, 64>& table,
                                           bool swapBefore) {
    PermutationTable result{};
    for (unsigned position = 0; position < 16; ++position) {
        for (unsigned value = 0; value < 16; ++value) {
            const Word64 in = Word64{value} << (60 - 4 * position);
            result[position][value] =
                swapBefore ? Permute64(SwapHalves(in), table) : SwapHalves(Permute64(in, table));
        }
    }
    return result;
}

constexpr std::uint32_t PermuteP(std::uint32_t in) {
    std::uint32_t out = 0;
    for (unsigned i = 0; i < 32; ++i) {
        if (in & Bit32(des::kPermutationP[i])) {
            out |= Bit32(i + 1);
        }
    }
    return out;
}

// Entry x of table j: the four output bits of S-box j+1 for input x, already
// moved to their places after P.
constexpr SpTable MakeSpTable() {
    SpTable result{};
    for (unsigned box = 0; box < 8; ++box) {
        for (unsigned x = 0; x < 64; ++x) {
            const unsigned row = ((x >> 4) & 2) | (x & 1);
            const unsigned column = (x >> 1) & 15;
            const std::uint32_t s = des::kSBoxes[box][row * 16 + column];
            result[box][x] = PermuteP(s << (28 - 4 * box));
        }
    }
    return result;
}

constexpr PermutationTable kInitialTable = MakeNibbleTable(des::kInitialPermutation, false);
constexpr PermutationTable kFinalTable = MakeNibbleTable(des::kFinalPermutation, true);
constexpr SpTable kSp = MakeSpTable();

Word64 ApplyNibbleTable(const PermutationTable& table, Word64 in) {
    Word64 out = 0;
    for (unsigned position = 0; position < 16; ++position) {
        out |= table[position][(in >> (60 - 4 * position)) & 15];
    }
    return out;
}

Word64 LoadBlock(std::span<const std::uint8_t, 8> block) {
    Word64 x = 0;
    for (const std::uint8_t byte : block) {
        x = (x << 8) | byte;
    }
    return x;
}

void StoreBlock(Word64 x, std::span<std::uint8_t, 8> block) {
    for (unsigned i = 0; i < 8; ++i) {
        block[i] = static_cast<std::uint8_t>(x >> (56 - 8 * i));
    }
}

// Expansion E gives S-box j+1 the bits 4j to 4j+5 of R (numbered from 1 at the
// top, wrapping round), cut straight out of R by a rotation.
template <unsigned Box> std::uint32_t SBoxInput(std::uint32_t r) {
    return std::rotl(r, static_cast<int>((4 * Box + 31) % 32)) >> 26;
}

template <std::size_t... Box>
std::uint32_t RoundFunction(std::uint32_t r, const std::array<std::uint8_t, 8>& subkey,
                            std::index_sequence<Box...>) {
    return (kSp[Box][SBoxInput<Box>(r) ^ subkey[Box]] | ...);
}

} // namespace

BlockCipher::BlockCipher(const CipherKey& key) {
    const Word64 permuted = [&] {
        Word64 k = 0;
        const Word64 in = LoadBlock(key);
        for (unsigned i = 0; i < 56; ++i) {
            if (in & Bit64(des::kPermutedChoice1[i])) {
                k |= Word64{1} << (55 - i);
            }
        }
        return k;
    }();
    std::uint32_t c = static_cast<std::uint32_t>(permuted >> 28) & 0x0FFFFFFF;
    std::uint32_t d = static_cast<std::uint32_t>(permuted) & 0x0FFFFFFF;
    const auto rotate28 = [](std::uint32_t h, unsigned by) {
        return ((h << by) | (h >> (28 - by))) & 0x0FFFFFFF;
    };
    for (unsigned round = 0; round < 16; ++round) {
        c = rotate28(c, des::kKeyShifts[round]);
        d = rotate28(d, des::kKeyShifts[round]);
        const Word64 cd = (Word64{c} << 28) | d; // bit 1 of CD is bit 55 here
        Subkey& subkey = subkeys_[round];
        subkey.fill(0);
        for (unsigned i = 0; i < 48; ++i) {
            if (cd & (Word64{1} << (56 - des::kPermutedChoice2[i]))) {
                subkey[i / 6] = static_cast<std::uint8_t>(subkey[i / 6] | (1u << (5 - i % 6)));
            }
        }
    }
}

template <bool Decipher> void BlockCipher::Crypt(std::span<std::uint8_t, 8> block) const {
    const Word64 permuted = ApplyNibbleTable(kInitialTable, LoadBlock(block));
    auto left = static_cast<std::uint32_t>(permuted >> 32);
    auto right = static_cast<std::uint32_t>(permuted);
    for (unsigned round = 0; round < 16; ++round) {
        const Subkey& subkey = subkeys_[Decipher ? 15 - round : round];
        const std::uint32_t next =
            left ^ RoundFunction(right, subkey, std::make_index_sequence<8>{});
        left = right;
        right = next;
    }
    const Word64 preoutput = (Word64{right} << 32) | left;
    StoreBlock(ApplyNibbleTable(kFinalTable, preoutput), block);
}

void BlockCipher::EncipherBlock(std::span<std::uint8_t, 8> block) const {
    Crypt<false>(block);
}
void BlockCipher::DecipherBlock(std::span<std::uint8_t, 8> block) const {
    Crypt<true>(block);
}

} // namespace hexhive
