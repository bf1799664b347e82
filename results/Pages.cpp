/*
 * Builds whole HTML pages as strings, together with the addresses they link to. Each Render
 * function starts with Open, which writes the head, the level navigation and the search field,
 * then appends its own content and ends with kClose. Values travel as plain text and are escaped
 * where they enter the HTML: Open escapes the title, description and search text, while Link and
 * Choice escape the address but take the link text as finished HTML. Addresses come from the
 * functions in the middle, so tables, page links and the redirect after publishing agree on their
 * form. No state is kept between calls.
 */
#include "results/Pages.h"

#include <algorithm>

namespace hexhive::results {

namespace {

// Page numbers shown on each side of the current one, so at most five in a row.
constexpr std::int64_t kPageLinksAround = 2;

// Callers fill this by position in braces, so moving a field or adding one in the middle shifts
// their values. The title, description and searched text are plain text; escaping them beforehand
// would escape them twice. The extra elements go in as they stand and have to be finished HTML.
struct Head {
    std::string title;
    std::string description;
    int currentLevel = 0; // marked in the navigation; 0 for none
    std::string searched; // kept in the search field
    std::string extra;    // more elements for the head
};

// Returns with the body and main elements still open, so the caller can append content but has to
// finish with kClose.
std::string Open(const Head& head) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>";
    html += EscapeHtml(head.title);
    html += "</title><meta name=\"description\" content=\"" + EscapeHtml(head.description) +
            "\"><link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">"
            "<link rel=\"stylesheet\" href=\"/style.css\">" +
            head.extra +
            "</head><body><header><a class=\"brand\" href=\"/\"><span class=\"hex\"></span>"
            "HexHive</a><nav aria-label=\"Levels\">";
    for (int level = 1; level <= kLevels; ++level) {
        html += "<a href=\"" + LevelAddress(level) + "\"";
        // Both branches also close the opening tag. A currentLevel of 0 matches nothing because
        // the loop starts at 1.
        html += level == head.currentLevel ? " aria-current=\"page\">" : ">";
        html += LevelName(level);
        html += "</a>";
    }
    html += "</nav><form class=\"search\" role=\"search\" action=\"/search\" method=\"get\">"
            "<label for=\"name\">Find a name</label><input id=\"name\" name=\"name\" "
            "type=\"search\" maxlength=\"64\" autocomplete=\"off\" value=\"" +
            EscapeHtml(head.searched) +
            "\"><button type=\"submit\">Find</button></form>"
            "</header><main>";
    return html;
}

// Closes what Open left open, so the two have to change together. Callers convert it to
// std::string first, because older standards have no + between a string and a string_view.
constexpr std::string_view kClose = "</main><footer><span class=\"hex small\"></span>"
                                    "Best results published from the game</footer></body></html>\n";

// The address carries the whole stored name while the text may be shortened, so long names that
// look alike in a table still lead to their own pages. Shortening comes before escaping; the other
// way round, the cut could fall inside an entity.
std::string NameLink(const StoredResult& row) {
    std::string html = "<a href=\"" + EscapeHtml(PlayerAddress(row.name)) + "\"";
    html += IsBlankName(row.name) ? " class=\"noname\">" : ">";
    return html + EscapeHtml(ShortName(row.name, kTableNameCharacters)) + "</a>";
}

// A verified result's score leads to its game as well as to its page.
std::string ScoreLink(const StoredResult& row) {
    // Stays empty for an unverified result, leaving just the link to the result's page. Both
    // addresses are fixed text and numbers, so they go into the attribute without escaping.
    std::string html;
    if (row.verified) {
        html = "<a class=\"check\" href=\"" + ReplayAddress(row.id) +
               "\"><span aria-hidden=\"true\">\u2713</span><span class=\"sr\">Verified, watch "
               "the game: </span></a>";
    }
    return html + "<a href=\"" + ResultAddress(row.id) + "\">" + Thousands(row.score) + "</a>";
}

// The attribute gives programs the exact UTC time and the cell shows readers the day; both come
// from the same arrival time.
std::string DateCell(const StoredResult& row) {
    return "<td class=\"date\"><time datetime=\"" + DateTimeOf(row.arrivedMs) + "\">" +
           DateOf(row.arrivedMs) + "</time></td>";
}

// Rows are numbered in the order given, counting up from firstRank, so they have to arrive sorted
// and without gaps. Equal scores still get different ranks. The caption is escaped here, so
// callers pass it plain.
std::string RankTable(std::string_view caption, const std::vector<StoredResult>& rows,
                      std::int64_t firstRank, std::int64_t highlightId) {
    std::string html = "<table class=\"ranked\"><caption>" + EscapeHtml(caption) +
                       "</caption><thead><tr><th scope=\"col\" class=\"rank\">Rank</th>"
                       "<th scope=\"col\" class=\"name\">Name</th><th scope=\"col\" "
                       "class=\"score\">Score</th><th scope=\"col\" class=\"date\">Date</th>"
                       "</tr></thead><tbody>";
    std::int64_t rank = firstRank;
    for (const StoredResult& row : rows) {
        // The id is the target of the #mine fragment that PublishedAddress appends. If no row has
        // highlightId, as when 0 is passed for none, no row is marked.
        html += row.id == highlightId ? "<tr class=\"mine\" id=\"mine\">" : "<tr>";
        html +=
            "<th scope=\"row\" class=\"rank\">" + Thousands(rank++) + "</th><td class=\"name\">";
        html += NameLink(row) + "</td><td class=\"score\">" + ScoreLink(row) + "</td>";
        html += DateCell(row) + "</tr>";
    }
    return html + "</tbody></table>";
}

// The address is escaped here, which turns the & between query parameters into an entity. The text
// is not, so that it can hold markup such as the hidden word before a page number; a caller with a
// stored value in the text has to escape it first. The rel value also goes in as it stands.
std::string Link(const std::string& address, std::string_view text, std::string_view rel = {}) {
    std::string html = "<a href=\"" + EscapeHtml(address) + "\"";
    if (!rel.empty()) {
        html += " rel=\"" + std::string(rel) + "\"";
    }
    return html + ">" + std::string(text) + "</a>";
}

// As with Link, the text goes in unescaped. The current choice remains a link and is told apart by
// aria-current alone.
std::string Choice(const std::string& address, std::string_view text, bool current) {
    if (current) {
        return "<li><a aria-current=\"page\" href=\"" + EscapeHtml(address) + "\">" +
               std::string(text) + "</a></li>";
    }
    return "<li>" + Link(address, text) + "</li>";
}

std::string PeriodLinks(const LevelPage& page) {
    std::string html = "<nav class=\"periods\" aria-label=\"Time\"><ul>";
    for (const Period period : kPeriods) {
        // Choosing another period keeps the verified filter but returns to page 1, since the other
        // table may have fewer pages.
        html += Choice(LevelAddress(page.level, period, 1, page.verified), PeriodLabel(period),
                       period == page.period);
    }
    html += "</ul></nav><nav class=\"periods\" aria-label=\"Which results\"><ul>";
    // These two keep the period and drop the page number, for the same reason.
    html += Choice(LevelAddress(page.level, page.period), "All results", !page.verified);
    html += Choice(LevelAddress(page.level, page.period, 1, true), "Verified games", page.verified);
    return html + "</ul></nav>";
}

std::string PageLinks(const LevelPage& page) {
    // Keeps the level, period and filter, so that moving between pages stays in the same table.
    const auto at = [&](std::int64_t number) {
        return LevelAddress(page.level, page.period, number, page.verified);
    };
    std::string html = "<nav class=\"pages\" aria-label=\"Pages\"><ul>";
    if (page.page > 1) {
        html += "<li>" + Link(at(1), "First") + "</li>";
        html += "<li>" + Link(at(page.page - 1), "Previous", "prev") + "</li>";
    }
    // The window is cut off at both ends of the table: page 7 of 20 shows 5 to 9, page 1 of 20
    // shows 1 to 3, and page 20 shows 18 to 20. The template argument is needed because the
    // literal 1 is an int and std::max wants both types equal.
    const std::int64_t from = std::max<std::int64_t>(1, page.page - kPageLinksAround);
    const std::int64_t to = std::min(page.pageCount, page.page + kPageLinksAround);
    for (std::int64_t number = from; number <= to; ++number) {
        html += "<li>";
        if (number == page.page) {
            html += "<a aria-current=\"page\" href=\"" + EscapeHtml(at(number)) + "\">";
            html += "<span class=\"sr\">Page </span>" + Thousands(number) + "</a>";
        } else {
            html += Link(at(number), "<span class=\"sr\">Page </span>" + Thousands(number));
        }
        html += "</li>";
    }
    if (page.page < page.pageCount) {
        html += "<li>" + Link(at(page.page + 1), "Next", "next") + "</li>";
        html += "<li>" + Link(at(page.pageCount), "Last") + "</li>";
    }
    return html + "</ul></nav>";
}

// RankSentence comes without its full stop, so the banner adds it.
std::string PublishedBanner(const Placement& placement) {
    std::string html = "<div class=\"published\" role=\"status\"><p>" +
                       EscapeHtml(RankSentence(placement)) + ".</p>";
    // When the result was already stored, the placement holds the earlier row, so the date shown
    // is that of its first arrival.
    if (!placement.added) {
        html += "<p>This result was already recorded on " + DateOf(placement.result.arrivedMs) +
                "; publishing it again keeps its one place.</p>";
    }
    html += "<p>Share it: " + Link(ResultAddress(placement.result.id), "your result's own page") +
            ".</p></div>";
    return html;
}

} // namespace

