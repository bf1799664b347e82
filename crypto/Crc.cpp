/*
 * Takes the checksum one byte at a time from a 256-entry table built at compile time; entry i is
 * what a top byte i leaves behind after eight shifts.
 */
#include "crypto/Crc.h"

#include <array>

namespace hexhive {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7;

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x80000000u) ? (value << 1) ^ kPolynomial : value << 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

} // namespace

std::uint32_t CalcCRC(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        // The outgoing top byte, XORed with the input, picks the entry. Empty input gives 0.
        crc = (crc << 8) ^ kTable[(crc >> 24) ^ byte];
    }
    return crc ^ 0xFFFFFFFF;
}

} // namespace hexhive
