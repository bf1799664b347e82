#pragma once
// Kept counts that rank without counting. Every result adds one to four tallies
// of its level: the results whose score shifted right by 24, 16, 8 and 0 bits is
// a given prefix. A rank sums at most 256 tallies a tier; an offset is found by
// walking down the tiers, so neither costs more as the table grows.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace hexhive::results {

inline constexpr std::array<int, 4> kTallyTiers{24, 16, 8, 0};

struct Tally {
    std::int64_t prefix = 0;
    std::int64_t count = 0;
};

// The non-empty tallies of one tier with prefixes in [low, high], highest first.
using TallyReader =
    std::function<std::vector<Tally>(int bits, std::int64_t low, std::int64_t high)>;

// The result at a 0-based offset is the `skip`-th (0-based, in arrival order) of
// those with `score`.
struct Position {
    std::int64_t score = 0;
    std::int64_t skip = 0;

    bool operator==(const Position&) const = default;
};

// Where the result at `offset` is, or nothing past the last result.
[[nodiscard]] std::optional<Position> Locate(const TallyReader& tallies, std::int64_t offset);

} // namespace hexhive::results
