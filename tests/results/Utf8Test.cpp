// Text off the network, checked and made fit for a log line.
#include "results/Utf8.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

using namespace hexhive::results;

TEST(Utf8, OnlyWellFormedTextPasses) {
    for (const char* good : {"", "Ann", "J\xC3\xBCrgen", "\xE2\x82\xAC", "\xF0\x9F\x90\x9D"}) {
        EXPECT_TRUE(IsValidUtf8(good)) << good;
    }
    // A stray byte, a cut sequence, an overlong form, a surrogate, past U+10FFFF.
    for (const char* bad : {"\xFF", "A\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\xE2\x82"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
}

TEST(Utf8, LogTextIsOneBoundedLineOfUtf8) {
    EXPECT_EQ(ForLog("/player?name=J\xC3\xBCrgen", 100), "/player?name=J\xC3\xBCrgen");
    EXPECT_EQ(ForLog("/a\xFF\n\x1B[31m\\", 100), "/a\\xff\\x0a\\x1b[31m\\x5c");
    EXPECT_EQ(ForLog(std::string(300, 'x'), 200), std::string(200, 'x') + "...");
    // A sequence cut by the bound is escaped, not left half.
    const std::string cut = ForLog("ab\xE2\x82\xAC", 3);
    EXPECT_EQ(cut, "ab\\xe2...");
    EXPECT_TRUE(IsValidUtf8(cut));
}

} // namespace
} // namespace hexhive::test
