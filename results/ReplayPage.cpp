/*
 * Builds the HTML page that shows one game at one of its moves, each move having an address of its
 * own. RenderReplayPage picks the chosen step from the view, words its state as a status line,
 * then joins the step links, the board drawing and the move list and hands them to RenderSitePage.
 * Step 0 is the board before any move, so ten steps mean nine moves.
 */
#include "results/ReplayPage.h"

#include "game/CellNames.h"
#include "results/BoardSvg.h"
#include "results/Pages.h"

namespace hexhive::results {

namespace {

std::string MoveText(const RecordEntry& move) {
    return CellName(move.from) + " to " + CellName(move.to);
}

// Colour 0 marks an empty cell; anything else is a ball.
int Balls(const BoardColours& colours) {
    int count = 0;
    for (const int colour : colours) {
        count += colour != 0 ? 1 : 0;
    }
    return count;
}

std::string StepLinks(const ReplayView& view) {
    const std::int64_t id = view.placement.result.id;
    const int last = static_cast<int>(view.steps.size()) - 1;
    // The text goes into the HTML as it is, so pass fixed words only.
    const auto link = [&](int move, std::string_view text, std::string_view rel) {
        std::string html = "<li><a href=\"" + ReplayAddress(id, move) + "\"";
        if (!rel.empty()) {
            html += " rel=\"" + std::string(rel) + "\"";
        }
        return html + ">" + std::string(text) + "</a></li>";
    };
    std::string html = "<nav class=\"pages\" aria-label=\"Moves of the game\"><ul>";
    // The first step has no way back and the last none forward; a game with a single step gets an
    // empty list.
    if (view.move > 0) {
        html += link(0, "First", "") + link(view.move - 1, "Previous", "prev");
    }
    if (view.move < last) {
        html += link(view.move + 1, "Next", "next") + link(last, "Last", "");
    }
    return html + "</ul></nav>";
}

std::string MoveList(const ReplayView& view) {
    const std::int64_t id = view.placement.result.id;
    std::string html = "<section><h2>Moves</h2><ol class=\"moves\">";
    // Starts at 1 because step 0 has no move to name, which also makes the list's own numbering
    // match the move numbers.
    for (std::size_t i = 1; i < view.steps.size(); ++i) {
        const ReplayStep& step = view.steps[i];
        const int index = static_cast<int>(i);
        html += "<li><a href=\"" + ReplayAddress(id, index) + "\"";
        html += index == view.move ? " aria-current=\"step\">" : ">";
        html += MoveText(step.move) + "</a> <span class=\"points\">score " + Thousands(step.score) +
                "</span></li>";
    }
    return html + "</ol></section>";
}

} // namespace

std::string RenderReplayPage(const ReplayView& view) {
    const StoredResult& result = view.placement.result;
    const std::string name = DisplayName(result.name);
    const std::string levelName(LevelName(result.level));
    // Checks the range for the whole page: a move past the end, or a negative one turned huge by
    // the cast, throws std::out_of_range.
    const ReplayStep& step = view.steps.at(static_cast<std::size_t>(view.move));
    const int moves = static_cast<int>(view.steps.size()) - 1;
    const bool atEnd = view.move == moves;

    std::string shown = view.move == 0 ? std::string("The first deal")
                                       : "Move " + Thousands(view.move) + " of " +
                                             Thousands(moves) + ": " + MoveText(step.move);
    std::string status = shown + ". Score " + Thousands(step.score) + ", " +
                         Thousands(Balls(step.colours)) + " balls on the board.";
    // The end belongs to the game, not to the step, so earlier moves of a game that filled the
    // board must not announce it.
    if (atEnd && view.end == GameEnd::BoardFull) {
        status += " The board is full: the game is over.";
    }

    std::string html = "<h1>The game of <span class=\"player\">" + EscapeHtml(name) +
                       "</span>: " + Thousands(result.score) + " at " + levelName + "</h1>";
    html += "<p class=\"replay-status\" id=\"board-words\">" + EscapeHtml(status) + "</p>";
    html += StepLinks(view);
    // At move 0 there is no move to mark, hence kNoCell twice. The last argument repeats the id of
    // the status paragraph above; change both together.
    html += "<div class=\"board\">" +
            BoardSvg(step.colours, view.move == 0 ? kNoCell : step.move.from,
                     view.move == 0 ? kNoCell : step.move.to, "board-words") +
            "</div>";
    html += "<p class=\"more\">Each ball carries the mark of its colour. A ring shows where the "
            "last ball went, a dashed ring where it came from. <a href=\"" +
            ResultAddress(result.id) + "\">The result's own page</a></p>";
    html += MoveList(view);
    const std::string title = "HexHive: the game of " + name + ", " + Thousands(result.score) +
                              " at " + levelName +
                              (view.move == 0 ? "" : ", move " + Thousands(view.move));
    return RenderSitePage(title,
                          "Watch " + name + "'s HexHive game at level " + levelName +
                              " move by move, as the site played it back.",
                          result.level, html);
}

} // namespace hexhive::results
