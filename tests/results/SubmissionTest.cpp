/*
 * Checks how a published text becomes a Submission or a Refusal. ParsePayload is given plain
 * tab-separated fields: score, level, name, game tag and the closing "exe". ReadPublished is given
 * the digits that Crypto makes of such a text, and has to decode them before the same parsing.
 * Refusals are checked by a piece of their reason and, for ReadPublished, also by their kind.
 */
#include "results/Submission.h"
#include "crypto/PublishedResult.h"
#include "results/Windows1252.h"

#include <gtest/gtest.h>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

// Gives an empty text for an accepted result, so it can be printed in any failure message, and a
// search for an expected reason then fails.
std::string Reason(const std::variant<Submission, Refusal>& read) {
    const auto* refusal = std::get_if<Refusal>(&read);
    return refusal ? refusal->reason : "";
}

TEST(ParsePayload, AcceptsWhatTheGameSends) {
    const auto read = ParsePayload("1200\t2\tAnn Lee\thxh\texe", "hxh");
    ASSERT_TRUE(std::holds_alternative<Submission>(read)) << Reason(read);
    EXPECT_EQ(std::get<Submission>(read), (Submission{2, 1200, "Ann Lee"}));

    // Blanks around a name are the player's; an empty name stands with a score.
    EXPECT_EQ(std::get<Submission>(ParsePayload("0\t1\t Bo \thxh\texe", "hxh")).name, " Bo ");
    EXPECT_EQ(std::get<Submission>(ParsePayload("7\t3\t\thxh\texe", "hxh")).name, "");
    EXPECT_EQ(std::get<Submission>(ParsePayload("2147483647\t1\tX\thxh\texe", "hxh")).score,
              2147483647);
    EXPECT_EQ(std::get<Submission>(ParsePayload("007\t1\tX\thxh\texe", "hxh")).score, 7);
    // This is the longest name allowed; the refusals below include one of 2731 characters.
    const std::string longest(2730, 'n');
    EXPECT_EQ(std::get<Submission>(ParsePayload("1\t1\t" + longest + "\thxh\texe", "hxh")).name,
              longest);
}

TEST(ParsePayload, NamesComeInWindows1252AndAreKeptAsUtf8) {
    // The bytes EB, 80, 99 and FF are ë, €, ™ and ÿ. The second and third show that Windows-1252
    // is not Latin-1: 80 becomes U+20AC, three bytes in UTF-8.
    const auto read = ParsePayload("5\t1\tZo\xEB \x80\x99\xFF\thxh\texe", "hxh");
    ASSERT_TRUE(std::holds_alternative<Submission>(read)) << Reason(read);
    EXPECT_EQ(std::get<Submission>(read).name, "Zo\xC3\xAB \xE2\x82\xAC\xE2\x84\xA2\xC3\xBF");
    EXPECT_EQ(Windows1252ToUtf8("\xA0\xE9"), "\xC2\xA0\xC3\xA9");
    // Windows-1252 assigns no character to these five bytes, so the conversion gives no value
    // instead of a substitute.
    for (const char undefined : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        EXPECT_FALSE(Windows1252ToUtf8(std::string("a") + undefined).has_value());
    }
}

TEST(ParsePayload, RefusesEachBadFieldSayingWhich) {
    // The case with a zero byte passes its length, 15, because a string built from the bare
    // literal would end at that byte.
    const struct {
        std::string payload;
        std::string reasonHolds;
    } cases[] = {
        {"\t3\t\thxh\texe", "nothing to publish"},
        {"\t1\t\thxh\texe", "nothing to publish"},
        {"1\t2\tAnn\thxh", "five parts"},
        {"1\t2\tAnn\thxh\texe\t", "five parts"},
        {"1\t2\tA\tnn\thxh\texe", "five parts"},
        {"", "five parts"},
        {"1\t2\tAnn\tabc\texe", "another game"},
        {"1\t2\tAnn\tHXH\texe", "another game"},
        {"1\t2\tAnn\thxh\tEXE", "\"exe\""},
        {"1\t0\tAnn\thxh\texe", "level"},
        {"1\t4\tAnn\thxh\texe", "level"},
        {"1\t\tAnn\thxh\texe", "level"},
        {"1\t02\tAnn\thxh\texe", "level"},
        {"\t2\tAnn\thxh\texe", "score"},
        {"-1\t2\tAnn\thxh\texe", "score"},
        {"+1\t2\tAnn\thxh\texe", "score"},
        {"1.5\t2\tAnn\thxh\texe", "score"},
        {"12 \t2\tAnn\thxh\texe", "score"},
        {"2147483648\t2\tAnn\thxh\texe", "score"},
        {"99999999999\t2\tAnn\thxh\texe", "score"},
        {"1\t2\t" + std::string(2731, 'n') + "\thxh\texe", "longer than 2,730"},
        {"1\t2\tA\nB\thxh\texe", "control character"},
        {"1\t2\tA\x7F\thxh\texe", "control character"},
        {std::string("1\t2\tA\0B\thxh\texe", 15), "control character"},
        {"1\t2\tA\x81\thxh\texe", "Windows-1252"},
    };
    for (const auto& c : cases) {
        const auto read = ParsePayload(c.payload, "hxh");
        EXPECT_NE(Reason(read).find(c.reasonHolds), std::string::npos)
            << "payload: " << c.payload << "\nreason: " << Reason(read);
    }
}

TEST(ReadPublished, DecodesThenParsesAndSaysWhyNot) {
    const auto read = ReadPublished(Crypto("900\t3\tAnn\thxh\texe"), "hxh");
    ASSERT_TRUE(std::holds_alternative<Submission>(read)) << Reason(read);
    EXPECT_EQ(std::get<Submission>(read), (Submission{3, 900, "Ann"}));
    EXPECT_NE(Reason(ReadPublished("12a", "hxh")).find("digits"), std::string::npos);
    const auto kindOf = [](const std::variant<Submission, Refusal>& refused) {
        return std::get<Refusal>(refused).kind;
    };
    EXPECT_EQ(kindOf(ReadPublished("12a", "hxh")), RefusalKind::Unreadable);
    EXPECT_EQ(kindOf(ReadPublished(Crypto("1\t2\tAnn\tabc\texe"), "hxh")), RefusalKind::OtherGame);
    // A text with too few parts is of the same kind as one with another game's tag, not a bad
    // field.
    EXPECT_EQ(kindOf(ReadPublished(Crypto("1\t2\tAnn"), "hxh")), RefusalKind::OtherGame);
    EXPECT_EQ(kindOf(ReadPublished(Crypto("\t1\t\thxh\texe"), "hxh")), RefusalKind::EmptyTable);
    EXPECT_EQ(kindOf(ReadPublished(Crypto("1\t9\tAnn\thxh\texe"), "hxh")), RefusalKind::BadField);
    // The added zeros are still digits, so the text gets past the check for those and is refused
    // by its check sums.
    EXPECT_NE(Reason(ReadPublished(Crypto("x") + "000", "hxh")).find("check sums"),
              std::string::npos);
    EXPECT_NE(Reason(ReadPublished(Crypto("\t1\t\thxh\texe"), "hxh")).find("nothing to publish"),
              std::string::npos);
}

} // namespace
} // namespace hexhive::test
