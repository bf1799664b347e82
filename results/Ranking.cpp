/*
 * Finds the score at an offset by spending the offset on tallies, highest prefix first, and
 * narrowing to one prefix's children at each tier.
 */
#include "results/Ranking.h"

namespace hexhive::results {

std::optional<Position> Locate(const TallyReader& tallies, std::int64_t offset) {
    if (offset < 0) {
        return std::nullopt;
    }
    std::int64_t parent = 0;
    std::int64_t remaining = offset;
    bool top = true;
    for (const int bits : kTallyTiers) {
        // The top tier has no parent; below it, the children of the chosen prefix.
        const std::int64_t low = top ? 0 : parent << 8;
        const std::int64_t high = top ? INT64_MAX : low + 255;
        top = false;
        bool found = false;
        for (const Tally& tally : tallies(bits, low, high)) {
            // With counts 5 and 4 and offset 7, the first tally is passed, 2 remain, and the
            // second is chosen.
            if (remaining < tally.count) {
                parent = tally.prefix;
                found = true;
                break;
            }
            remaining -= tally.count;
        }
        if (!found) {
            return std::nullopt;
        }
    }
    return Position{parent, remaining};
}

} // namespace hexhive::results