// Values that equal the defaults are left out, so the first page of the all-time table is plain
// "/level/2" and has one address instead of several.
std::string LevelAddress(int level, Period period, std::int64_t page, bool verified) {
    std::string address = "/level/" + std::to_string(level);
    // Stays "?" until a parameter has been written and is "&" from then on: a verified page 3
    // without a period gives "?verified=1&page=3".
    std::string_view separator = "?";
    if (period != Period::AllTime) {
        address += "?period=" + std::string(PeriodKey(period));
        separator = "&";
    }
    if (verified) {
        address += std::string(separator) + "verified=1";
        separator = "&";
    }
    if (page > 1) {
        address += std::string(separator) + "page=" + std::to_string(page);
    }
    return address;
}

std::string PlayerAddress(std::string_view name) {
    return "/player?name=" + QueryValue(name);
}

std::string ResultAddress(std::int64_t id) {
    return "/result/" + std::to_string(id);
}

// Move 0 gets no parameter, so it shares its address with a replay opened without a move.
std::string ReplayAddress(std::int64_t id, int move) {
    std::string address = ResultAddress(id) + "/replay";
    return move == 0 ? address : address + "?move=" + std::to_string(move);
}

// Subtracting 1 first keeps the last rank of a page on that page: with 50 rows a page, rank 50
// gives 49 / 50 + 1 = 1 and rank 51 gives 2. Ranks below 1 fall back to page 1. RenderLevelPage
// does the reverse when it numbers its rows.
std::int64_t PageOfRank(std::int64_t rank) {
    return rank < 1 ? 1 : (rank - 1) / kPageSize + 1;
}

