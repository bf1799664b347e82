// Loading and saving a score file of 10,000 results (distinct names, so the
// retention rule keeps them all).

#include "scores/ScoresTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Times saving and loading separately, on a table built in memory by the same function for both.
// Each benchmark prepares its data before the timed loop and removes its file afterwards.
constexpr int kResults = 10000;
const hexhive::CipherKey kKey = {'h', 'X', '7', '#', 'k', 'q', '2', 'w'};

// The process id keeps runs going on at the same time from sharing a file.
std::filesystem::path BenchFile() {
    return std::filesystem::temp_directory_path() /
           ("hexhive-bench-" + std::to_string(getpid()) + ".dat");
}

// Rows are date, name and score parted by tabs; i = 29 gives day 2, "Player 29" and 229651 %
// 100000 = 29651. The largest product, 9999 * 7919, still fits an int.
hexhive::TScoresTable BigTable() {
    hexhive::TScoresTable table(kKey);
    for (int i = 0; i < kResults; ++i) {
        table.AddResult("2026-Dec-" + std::to_string(i % 28 + 1) + "\t(e) Player " +
                        std::to_string(i) + "\t" + std::to_string((i * 7919) % 100000));
    }
    return table;
}

void BM_SaveTenThousand(benchmark::State& state) {
    hexhive::TScoresTable table = BigTable();
    const auto path = BenchFile();
    for (auto _ : state) {
        if (const hexhive::WriteResult saved = table.SaveToFile(path); !saved.ok) {
            state.SkipWithError(saved.error.c_str());
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveTenThousand)->Unit(benchmark::kMillisecond);

void BM_LoadTenThousand(benchmark::State& state) {
    const auto path = BenchFile();
    hexhive::TScoresTable source = BigTable();
    source.SaveToFile(path);
    for (auto _ : state) {
        // A fresh table per pass, so the count checked below comes from one load.
        hexhive::TScoresTable table(kKey);
        if (!table.LoadFromFile(path).ok() || table.Results().size() != kResults) {
            state.SkipWithError("load failed");
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadTenThousand)->Unit(benchmark::kMillisecond);

} // namespace
