/*
 * Checks the text that the page, feed and JSON renderers return, and the small rules beneath them:
 * periods, name keys and the rate limit. Everything is called directly with hand-made values,
 * without a server or a store. The rendering tests fill rows of id, level, score, name and time,
 * often with a Placement that gives one row its rank, and search the returned string with Holds
 * for exact pieces of markup. Times are passed in as milliseconds, so no outcome depends on the
 * day the tests run.
 */
#include "results/Pages.h"
#include "results/Feed.h"
#include "results/Json.h"
#include "results/NameKey.h"
#include "results/RateLimiter.h"

#include <gtest/gtest.h>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

constexpr std::int64_t kDay = 86'400'000; // 2026-12-15 is day 20,802 of Unix time
// Midnight UTC at the start of that day: 20,802 x 86,400,000 = 1,797,292,800,000 ms.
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
    // The last millisecond of the day still belongs to it; one more would give 2026-12-16.
    EXPECT_EQ(DateOf(kDec15 + kDay - 1), "2026-12-15");
    Placement placement;
    placement.result.level = 2;
    placement.rank = 12;
    placement.total = 3456;
    EXPECT_EQ(RankSentence(placement), "Your result is number 12 of 3,456 at level Expert");
}

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(Pages, LevelPageEscapesNamesHighlightsAndLinksPages) {
    LevelPage page;
    page.level = 3;
    page.page = 2;
    page.pageCount = 9;
    // The first name holds markup and quotes, to be escaped. The second holds a two-byte UTF-8
    // letter, which stays as it is in the text but is percent-encoded in the link.
    page.rows = {{7, 3, 1500, "<b>Ann</b> & \"Bo\"", kDec15}, {8, 3, 1400, "Zo\xC3\xAB", kDec15}};
    Placement placement;
    placement.result = page.rows[1];
    // With 50 rows a page, page 2 begins at rank 51, so its second row is number 52. The rank in
    // the table is worked out from the page, and has to agree with the one in the placement.
    placement.rank = 52;
    placement.total = 60;
    placement.added = true;
    page.published = placement;
    const std::string html = RenderLevelPage(page);
    EXPECT_FALSE(Holds(html, "<b>Ann"));
    EXPECT_TRUE(Holds(html, "&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;Bo&quot;"));
    EXPECT_TRUE(Holds(html, "<tr class=\"mine\" id=\"mine\"><th scope=\"row\" class=\"rank\">52"
                            "</th><td class=\"name\"><a href=\"/player?name=Zo%C3%AB\">Zo\xC3\xAB"
                            "</a></td><td class=\"score\"><a href=\"/result/8\">1,400</a>"));
    EXPECT_TRUE(Holds(html, "Your result is number 52 of 60 at level Master."));
    EXPECT_FALSE(Holds(html, "already recorded"));
    // The apostrophe may be written as an entity or as itself: both read the same in a browser, so
    // either passes.
    EXPECT_TRUE(Holds(html, "<a href=\"/result/8\">your result&#39;s own page</a>") ||
                Holds(html, "<a href=\"/result/8\">your result's own page</a>"));
    // Page numbers around this one, first and last, and the level marked as open.
    EXPECT_TRUE(Holds(html, "<a href=\"/level/3\">First</a>"));
    // The link back from page 2 carries no page number, because the first page's one address is
    // /level/3 and ?page=1 would only redirect there.
    EXPECT_TRUE(Holds(html, "<a href=\"/level/3\" rel=\"prev\">Previous</a>"));
    EXPECT_TRUE(Holds(html, "<a href=\"/level/3?page=3\" rel=\"next\">Next</a>"));
    EXPECT_TRUE(Holds(html, "<a href=\"/level/3?page=9\">Last</a>"));
    EXPECT_TRUE(Holds(html, "<a href=\"/level/3?page=4\"><span class=\"sr\">Page </span>4</a>"));
    // The numbered links reach two pages past the open one, so from page 2 the 4 is linked and the
    // 5 is not; page 9 is reached through Last.
    EXPECT_FALSE(Holds(html, "page=5\""));
    EXPECT_TRUE(Holds(html, "<a aria-current=\"page\" href=\"/level/3?page=2\">"));
    EXPECT_TRUE(Holds(html, "<a href=\"/level/3\" aria-current=\"page\">Master</a>"));
    EXPECT_TRUE(Holds(html, "<a href=\"/level/2\">Expert</a>"));
    EXPECT_TRUE(Holds(html, "<caption>Master, All time: page 2 of 9</caption>"));
    EXPECT_TRUE(Holds(html, "<th scope=\"col\" class=\"name\">Name</th>"));
    EXPECT_FALSE(Holds(html, "<script"));

    // The same page again as its other extreme: a repeated publish, the last page, and a period.
    // The period has to stay in the page links, with the ampersand escaped inside the attribute.
    page.published->added = false;
    page.page = 9;
    page.period = Period::ThisWeek;
    const std::string again = RenderLevelPage(page);
    EXPECT_TRUE(Holds(again, "This result was already recorded on 2026-12-15"));
    EXPECT_TRUE(Holds(again, "<a href=\"/level/3?period=week&amp;page=8\" rel=\"prev\">"));
    EXPECT_FALSE(Holds(again, ">Next<"));
    EXPECT_FALSE(Holds(again, ">Last<"));
    // The link of the open period leaves the page number out, so choosing it leads back to that
    // period's first page.
    EXPECT_TRUE(Holds(again, "<a aria-current=\"page\" href=\"/level/3?period=week\">This week"));
}

