/*
 * Checks the table in memory, with no file involved: how arguments and whole texts become results,
 * in what order they are walked, and which of them the text to be saved keeps. AddResult and
 * ParseText feed a table; BestFirst or RetainedText reads it back. Equal scores are walked newest
 * first, which also decides who falls out at the limit of ten per name.
 */
#include "scores/ScoresTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace hexhive::test {
namespace {

struct Row {
    std::int32_t score;
    std::string date;
    std::string name;
    bool operator==(const Row&) const = default;
};

std::vector<Row> BestFirst(const TScoresTable& table) {
    std::vector<Row> rows;
    table.WalkBestFirst([&](std::int32_t score, const std::string& date, const std::string& name) {
        rows.push_back({score, date, name});
        return true;
    });
    return rows;
}

TEST(AddResult, ParsesTheThreeFields) {
    // The first tab ends the date, the second the name, and the score is read after the last tab.
    // With a single tab, as in the case of d and n, the n is thus read as the score, 0, and the
    // name stays empty.
    const struct {
        std::string argument;
        Row expected;
    } cases[] = {
        {"2001-Dec-5\t(e) Ann\t1200", {1200, "2001-Dec-5", "(e) Ann"}},
        {"12abc", {12, "", ""}},
        {"abc", {0, "", ""}},
        {"-5", {-5, "", ""}},
        {"+7", {7, "", ""}},
        {" \n\r 42", {42, "", ""}},
        {"d\tn", {0, "d", ""}},
        {"d\tn\tdropped\t9", {9, "d", "n"}},
        {"d\t(n)  Bob \t 3", {3, "d", "(n)  Bob "}},
        {"\t\t", {0, "", ""}},
        {"99999999999", {2147483647, "", ""}},
        {"-99999999999999999999999", {-2147483647 - 1, "", ""}},
        {"2147483647", {2147483647, "", ""}},
        {"-2147483648", {-2147483647 - 1, "", ""}},
    };
    // Scores skip leading white space, stop at the first non-digit and clamp to the 32-bit range.
    // The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit an int.
    for (const auto& c : cases) {
        TScoresTable table(CipherKey{});
        table.AddResult(c.argument);
        EXPECT_EQ(BestFirst(table), std::vector<Row>{c.expected}) << c.argument;
    }
}

TEST(TScoresTable, WalksBestFirstWithTheLatestOfEqualScoresFirst) {
    TScoresTable table(CipherKey{});
    table.AddResult("a\t(n) A\t10");
    table.AddResult("b\t(n) B\t-5");
    table.AddResult("c\t(n) C\t10");
    table.AddResult("d\t(n) D\t0");
    const std::vector<Row> expected = {
        {10, "c", "(n) C"}, {10, "a", "(n) A"}, {0, "d", "(n) D"}, {-5, "b", "(n) B"}};
    EXPECT_EQ(BestFirst(table), expected);
}

TEST(TScoresTable, VisitorCanStopTheWalk) {
    TScoresTable table(CipherKey{});
    for (int i = 0; i < 5; ++i) {
        table.AddResult("d\tn\t" + std::to_string(i));
    }
    int visited = 0;
    // The visitor returns true on the first visit and false on the second, as 2 < 2 fails, so two
    // of the five results are seen.
    table.WalkBestFirst(
        [&](std::int32_t, const std::string&, const std::string&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

TEST(RetainedText, EmptyTableWritesNoLines) {
    TScoresTable table(CipherKey{});
    EXPECT_EQ(table.RetainedText(), "");
}

TEST(RetainedText, KeepsTenResultsPerLevelTaggedName) {
    TScoresTable table(CipherKey{});
    for (int i = 1; i <= 11; ++i) {
        table.AddResult("d\t(n) Ann\t" + std::to_string(i * 10));
        table.AddResult("d\t(e) Ann\t" + std::to_string(i * 10));
    }
    table.AddResult("d\t(n) ann\t1");  // case counts
    table.AddResult("d\t(n) Ann \t1"); // so do trailing blanks
    const std::string text = table.RetainedText();
    EXPECT_EQ(text.find("\t(n) Ann\t10\n"), std::string::npos);
    EXPECT_EQ(text.find("\t(e) Ann\t10\n"), std::string::npos);
    EXPECT_NE(text.find("\t(n) Ann\t20\n"), std::string::npos);
    EXPECT_NE(text.find("\t(n) ann\t1\n"), std::string::npos);
    EXPECT_NE(text.find("\t(n) Ann \t1\n"), std::string::npos);
    // Ten for each of the two tagged names, plus the two names that differ by case or a trailing
    // blank, make 22.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 22);
    // A second write counts afresh.
    EXPECT_EQ(table.RetainedText(), text);
}

TEST(RetainedText, OfATieAtTheLimitTheLaterInBestFirstOrderIsDropped) {
    TScoresTable table(CipherKey{});
    for (int i = 0; i < 9; ++i) {
        table.AddResult("d\t(m) Z\t100");
    }
    // The nine higher scores leave one place. Walked newest first, "second" comes tenth and
    // "first" eleventh, so "first" is dropped.
    table.AddResult("first\t(m) Z\t5");
    table.AddResult("second\t(m) Z\t5");
    const std::string text = table.RetainedText();
    EXPECT_NE(text.find("second\t(m) Z\t5\n"), std::string::npos);
    EXPECT_EQ(text.find("first\t"), std::string::npos);
}

TEST(RetainedText, WritesBestFirstLinesWithPlainDecimalScores) {
    TScoresTable table(CipherKey{});
    // Scores are kept as numbers, so leading zeros, a plus sign and the sign of zero do not
    // survive.
    table.AddResult("2001-Nov-30\t(n) Bob\t0350");
    table.AddResult("2001-Dec-5\t(e) Ann\t+1200");
    table.AddResult("x\t(n) C\t-0");
    EXPECT_EQ(table.RetainedText(),
              "2001-Dec-5\t(e) Ann\t1200\n2001-Nov-30\t(n) Bob\t350\nx\t(n) C\t0\n");
}

TEST(ParseText, LoadsLinesWithExactlyTwoTabsAndNothingLeaksAcrossLines) {
    TScoresTable table(CipherKey{});
    // Unlike AddResult, this skips a line with no tabs or with three, and nothing of a skipped
    // line may carry over into the next result.
    table.ParseText("bad line\nd1\tn1\t5\r\nno\ttabs\tat\tall 9\nd2\tn2\t7");
    const std::vector<Row> expected = {{7, "d2", "n2"}, {5, "d1", "n1"}};
    EXPECT_EQ(BestFirst(table), expected);
}

TEST(ParseText, TheLastByteEndsTheLineEvenWhenItIsACarriageReturnOrTab) {
    TScoresTable table(CipherKey{});
    table.ParseText("d\tn\t4\r");
    TScoresTable other(CipherKey{});
    // The final tab is taken as the end of the line, not as a third tab, so the line still counts
    // as having two and its empty score reads as 0.
    other.ParseText("d\tn\t\t");
    EXPECT_EQ(BestFirst(table), (std::vector<Row>{{4, "d", "n"}}));
    EXPECT_EQ(BestFirst(other), (std::vector<Row>{{0, "d", "n"}}));
}

} // namespace
} // namespace hexhive::test