// Leads to the all-time, unfiltered table because the rank is counted among all results of the
// level. Rank 120 of result 12 at level 2 gives "/level/2?page=3&mine=12#mine".
std::string PublishedAddress(const Placement& placement) {
    std::string address =
        LevelAddress(placement.result.level, Period::AllTime, PageOfRank(placement.rank));
    // LevelAddress writes no query for page 1, so the separator depends on what it returned.
    address += address.find('?') == std::string::npos ? "?" : "&";
    address += "mine=" + std::to_string(placement.result.id);
    if (!placement.added) {
        address += "&again=1";
    }
    // The fragment has to come last, since anything after # is no longer part of the query.
    return address + "#mine";
}

// Plain text without a full stop; PublishedBanner escapes it and ends the sentence.
std::string RankSentence(const Placement& placement) {
    return "Your result is number " + Thousands(placement.rank) + " of " +
           Thousands(placement.total) + " at level " +
           std::string(LevelName(placement.result.level));
}

// Trusts the page number, page count and rows to belong together: ranks are worked out from the
// page number and not read from the rows.
std::string RenderLevelPage(const LevelPage& page) {
    const std::string levelName(LevelName(page.level));
    const std::string feed = "/level/" + std::to_string(page.level) + "/feed.atom";
    Head head{"HexHive best results: " + levelName +
                  (page.page > 1 ? ", page " + Thousands(page.page) : ""),
              "The best HexHive results at level " + levelName + ", published from the game.",
              page.level,
              {},
              "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New best results at " +
                  levelName + "\" href=\"" + feed + "\">"};
    std::string html = Open(head);
    html += "<h1>Best results <span class=\"level\">" + levelName + "</span></h1>";
    if (page.published) {
        html += PublishedBanner(*page.published);
    }
    html += PeriodLinks(page);
    const std::string caption = levelName + ", " + std::string(PeriodLabel(page.period)) +
                                (page.verified ? ", verified games" : "") + ": page " +
                                Thousands(page.page) + " of " + Thousands(page.pageCount);
    // The verified filter gets its own message, since a table without verified games may still
    // have other results.
    if (page.rows.empty() && page.verified) {
        html += "<p class=\"empty\">No verified game here yet. A result published from the "
                "game with its record is played back here and marked \u2713.</p>";
    } else if (page.rows.empty()) {
        html += "<p class=\"empty\">No results here yet. Finish a game, save your result and "
                "press Publish in the game's score table to be the first.</p>";
    } else {
        // Page 2 starts at (2 - 1) * 50 + 1 = 51. This holds only if each earlier page was filled
        // with kPageSize rows.
        const std::int64_t firstRank = (page.page - 1) * kPageSize + 1;
        html += RankTable(caption, page.rows, firstRank,
                          page.published ? page.published->result.id : 0);
    }
    if (page.pageCount > 1) {
        html += PageLinks(page);
    }
    html += "<p class=\"more\">" + Link(feed, "Follow new best results at " + levelName) +
            " (Atom feed)</p>";
    return html + std::string(kClose);
}

