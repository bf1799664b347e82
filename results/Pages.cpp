#include "results/Pages.h"

#include <chrono>

namespace hexhive::results {

namespace {

std::string Head(std::string_view title) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>";
    html += EscapeHtml(title);
    html += "</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
            "<header><a class=\"brand\" href=\"/\"><span class=\"hex\"></span>HexHive</a>"
            "<nav>";
    for (int level = 1; level <= kLevels; ++level) {
        html += "<a href=\"/level/" + std::to_string(level) + "\">";
        html += LevelName(level);
        html += "</a>";
    }
    html += "</nav></header><main>";
    return html;
}

constexpr std::string_view kFoot = "</main><footer><span class=\"hex small\"></span>"
                                   "Best results published from the game</footer></body></html>\n";

std::string Rows(const std::vector<StoredResult>& rows, std::int64_t firstRank,
                 std::int64_t highlightId) {
    std::string html = "<table><thead><tr><th class=\"rank\">#</th><th>Name</th>"
                       "<th class=\"score\">Score</th><th class=\"date\">Date</th></tr></thead>"
                       "<tbody>";
    std::int64_t rank = firstRank;
    for (const StoredResult& row : rows) {
        html += row.id == highlightId ? "<tr class=\"mine\" id=\"mine\">" : "<tr>";
        html += "<td class=\"rank\">" + Thousands(rank++) + "</td><td class=\"name\">";
        html += EscapeHtml(row.name);
        html += "</td><td class=\"score\">" + Thousands(row.score) + "</td><td class=\"date\">" +
                DateOf(row.arrivedMs) + "</td></tr>";
    }
    html += "</tbody></table>";
    return html;
}

std::string LevelAddress(int level, int page) {
    std::string address = "/level/" + std::to_string(level);
    if (page > 1) {
        address += "?page=" + std::to_string(page);
    }
    return address;
}

} // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Thousands(std::int64_t number) {
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::string out = number < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

std::string DateOf(std::int64_t unixMs) {
    using namespace std::chrono;
    const year_month_day date{floor<days>(sys_time<milliseconds>(milliseconds(unixMs)))};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string RankSentence(const Placement& placement) {
    return "Your result is number " + Thousands(placement.rank) + " of " +
           Thousands(placement.total) + " at level " +
           std::string(LevelName(placement.result.level));
}

std::string RenderLevelPage(const LevelPage& page) {
    const std::string levelName(LevelName(page.level));
    std::string html = Head("HexHive best results: " + levelName);
    html += "<h1>Best results <span class=\"level\">" + levelName + "</span></h1>";
    if (page.published) {
        html += "<p class=\"published\">" + EscapeHtml(RankSentence(*page.published)) + "</p>";
    }
    if (page.rows.empty()) {
        html += "<p class=\"empty\">No results here yet.</p>";
    } else {
        const std::int64_t firstRank = static_cast<std::int64_t>(page.page - 1) * kPageSize + 1;
        html += Rows(page.rows, firstRank, page.published ? page.published->result.id : 0);
    }
    html += "<nav class=\"pages\">";
    if (page.page > 1) {
        html += "<a rel=\"prev\" href=\"" + LevelAddress(page.level, page.page - 1) +
                "\">&larr; Previous</a>";
    }
    html += "<span>Page " + Thousands(page.page) + "</span>";
    if (page.hasNext) {
        html += "<a rel=\"next\" href=\"" + LevelAddress(page.level, page.page + 1) +
                "\">Next &rarr;</a>";
    }
    html += "</nav>";
    html += kFoot;
    return html;
}

std::string RenderFrontPage(const std::vector<std::vector<StoredResult>>& levels) {
    std::string html = Head("HexHive best results");
    html += "<h1>Best results</h1><div class=\"levels\">";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        html += "<section><h2>";
        html += LevelName(level);
        html += "</h2>";
        html += levels[i].empty() ? "<p class=\"empty\">No results here yet.</p>"
                                  : Rows(levels[i], 1, 0);
        html += "<p class=\"more\"><a href=\"" + LevelAddress(level, 1) + "\">All ";
        html += LevelName(level);
        html += " results &rarr;</a></p></section>";
    }
    html += "</div>";
    html += kFoot;
    return html;
}

