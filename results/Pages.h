#pragma once
// The HTML the server answers with: plain pages in the game's yellow and dark red,
// no script, every stored or received value escaped.

#include "results/PageText.h"
#include "results/Period.h"
#include "results/Store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexhive::results {

inline constexpr int kPageSize = 50;
// Names longer than this are shortened in tables; their own pages show them whole.
inline constexpr std::size_t kTableNameCharacters = 24;

// "/level/2", "/level/2?period=week&verified=1&page=3" (not yet escaped for HTML).
[[nodiscard]] std::string LevelAddress(int level, Period period = Period::AllTime,
                                       std::int64_t page = 1, bool verified = false);
[[nodiscard]] std::string PlayerAddress(std::string_view name);
[[nodiscard]] std::string ResultAddress(std::int64_t id);
// "/result/12/replay", "/result/12/replay?move=5".
[[nodiscard]] std::string ReplayAddress(std::int64_t id, int move = 0);
// The level page that holds the result's row, opened at the row.
[[nodiscard]] std::string PublishedAddress(const Placement& placement);
// The page of a table that holds the given 1-based rank.
[[nodiscard]] std::int64_t PageOfRank(std::int64_t rank);

// One page of a level's table.
struct LevelPage {
    int level = 1;
    Period period = Period::AllTime;
    std::int64_t page = 1;              // 1-based
    bool verified = false;              // the verified results alone
    std::int64_t pageCount = 1;         // at least 1, also for an empty table
    std::vector<StoredResult> rows;     // at most kPageSize
    std::optional<Placement> published; // highlighted, with its rank sentence
};

[[nodiscard]] std::string RenderLevelPage(const LevelPage& page);
// The front page: the first rows of each level.
[[nodiscard]] std::string RenderFrontPage(const std::vector<std::vector<StoredResult>>& levels);
// Names found from their first letters; `more` when the list was cut.
[[nodiscard]] std::string RenderSearchPage(std::string_view query,
                                           const std::vector<StoredResult>& found, bool more);
// One name's results on every level, each level's best first.
[[nodiscard]] std::string RenderPlayerPage(std::string_view name,
                                           const std::vector<StoredResult>& results);
// A result's own page, to link to.
[[nodiscard]] std::string RenderResultPage(const Placement& placement);
// A page that says in a player's words what happened and what to do now.
[[nodiscard]] std::string RenderProblemPage(std::string_view title, std::string_view happened,
                                            std::string_view advice);
// A page of the site around its content: the head, the site's header and footer.
// `level` is marked in the navigation (0 for none).
[[nodiscard]] std::string RenderSitePage(std::string_view title, std::string_view description,
                                         int level, std::string_view content);
// "Your result is number 12 of 3,456 at level Expert"
[[nodiscard]] std::string RankSentence(const Placement& placement);

} // namespace hexhive::results
