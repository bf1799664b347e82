// Finding an offset through the kept counts, against a plain list of scores.
#include "results/Ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

// The tallies that a store keeps for these scores.
TallyReader TalliesOf(const std::vector<std::int64_t>& scores) {
    // The scores are copied into the reader, so it stays usable after the caller's list is gone.
    // Both bounds are included, and tallies come out highest prefix first.
    return [scores](int bits, std::int64_t low, std::int64_t high) {
        std::map<std::int64_t, std::int64_t, std::greater<>> counts;
        for (const std::int64_t score : scores) {
            // Dropping the low bits groups scores into ranges: with 8 bits, 255 falls under prefix
            // 0 and 256 under prefix 1.
            const std::int64_t prefix = score >> bits;
            if (prefix >= low && prefix <= high) {
                ++counts[prefix];
            }
        }
        std::vector<Tally> tallies;
        for (const auto& [prefix, count] : counts) {
            tallies.push_back({prefix, count});
        }
        return tallies;
    };
}

TEST(Locate, FindsEveryOffsetAsASortedListWould) {
    std::mt19937_64 random(7);
    // Values on both sides of the 8-bit and 16-bit borders, the largest 31-bit score, and doubles
    // at either end. The random ones below mix a crowded range, full of ties, with a wide one.
    std::vector<std::int64_t> scores{0, 0, 255, 256, 65535, 65536, 2147483647, 2147483647};
    for (int i = 0; i < 300; ++i) {
        scores.push_back(static_cast<std::int64_t>(random() % 3000));
        scores.push_back(static_cast<std::int64_t>(random() % 2147483648ULL));
    }
    std::vector<std::int64_t> sorted = scores;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    const TallyReader tallies = TalliesOf(scores);
    for (std::size_t offset = 0; offset < sorted.size(); ++offset) {
        const auto position = Locate(tallies, static_cast<std::int64_t>(offset));
        ASSERT_TRUE(position) << offset;
        EXPECT_EQ(position->score, sorted[offset]) << offset;
        const auto first = std::find(sorted.begin(), sorted.end(), sorted[offset]);
        // Skip counts the equal scores that stand before the offset: the top score occurs at least
        // twice, so offset 1 gives that score with skip 1.
        EXPECT_EQ(position->skip, static_cast<std::int64_t>(offset) - (first - sorted.begin()));
    }
    // Offsets run from 0 to size - 1; the first one past the end has no position.
    EXPECT_FALSE(Locate(tallies, static_cast<std::int64_t>(sorted.size())));
    EXPECT_FALSE(Locate(tallies, -1));
    EXPECT_FALSE(Locate(TalliesOf({}), 0));
}

} // namespace
} // namespace hexhive::test
