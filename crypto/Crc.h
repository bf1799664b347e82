#pragma once
// CRC-32/BZIP2: polynomial 0x04C11DB7, most significant bit first, initial
// value and final XOR 0xFFFFFFFF, nothing reflected.

#include <cstdint>
#include <span>

namespace hexhive {

[[nodiscard]] std::uint32_t CalcCRC(std::span<const std::uint8_t> bytes);

} // namespace hexhive