// The position in the outer vector decides the level: index 0 is level 1. An empty level therefore
// needs an empty vector in its place, or the later ones move up under the wrong heading.
std::string RenderFrontPage(const std::vector<std::vector<StoredResult>>& levels) {
    std::string html = Open({"HexHive best results",
                             "The best HexHive results at the levels Novice, Expert and Master, "
                             "published by players from the game.",
                             0,
                             {},
                             {}});
    html += "<h1>Best results</h1><div class=\"levels\">";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        const std::string name(LevelName(level));
        html += "<section><h2>" + name + "</h2>";
        // The caption speaks of ten, but the rows are not counted or cut here, so the caller sets
        // the limit. Ranks start at 1 and no row is highlighted.
        html += levels[i].empty() ? "<p class=\"empty\">No results here yet.</p>"
                                  : RankTable("The ten best at level " + name, levels[i], 1, 0);
        html += "<p class=\"more\">" + Link(LevelAddress(level), "All " + name + " results") +
                "</p></section>";
    }
    html += "</div>";
    return html + std::string(kClose);
}

// Shows the rows in the order given. An empty query is answered with a hint before the found rows
// are looked at, and the note about further names appears only below a table.
std::string RenderSearchPage(std::string_view query, const std::vector<StoredResult>& found,
                             bool more) {
    // Escaped once for the two places in the body; Open gets the raw query because it does its own
    // escaping for the search field.
    const std::string shown = EscapeHtml(query);
    std::string html = Open({"HexHive: find a name",
                             "Find a player's HexHive results by the first letters of the name.",
                             0,
                             std::string(query),
                             {}});
    html += "<h1>Find a name</h1>";
    if (query.empty()) {
        html += "<p>Type the first letters of a name above; capitals make no difference.</p>";
        return html + std::string(kClose);
    }
    if (found.empty()) {
        html += "<p class=\"empty\">No name starts with \u201c" + shown +
                "\u201d. Try fewer letters; capitals make no difference.</p>";
        return html + std::string(kClose);
    }
    html += "<table class=\"found\"><caption>Names that start with \u201c" + shown +
            "\u201d</caption><thead><tr><th scope=\"col\" class=\"name\">Name</th>"
            "<th scope=\"col\" class=\"level\">Level</th><th scope=\"col\" class=\"score\">Score"
            "</th><th scope=\"col\" class=\"date\">Date</th></tr></thead><tbody>";
    for (const StoredResult& row : found) {
        html += "<tr><td class=\"name\">" + NameLink(row) + "</td><td class=\"level\">";
        html += std::string(LevelName(row.level)) + "</td><td class=\"score\">" + ScoreLink(row) +
                "</td>" + DateCell(row) + "</tr>";
    }
    html += "</tbody></table>";
    if (more) {
        html += "<p class=\"more\">More names start so; type more letters to find yours.</p>";
    }
    return html + std::string(kClose);
}