std::string RenderProblemPage(std::string_view title, std::string_view message) {
    std::string html = Head("HexHive: " + std::string(title));
    html += "<div class=\"problem\"><h1>" + EscapeHtml(title) + "</h1><p>" + EscapeHtml(message) +
            "</p><p><a href=\"/\">See the best results</a></p></div>";
    html += kFoot;
    return html;
}

std::string_view StyleSheet() {
    // The game's palette: cream and pale yellow cells with a yellow rim on dark red.
    return R"css(:root{--red:#990000;--deep:#660000;--cream:#ffffe0;--pale:#ffffcc;--rim:#ffff99;--gold:#ffff33;--navy:#000099}
*{box-sizing:border-box}
body{margin:0;font:16px/1.45 "Liberation Sans",Arial,sans-serif;color:var(--navy);background-color:var(--red);
background-image:linear-gradient(30deg,var(--deep) 12%,transparent 12.5%,transparent 87%,var(--deep) 87.5%),
linear-gradient(150deg,var(--deep) 12%,transparent 12.5%,transparent 87%,var(--deep) 87.5%),
linear-gradient(90deg,var(--deep) 2%,transparent 2.5%,transparent 97%,var(--deep) 97.5%);background-size:56px 98px}
header{display:flex;flex-wrap:wrap;align-items:center;gap:.5em 1.5em;padding:.8em 1em;background:var(--deep);border-bottom:3px solid var(--gold)}
header a{color:var(--gold);text-decoration:none;font-weight:bold}
header nav{display:flex;gap:1em}
header nav a{color:var(--pale)}
header nav a:hover,header nav a:focus{color:var(--gold);text-decoration:underline}
.brand{display:flex;align-items:center;gap:.4em;font:bold 1.5em "Liberation Serif","Times New Roman",serif}
.hex{display:inline-block;width:1.6em;height:1.4em;background:var(--gold);clip-path:polygon(25% 0,75% 0,100% 50%,75% 100%,25% 100%,0 50%)}
.hex.small{width:1em;height:.87em;vertical-align:middle;margin-right:.4em}
main{max-width:46em;margin:1.2em auto;padding:1em 1.2em 1.4em;background:var(--cream);border:3px solid var(--rim);border-radius:14px}
h1{margin:.1em 0 .5em;font:bold 1.9em "Liberation Serif","Times New Roman",serif;color:var(--red)}
h1 .level{color:var(--navy)}
h2{margin:.6em 0 .3em;font:bold 1.3em "Liberation Serif","Times New Roman",serif;color:var(--red)}
table{width:100%;border-collapse:collapse;background:var(--pale)}
th{text-align:left;color:var(--pale);background:var(--red);padding:.35em .5em}
td{padding:.3em .5em;border-bottom:1px solid var(--rim);overflow-wrap:anywhere}
.rank,.score{text-align:right;white-space:nowrap}
.date{white-space:nowrap}
tr.mine td{background:var(--gold);font-weight:bold;color:var(--deep)}
.published{padding:.6em .8em;background:var(--gold);border-left:6px solid var(--red);font-weight:bold;color:var(--deep)}
.pages{display:flex;justify-content:space-between;align-items:center;margin-top:1em}
.pages a,.more a,.problem a{color:var(--red);font-weight:bold}
.empty{font-style:italic}
.problem p{font-size:1.1em}
footer{text-align:center;color:var(--pale);padding:0 1em 1.5em;font-size:.9em}
footer .hex{background:var(--pale)}
@media (max-width:560px){body{font-size:15px}main{margin:.6em;padding:.7em}.date{display:none}h1{font-size:1.5em}}
)css";
}

} // namespace hexhive::results
