// hexhive-rules: runs the board's rules on a position given as text.
//   hexhive-rules clear BOARD K
//   hexhive-rules path BOARD FROM TO
//   hexhive-rules moves BOARD
//   hexhive-rules names
//   hexhive-rules replay RECORD     exit 1 with the reason for a record it refuses

#include "game/BoardText.h"
#include "tools/rules/RulesCommands.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Kept apart from 1, which "replay" returns for a record it refuses.
constexpr int kUsageError = 2;

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "hexhive-rules: %s\n", message.c_str());
    return kUsageError;
}

int Usage() {
    return Fail("usage: hexhive-rules clear BOARD K | hexhive-rules path BOARD FROM TO | "
                "hexhive-rules moves BOARD | hexhive-rules names | hexhive-rules replay RECORD");
}

// The whole text must be a number on the board: "7a" is refused because parsing ends before the
// 'a', "-1" and "61" because they are out of range.
std::optional<int> ParseCell(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0 ||
        value >= hexhive::NumCells) {
        return std::nullopt;
    }
    return value;
}

// Reads the board unchecked, so the text must have passed IsValidBoardText and k must come from
// ParseCell. An 'x' does not count as standing.
bool IsStandingBall(std::string_view board, int k) {
    const char ch = board[static_cast<std::size_t>(k)];
    return ch >= '1' && ch <= '9';
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string_view command = argv[1];
    // "names" and "replay" take no BOARD, so they are dealt with before argv[2] is checked as one.
    if (command == "names" && argc == 2) {
        std::printf("%s", hexhive::RunNames().c_str());
        return 0;
    }
    if (command == "replay" && argc == 3) {
        const auto replay = hexhive::RunReplay(argv[2]);
        if (!replay) {
            std::fprintf(stderr, "hexhive-rules: %s\n", replay.error().message.c_str());
            return 1;
        }
        std::printf("%s\n", replay.value().c_str());
        return 0;
    }
    // The argument count is part of the match, and it bounds the loop below: argc is at most 5
    // there, so i - 3 stays within the two cells.
    const bool clear = command == "clear" && argc == 4;
    const bool path = command == "path" && argc == 5;
    const bool moves = command == "moves" && argc == 3;
    if (!clear && !path && !moves) {
        return Usage();
    }
    const std::string_view board = argv[2];
    // Must come before any command runs, since they all index the text by cell number.
    if (!hexhive::IsValidBoardText(board)) {
        return Fail("BOARD must be 61 characters, each '.', '1' to '9' or 'x'");
    }
    if (moves) {
        std::printf("%s", hexhive::RunMoves(board).c_str());
        return 0;
    }
    // argv[3] lands in the first place and argv[4] in the second; "clear" fills only the first.
    std::optional<int> cells[2];
    for (int i = 3; i < argc; ++i) {
        cells[i - 3] = ParseCell(argv[i]);
        if (!cells[i - 3]) {
            return Fail(std::string("not a cell number from 0 to 60: ") + argv[i]);
        }
    }
    if (clear) {
        std::printf("%s\n", hexhive::RunClear(board, *cells[0]).c_str());
        return 0;
    }
    // RunPath ignores what its first press returns, so a FROM without a ball has to be caught
    // here.
    if (!IsStandingBall(board, *cells[0])) {
        return Fail("FROM holds no standing ball: " + std::to_string(*cells[0]));
    }
    if (IsStandingBall(board, *cells[1])) {
        return Fail("TO holds a ball: " + std::to_string(*cells[1]));
    }
    std::printf("%s\n", hexhive::RunPath(board, *cells[0], *cells[1]).c_str());
    return 0;
}
