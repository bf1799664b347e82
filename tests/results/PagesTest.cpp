#include "results/Pages.h"
#include "results/Json.h"
#include "results/RateLimiter.h"

#include <gtest/gtest.h>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

constexpr std::int64_t kDay = 86'400'000; // 2026-12-15 is day 20,802 of Unix time
constexpr std::int64_t kDec15 = 20'802 * kDay;

TEST(Pages, SmallHelpers) {
    EXPECT_EQ(EscapeHtml(R"(<script>alert("x")</script> & 'y')"),
              "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;y&#39;");
    EXPECT_EQ(Thousands(0), "0");
    EXPECT_EQ(Thousands(999), "999");
    EXPECT_EQ(Thousands(1000), "1,000");
    EXPECT_EQ(Thousands(3456), "3,456");
    EXPECT_EQ(Thousands(2147483647), "2,147,483,647");
    EXPECT_EQ(DateOf(0), "1970-01-01");
    EXPECT_EQ(DateOf(kDec15 + kDay - 1), "2026-12-15");
    Placement placement;
    placement.result.level = 2;
    placement.rank = 12;
    placement.total = 3456;
    EXPECT_EQ(RankSentence(placement), "Your result is number 12 of 3,456 at level Expert");
}

TEST(Pages, LevelPageEscapesNamesHighlightsAndLinksPages) {
    LevelPage page;
    page.level = 3;
    page.page = 2;
    page.hasNext = true;
    page.rows = {{7, 3, 1500, "<b>Ann</b> & \"Bo\"", kDec15}, {8, 3, 1400, "Zo\xC3\xAB", kDec15}};
    Placement placement;
    placement.result = page.rows[1];
    placement.rank = 52;
    placement.total = 60;
    page.published = placement;
    const std::string html = RenderLevelPage(page);
    EXPECT_EQ(html.find("<b>Ann"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;Bo&quot;"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"mine\" id=\"mine\"><td class=\"rank\">52</td><td "
                        "class=\"name\">Zo\xC3\xAB</td><td class=\"score\">1,400</td>"),
              std::string::npos);
    EXPECT_NE(html.find("Your result is number 52 of 60 at level Master"), std::string::npos);
    EXPECT_NE(html.find("href=\"/level/3\">&larr; Previous"), std::string::npos);
    EXPECT_NE(html.find("href=\"/level/3?page=3\">Next"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(Json, EscapesEverythingThatCouldBreakOut) {
    EXPECT_EQ(JsonString("a\"b\\c\n</script>&"), R"("a\"b\\c\u000a\u003c/script\u003e\u0026")");
    const std::string json = RenderResultsJson(1, 9, 5, 2, {{1, 1, 30, "Ann", kDec15}});
    EXPECT_EQ(json, "{\"level\":1,\"levelName\":\"Novice\",\"total\":9,\"offset\":5,\"limit\":2,"
                    "\"results\":[{\"rank\":6,\"name\":\"Ann\",\"score\":30,"
                    "\"date\":\"2026-12-15\"}]}\n");
}

TEST(RateLimiter, AllowsTheLimitAMinutePerAddressAndRefills) {
    RateLimiter limiter(30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(limiter.Allow("10.0.0.1", 1000)) << i;
    }
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 1000));
    EXPECT_TRUE(limiter.Allow("10.0.0.2", 1000));  // another address has its own bucket
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 2000)); // half a token back after a second
    EXPECT_TRUE(limiter.Allow("10.0.0.1", 3000));  // one token after two seconds
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 3000));
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(limiter.Allow("10.0.0.1", 63000 + i)) << i; // full again after a minute
    }
}

TEST(RateLimiter, ForgetsIdleAddressesToStayBounded) {
    RateLimiter limiter(1, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(limiter.Allow("a" + std::to_string(i), 0));
    }
    // The table is full; all four have been idle a minute and are forgotten.
    EXPECT_TRUE(limiter.Allow("b", 60000));
    EXPECT_FALSE(limiter.Allow("b", 60000));
    EXPECT_TRUE(limiter.Allow("a0", 60000));
}

} // namespace
} // namespace hexhive::test