TEST(Pages, BlankNamesAndLongNamesReadWell) {
    EXPECT_EQ(DisplayName(""), "(no name)");
    EXPECT_EQ(DisplayName("   "), "(no name)");
    // Only a name of nothing but spaces is replaced; spaces around a real name are kept.
    EXPECT_EQ(DisplayName(" Ann "), " Ann ");
    EXPECT_EQ(ShortName("Ann", 5), "Ann");
    EXPECT_EQ(ShortName("Annabel", 7), "Annabel");
    // The ellipsis counts towards the limit: nine letters with a limit of 7 become six letters and
    // the ellipsis.
    EXPECT_EQ(ShortName("Annabelle", 7), "Annabe\u2026");
    // Never cuts a character in two: six two-byte letters, cut after five.
    EXPECT_EQ(ShortName("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6),
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\u2026");
    LevelPage page;
    page.rows = {{1, 1, 90, "  ", kDec15}, {2, 1, 80, std::string(40, 'W'), kDec15}};
    const std::string html = RenderLevelPage(page);
    // The visible text is replaced, but the link still carries the two spaces, since the player is
    // looked up by the stored name.
    EXPECT_TRUE(Holds(html, "<a href=\"/player?name=%20%20\" class=\"noname\">(no name)</a>"));
    // The table cuts at 24 characters: 23 letters and the ellipsis. The next check fails if one
    // letter more is let through.
    EXPECT_TRUE(Holds(html, ">" + std::string(23, 'W') + "\u2026</a>"));
    EXPECT_FALSE(Holds(html, ">" + std::string(24, 'W')));
    Placement placement;
    placement.result = page.rows[1];
    placement.rank = 2;
    placement.total = 2;
    // The result's own page has room for the whole name, so all 40 letters appear.
    EXPECT_TRUE(Holds(RenderResultPage(placement), std::string(40, 'W')));
    EXPECT_TRUE(Holds(RenderPlayerPage("  ", {page.rows[0]}),
                      "Results of <span class=\"player\">(no name)"));
}

TEST(Pages, EmptyTablesAndProblemsSayWhatToDo) {
    const std::string level = RenderLevelPage(LevelPage{});
    EXPECT_TRUE(Holds(level, "No results here yet."));
    // An empty level shows the sentence alone, with neither a table nor links to other pages.
    EXPECT_FALSE(Holds(level, "<table"));
    EXPECT_FALSE(Holds(level, "aria-label=\"Pages\""));
    const std::string problem = RenderProblemPage("No such <page>", "It & that.", "Do this.");
    EXPECT_TRUE(
        Holds(problem, "<h1>No such &lt;page&gt;</h1><p>It &amp; that.</p><p>Do this.</p>"));
    EXPECT_TRUE(Holds(problem, "<a href=\"/\">See the best results</a>"));
    // The searched text comes from the visitor, so it is escaped inside the quotation marks as
    // well.
    EXPECT_TRUE(
        Holds(RenderSearchPage("xy<", {}, false), "No name starts with \u201cxy&lt;\u201d"));
    EXPECT_TRUE(
        Holds(RenderPlayerPage("Nobody", {}), "No result has been published under this name"));
}

TEST(Pages, SearchPlayerAndResultPagesLinkToEachOther) {
    const std::vector<StoredResult> found = {{4, 2, 700, "Ann", kDec15},
                                             {9, 1, 50, "anna & co", kDec15}};
    const std::string search = RenderSearchPage("an", found, true);
    EXPECT_TRUE(Holds(search, "value=\"an\""));
    EXPECT_TRUE(Holds(search, "<a href=\"/player?name=anna%20%26%20co\">anna &amp; co</a>"));
    EXPECT_TRUE(Holds(search, "<td class=\"level\">Expert</td>"));
    // This sentence comes from the third argument, which is true here.
    EXPECT_TRUE(Holds(search, "type more letters"));
    const std::string player =
        RenderPlayerPage("Ann", {{4, 2, 700, "Ann", kDec15}, {5, 2, 600, "Ann", kDec15}});
    // A level without results keeps its heading and says so: both rows here are at level 2, so
    // Novice is empty.
    EXPECT_TRUE(Holds(player, "<h2>Novice</h2><p class=\"empty\">No result at level Novice yet."));
    EXPECT_TRUE(Holds(player, "<caption>Ann at level Expert, best first</caption>"));
    EXPECT_LT(player.find("/result/4\">700"), player.find("/result/5\">600"));
    Placement placement;
    placement.result = {77, 2, 700, "Ann", kDec15};
    placement.rank = 51;
    placement.total = 120;
    const std::string result = RenderResultPage(placement);
    EXPECT_TRUE(Holds(result, "Number 51 of 120 (<a href=\"/level/2?page=2\">see it in the table"));
    EXPECT_TRUE(Holds(result, "<a href=\"/player?name=Ann\">Every result of Ann</a>"));
    // Rank 51 lies on page (51 - 1) / 50 + 1 = 2. The placement was not newly added, hence
    // again=1. At rank 50 the page falls back to 1 and its number is left out, and with added set
    // the again mark goes too.
    EXPECT_EQ(PublishedAddress(placement), "/level/2?page=2&mine=77&again=1#mine");
    placement.rank = 50;
    placement.added = true;
    EXPECT_EQ(PublishedAddress(placement), "/level/2?mine=77#mine");
}

TEST(Period, StartsAtMidnightMondayAndTheFirstInUtc) {
    // 2026-12-16 is a Wednesday; 15:30 UTC.
    const std::int64_t now = 20'803 * kDay + 15 * 3'600'000 + 1'800'000;
    EXPECT_EQ(PeriodStartMs(Period::AllTime, now), 0);
    EXPECT_EQ(PeriodStartMs(Period::Today, now), 20'803 * kDay);
    // Two days before Wednesday, day 20,803, is Monday, day 20,801. The month begins 15 days
    // before the 16th.
    EXPECT_EQ(PeriodStartMs(Period::ThisWeek, now), 20'801 * kDay);
    EXPECT_EQ(PeriodStartMs(Period::ThisMonth, now), (20'803 - 15) * kDay);
    EXPECT_EQ(PeriodStartMs(Period::ThisWeek, 20'801 * kDay), 20'801 * kDay); // Monday itself
    EXPECT_EQ(ReadPeriod(""), Period::AllTime);
    EXPECT_EQ(ReadPeriod("week"), Period::ThisWeek);
    EXPECT_EQ(ReadPeriod("Week"), std::nullopt);
    EXPECT_EQ(DateTimeOf(now), "2026-12-16T15:30:00Z");
}

TEST(NameKey, FoldsTheCapitalsANameCanHold) {
    EXPECT_EQ(NameKey("Ann MARIE"), "ann marie");
    // The multiplication sign lies among the accented capitals in Unicode but has no small form,
    // so a plain shift over that range would spoil it.
    EXPECT_EQ(NameKey("\xC3\x89LO\xC3\x8F\xC3\x97"), "\xC3\xA9lo\xC3\xAF\xC3\x97"); // ×  stays
    // The last of the four is Y with diaeresis, whose small form lies in another block: its first
    // byte changes from C5 to C3.
    EXPECT_EQ(NameKey("\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8"), "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF");
    EXPECT_EQ(NameKey("\xE2\x82\xAC 1"), "\xE2\x82\xAC 1");
    EXPECT_EQ(NameKey("\xC3"), "\xC3"); // a cut character passes through
    // PrefixEnd is the upper bound of a prefix search: keys that begin with "ann" sort below it,
    // even when a three-byte character follows, and "ano" sorts above it.
    EXPECT_LT(NameKey("annz"), PrefixEnd("ann"));
    EXPECT_LT(NameKey("ann\xE2\x84\xA2"), PrefixEnd("ann"));
    EXPECT_GT(NameKey("ano"), PrefixEnd("ann"));
}

TEST(Feed, ListsTheBestNewestFirstWithTheirRanks) {
    // The rows are given best first, and ranks come from that order: Ann is number 1. The entries
    // are then listed by time, so Bo, a day later, stands first and gives the feed its updated
    // time.
    const std::string xml =
        RenderFeed(2, {{4, 2, 900, "Ann", kDec15}, {5, 2, 800, "<Bo>", kDec15 + kDay}});
    EXPECT_TRUE(Holds(xml, "<title>HexHive: new best results at Expert</title>"));
    EXPECT_TRUE(Holds(xml, "<updated>2026-12-16T00:00:00Z</updated>"));
    EXPECT_LT(xml.find("&lt;Bo&gt;: 800 at Expert"), xml.find("Ann: 900 at Expert"));
    EXPECT_TRUE(Holds(xml, "Ann is number 1 at level Expert with 900 points."));
    EXPECT_TRUE(Holds(xml, "<id>tag:hexhive-results,2026:result/5</id>"));
    EXPECT_TRUE(Holds(xml, "href=\"/result/5\""));
}

TEST(Json, EscapesEverythingThatCouldBreakOut) {
    EXPECT_EQ(JsonString("a\"b\\c\n</script>&"), R"("a\"b\\c\u000a\u003c/script\u003e\u0026")");
    // The rank is counted from the offset: the first row after 5 skipped ones is number 6.
    const std::string json = RenderResultsJson(1, 9, 5, 2, {{1, 1, 30, "Ann", kDec15}});
    EXPECT_EQ(json, "{\"level\":1,\"levelName\":\"Novice\",\"total\":9,\"offset\":5,\"limit\":2,"
                    "\"results\":[{\"rank\":6,\"name\":\"Ann\",\"score\":30,"
                    "\"date\":\"2026-12-15\",\"verified\":false}]}\n");
}

TEST(RateLimiter, AllowsTheLimitAMinutePerAddressAndRefills) {
    // Thirty a minute is one token every two seconds, and a new address starts with all thirty.
    RateLimiter limiter(30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(limiter.Allow("10.0.0.1", 1000)) << i;
    }
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 1000));
    EXPECT_TRUE(limiter.Allow("10.0.0.2", 1000));  // another address has its own bucket
    // The refusal costs nothing: the half token earned by now is still there at 3000, where it
    // makes a whole one.
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 2000)); // half a token back after a second
    EXPECT_TRUE(limiter.Allow("10.0.0.1", 3000));  // one token after two seconds
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 3000));
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(limiter.Allow("10.0.0.1", 63000 + i)) << i; // full again after a minute
    }
}

TEST(RateLimiter, ForgetsIdleAddressesToStayBounded) {
    // One request a minute, and room for four addresses.
    RateLimiter limiter(1, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(limiter.Allow("a" + std::to_string(i), 0));
    }
    // The table is full; all four have been idle a minute and are forgotten.
    EXPECT_TRUE(limiter.Allow("b", 60000));
    EXPECT_FALSE(limiter.Allow("b", 60000));
    // Forgetting a0 loses nothing: after an idle minute its bucket would have been full anyway.
    EXPECT_TRUE(limiter.Allow("a0", 60000));
}

} // namespace
} // namespace hexhive::test
