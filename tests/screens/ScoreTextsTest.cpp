/*
 * Pins the exact texts built for a saved and a published result, by calling the free functions
 * directly with fixed values. The tests go from the date, the level tag and the saved line to the
 * publish payload and its encoding, and end with the cleaning of a typed name. They share no
 * state.
 */
#include "crypto/PublishedResult.h"
#include "screens/windows/LevelTexts.h"
#include "screens/windows/ScoreSaveWindow.h"
#include "screens/windows/ScoreTableWindow.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

TEST(DateText, FullYearMonthAbbreviationDayWithoutZero) {
    EXPECT_EQ(DateText({2001, 12, 5}), "2001-Dec-5");
    EXPECT_EQ(DateText({2002, 1, 1}), "2002-Jan-1");
    EXPECT_EQ(DateText({2024, 5, 31}), "2024-May-31");
}

// The two functions treat out-of-range levels in their own way: level 3 has an empty letter, while
// -1 is still tagged "(n) ".
TEST(LevelTexts, LettersAndTagsFollowTheLevel) {
    EXPECT_EQ(LevelLetter(0), "n");
    EXPECT_EQ(LevelLetter(1), "e");
    EXPECT_EQ(LevelLetter(2), "m");
    EXPECT_EQ(LevelLetter(3), "");
    EXPECT_EQ(LevelTag(2), "(m) ");
    EXPECT_EQ(LevelTag(-1), "(n) ");
}

TEST(ScoreArgument, TagsTheNameExactlyAsTyped) {
    EXPECT_EQ(ScoreArgument({2001, 12, 5}, 1, "Ann", "1200"), "2001-Dec-5\t(e) Ann\t1200");
    EXPECT_EQ(ScoreArgument({2001, 12, 5}, 0, "", "0"), "2001-Dec-5\t(n) \t0");
    EXPECT_EQ(ScoreArgument({2001, 12, 5}, 2, " Bo ", "7"), "2001-Dec-5\t(m)  Bo \t7");
}

// The level goes out one higher than it is held: 1 becomes "2". Empty fields keep their tabs.
TEST(Publish, PayloadAndAddress) {
    EXPECT_EQ(PublishPayload("1200", 1, "Ann", "abc"), "1200\t2\tAnn\tabc\texe");
    EXPECT_EQ(PublishPayload("", 0, "", "abc"), "\t1\t\tabc\texe");
    EXPECT_EQ(PublishAddress("https://r.example.com", "001002"),
              "https://r.example.com/cgi-bin/gameres.pl?e=001002");
}

struct CryptoCase {
    const char* text;
    std::uint8_t mask;
    std::uint8_t start;
    const char* expected;
};

// Worked for "AB": both sums are 65 + 66 = 131, so the bytes are 131, 131, 65, 66. Each is XORed
// with the plain byte before it, the first with the start value: 131, 0, 194, 3.
TEST(Crypto, ChecksumsThenChainedXorAsThreeDigits) {
    const CryptoCase cases[] = {
        {"AB", 0, 0, "131000194003"},
        {"A", 0xFF, 1, "064255255"},
        {"ZZZZ", 0, 0, "104000050000000000"}, // the sums wrap at 256
        {"", 7, 9, "009000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crypto(c.text, c.mask, c.start), c.expected) << c.text;
    }
}

TEST(Crypto, HighCharactersStillGiveThreeDigits) {
    // "é" in Windows-1252 is the one byte 233; its sums and XORs stay below 256.
    EXPECT_EQ(Crypto("\xE9", 0, 0), "233000000");
    // Two checksums and two characters, three digits each.
    EXPECT_EQ(Crypto("\xE9\xFF", 0xFF, 0xFF).size(), 12U);
}

TEST(ScoreSaveName, DropsTabsAndLineBreaksKeepsBlanks) {
    ScoreSaveWindow window;
    window.SetName(" A\tn\nn\r ");
    EXPECT_EQ(window.Name(), " Ann ");
}

} // namespace
} // namespace hexhive::test
