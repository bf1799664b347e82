/*
 * Pins CalcCRC to fixed checksums of three texts, passing their characters as bytes without a
 * copy; no bytes give 0.
 */
#include "crypto/Crc.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hexhive::test {
namespace {

std::uint32_t CrcOf(std::string_view text) {
    return CalcCRC({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(CalcCRC, MatchesBzip2CheckValues) {
    EXPECT_EQ(CrcOf("123456789"), 0xFC891918u);
    EXPECT_EQ(CrcOf(""), 0u);
    EXPECT_EQ(CrcOf("abcdefghijklmno"), 0x4F2302E8u);
}

} // namespace
} // namespace hexhive::test
