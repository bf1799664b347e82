#pragma once
// The HTML the server answers with: plain pages in the game's yellow and dark red,
// no script, every stored or received value escaped.

#include "results/Store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexhive::results {

inline constexpr int kPageSize = 50;

// Escapes the five characters that could end a text or an attribute.
[[nodiscard]] std::string EscapeHtml(std::string_view text);
// 3456 -> "3,456".
[[nodiscard]] std::string Thousands(std::int64_t number);
// "2026-12-15", the UTC date of a Unix time in milliseconds.
[[nodiscard]] std::string DateOf(std::int64_t unixMs);

// One page of a level's table.
struct LevelPage {
    int level = 1;
    int page = 1;                   // 1-based
    std::vector<StoredResult> rows; // at most kPageSize
    bool hasNext = false;
    std::optional<Placement> published; // highlighted, with its rank sentence
};

[[nodiscard]] std::string RenderLevelPage(const LevelPage& page);
// The front page: the first rows of each level.
[[nodiscard]] std::string RenderFrontPage(const std::vector<std::vector<StoredResult>>& levels);
// A page that says plainly what went wrong.
[[nodiscard]] std::string RenderProblemPage(std::string_view title, std::string_view message);
// "Your result is number 12 of 3,456 at level Expert"
[[nodiscard]] std::string RankSentence(const Placement& placement);

// The one style sheet, served from /style.css so that no inline style is needed.
[[nodiscard]] std::string_view StyleSheet();

} // namespace hexhive::results