// Groups the rows by level but keeps their order within each, so "best first" in the captions
// depends on the caller having sorted them by score.
std::string RenderPlayerPage(std::string_view name, const std::vector<StoredResult>& results) {
    // Still plain text: Open escapes it for the head, and the body escapes it at each use.
    const std::string shown = DisplayName(name);
    std::string html = Open({"HexHive results of " + shown,
                             "Every HexHive result published under the name " + shown + ".",
                             0,
                             {},
                             {}});
    html += "<h1>Results of <span class=\"player\">" + EscapeHtml(shown) + "</span></h1>";
    if (results.empty()) {
        html += "<p class=\"empty\">No result has been published under this name. Names must "
                "match exactly here; the search finds them from their first letters.</p>";
    }
    // Without any results the loop is skipped, so the single message above stands alone instead of
    // being followed by an empty section for each level. Otherwise each level gets a section, even
    // one without rows.
    for (int level = 1; level <= kLevels && !results.empty(); ++level) {
        const std::string levelName(LevelName(level));
        html += "<section><h2>" + levelName + "</h2>";
        std::string rows;
        for (const StoredResult& row : results) {
            if (row.level == level) {
                rows +=
                    "<tr><td class=\"score\">" + ScoreLink(row) + "</td>" + DateCell(row) + "</tr>";
            }
        }
        html += rows.empty()
                    ? "<p class=\"empty\">No result at level " + levelName + " yet.</p>"
                    : "<table class=\"player\"><caption>" + EscapeHtml(shown) + " at level " +
                          levelName +
                          ", best first</caption><thead><tr><th scope=\"col\" "
                          "class=\"score\">Score</th><th scope=\"col\" class=\"date\">Date</th>"
                          "</tr></thead><tbody>" +
                          rows + "</tbody></table>";
        html += "</section>";
    }
    return html + std::string(kClose);
}

// The rank and total come ready in the placement; the page just displays them and derives the
// table page from the rank.
std::string RenderResultPage(const Placement& placement) {
    const StoredResult& result = placement.result;
    const std::string name = DisplayName(result.name);
    const std::string levelName(LevelName(result.level));
    std::string html = Open(
        {"HexHive: " + name + ", " + Thousands(result.score) + " at " + levelName,
         name + " scored " + Thousands(result.score) + " at level " + levelName + " of HexHive.",
         result.level,
         {},
         {}});
    html += "<h1><span class=\"player\">" + EscapeHtml(name) + "</span> scored " +
            Thousands(result.score) + "</h1><dl class=\"result\">";
    html += "<dt>Level</dt><dd>" + Link(LevelAddress(result.level), levelName) + "</dd>";
    html += "<dt>Place</dt><dd>Number " + Thousands(placement.rank) + " of " +
            Thousands(placement.total) + " (" +
            Link(LevelAddress(result.level, Period::AllTime, PageOfRank(placement.rank)),
                 "see it in the table") +
            ")</dd>";
    html += "<dt>Published</dt><dd><time datetime=\"" + DateTimeOf(result.arrivedMs) + "\">" +
            DateOf(result.arrivedMs) + "</time></dd>";
    html += result.verified ? "<dt>Verified</dt><dd>Yes: this site played the game back to this "
                              "score (" +
                                  Link(ReplayAddress(result.id), "watch the game") + ")</dd>"
                            : "<dt>Verified</dt><dd>No: it was published without its game</dd>";
    // The address takes the stored name, not the display name, because the player page matches
    // names exactly and "(no name)" would find nothing. The visible name is escaped here because
    // Link leaves its text alone.
    html += "<dt>Player</dt><dd>" +
            Link(PlayerAddress(result.name), "Every result of " + EscapeHtml(name)) + "</dd></dl>";
    return html + std::string(kClose);
}

// The content goes in as it stands, so the caller has to escape any values in it; the title and
// description are passed plain.
std::string RenderSitePage(std::string_view title, std::string_view description, int level,
                           std::string_view content) {
    return Open({std::string(title), std::string(description), level, {}, {}}) +
           std::string(content) + std::string(kClose);
}

// All three texts are plain and are escaped here, so they cannot carry links or other markup.
std::string RenderProblemPage(std::string_view title, std::string_view happened,
                              std::string_view advice) {
    std::string html = Open({"HexHive: " + std::string(title),
                             "HexHive best results: " + std::string(title),
                             0,
                             {},
                             {}});
    html += "<div class=\"problem\"><h1>" + EscapeHtml(title) + "</h1><p>" + EscapeHtml(happened) +
            "</p><p>" + EscapeHtml(advice) + "</p><p>" + Link("/", "See the best results") +
            "</p></div>";
    return html + std::string(kClose);
}

} // namespace hexhive::results
