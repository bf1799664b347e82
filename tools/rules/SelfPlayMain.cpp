// hexhive-selfplay: random and greedy self-play at every level, auto clear on and off,
// checking the board's invariants after every tick.
//   hexhive-selfplay [GAMES] [SEED]     prints games per second; exit 1 on a broken invariant

#include "game/SelfPlay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (games < 12) {
        std::fprintf(stderr, "hexhive-selfplay: GAMES must be at least 12\n");
        return 2;
    }
    constexpr int kConfigs = 12; // three levels, auto clear on and off, random and greedy
    const auto start = std::chrono::steady_clock::now();
    int played = 0;
    long long ticks = 0;
    bool ok = true;
    for (int config = 0; config < kConfigs; ++config) {
        hexhive::SelfPlayOptions options;
        options.seed = seed + static_cast<unsigned long long>(config);
        options.opLevel = config % 3;
        options.opAutoClear = config / 3 % 2;
        options.greedy = config >= 6;
        options.games = games / kConfigs + (config < games % kConfigs ? 1 : 0);
        const hexhive::SelfPlayReport report = hexhive::RunSelfPlay(options);
        played += report.games;
        ticks += report.ticks;
        std::printf("level %d auto clear %s %s: %d games, %lld moves, best score %lld\n",
                    options.opLevel, options.opAutoClear == 0 ? "on " : "off",
                    options.greedy ? "greedy" : "random", report.games,
                    static_cast<long long>(report.moves), static_cast<long long>(report.bestScore));
        for (const auto& failure : report.failures) {
            std::printf("  FAILED: %s\n", failure.c_str());
            ok = false;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d games, %lld ticks in %.2f s: %.0f games per second\n", played, ticks, seconds,
                played / seconds);
    return ok ? 0 : 1;
}
