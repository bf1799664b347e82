// hexhive-selfplay: random and greedy self-play at every level, auto clear on and off,
// checking the board's invariants after every tick.
//   hexhive-selfplay [GAMES] [SEED]     prints games per second; exit 1 on a broken invariant
//   hexhive-selfplay --record [SEED [LEVEL [MOVES]]]
//                                       plays planned games until one lasts MOVES moves or
//                                       more (default 1), then prints its record on one
//                                       line and "score=S moves=M" on the next

#include "game/SelfPlay.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// Takes only a whole unsigned decimal number up to the limit. "12x", "-1", an empty text and a
// value too large for the type all give nothing, where atoi would pass something on.
std::optional<unsigned long long> Number(const char* text, unsigned long long limit) {
    unsigned long long value = 0;
    const std::string_view t(text);
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc{} || end != t.data() + t.size() || value > limit) {
        return std::nullopt;
    }
    return value;
}

int PrintRecord(int argc, char** argv) {
    // An argument left out takes its default, while one that does not parse leaves the optional
    // empty and ends in the usage message. The limit ~0ULL lets every value of the type through as
    // a seed.
    const auto seed = argc > 2 ? Number(argv[2], ~0ULL) : 1ULL;
    const auto level = argc > 3 ? Number(argv[3], 2) : 0ULL;
    const auto moves = argc > 4 ? Number(argv[4], hexhive::kMaxRecordEntries) : 1ULL;
    if (!seed || !level || !moves || argc > 5) {
        std::fprintf(stderr, "hexhive-selfplay: usage: hexhive-selfplay --record [SEED [LEVEL 0-2 "
                             "[MOVES up to 4095]]]\n");
        return 2;
    }
    constexpr int kTries = 1000;
    hexhive::SelfPlayOptions options;
    options.seed = *seed;
    options.opLevel = static_cast<int>(*level);
    options.planned = true;
    std::optional<hexhive::PlayedGame> found;
    // Keeps a copy of the first game that has a record and enough moves; later games of the same
    // run do not replace it.
    options.onGameEnd = [&](const hexhive::PlayedGame& game) {
        if (!found && game.record && game.record->MoveCount() >= static_cast<int>(*moves)) {
            found = game;
        }
    };
    // Each try raises the seed by one, so starting from 5 the search covers seeds 5 to 1004 at
    // most and gives the same game every time.
    for (int tries = 0; tries < kTries && !found; ++tries) {
        const hexhive::SelfPlayReport report = hexhive::RunSelfPlay(options);
        // Checked before the found game is used: a broken invariant ends the search with exit 1
        // even if the same run gave a game long enough.
        if (!report.ok()) {
            std::fprintf(stderr, "hexhive-selfplay: %s\n", report.failures.front().c_str());
            return 1;
        }
        ++options.seed;
    }
    if (!found) {
        std::fprintf(stderr, "hexhive-selfplay: no game of %llu moves in %d games\n", *moves,
                     kTries);
        return 1;
    }
    const auto text = hexhive::EncodeRecord(*found->record);
    std::printf("%s\nscore=%lld moves=%d\n", text.value().c_str(),
                static_cast<long long>(found->score), found->record->MoveCount());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--record") {
        return PrintRecord(argc, argv);
    }
    // Text that is no number reads as 0 and is turned away by the check on the minimum.
    const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    // With fewer games than configurations, some would get none.
    if (games < 12) {
        std::fprintf(stderr, "hexhive-selfplay: GAMES must be at least 12\n");
        return 2;
    }
    constexpr int kConfigs = 12; // three levels, auto clear on and off, random and greedy
    const auto start = std::chrono::steady_clock::now();
    int played = 0;
    long long ticks = 0;
    bool ok = true;
    // The number of the configuration encodes its settings: the remainder by 3 is the level, the
    // next digit is auto clear (0 is on), and the upper six are greedy. So 10 is level 1, auto
    // clear off, greedy.
    for (int config = 0; config < kConfigs; ++config) {
        hexhive::SelfPlayOptions options;
        // Each configuration has a seed of its own, yet all follow from the one given, so a run
        // can be repeated.
        options.seed = seed + static_cast<unsigned long long>(config);
        options.opLevel = config % 3;
        options.opAutoClear = config / 3 % 2;
        options.greedy = config >= 6;
        // The first configurations take one game more until the remainder is used up: 100 games
        // make 9 for each of the first four and 8 for the other eight.
        options.games = games / kConfigs + (config < games % kConfigs ? 1 : 0);
        const hexhive::SelfPlayReport report = hexhive::RunSelfPlay(options);
        played += report.games;
        ticks += report.ticks;
        std::printf("level %d auto clear %s %s: %d games, %lld moves, best score %lld\n",
                    options.opLevel, options.opAutoClear == 0 ? "on " : "off",
                    options.greedy ? "greedy" : "random", report.games,
                    static_cast<long long>(report.moves), static_cast<long long>(report.bestScore));
        // A failure does not stop the loop: the remaining configurations still run and report, and
        // the exit code tells of it at the end.
        for (const auto& failure : report.failures) {
            std::printf("  FAILED: %s\n", failure.c_str());
            ok = false;
        }
    }
    // Covers the whole loop, printing included; the steady clock is not moved by changes to the
    // system time.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d games, %lld ticks in %.2f s: %.0f games per second\n", played, ticks, seconds,
                played / seconds);
    return ok ? 0 : 1;
}
