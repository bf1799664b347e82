#include "game/SelfPlay.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

// A short random self-play at every level with auto clear on and off; the
// driver checks the board's invariants after every tick and that games end.
TEST(SelfPlay, RandomGamesKeepTheInvariantsAndEnd) {
    std::int64_t sounds = 0;
    for (int level = 0; level < 3; ++level) {
        for (int autoClear = 0; autoClear < 2; ++autoClear) {
            SelfPlayOptions options;
            options.seed = 100 + static_cast<std::uint64_t>(level * 2 + autoClear);
            options.games = 8;
            options.opLevel = level;
            options.opAutoClear = autoClear;
            const SelfPlayReport report = RunSelfPlay(options);
            EXPECT_EQ(report.games, 8);
            EXPECT_GT(report.moves, 8);
            sounds += report.clearSounds;
            for (const auto& failure : report.failures) {
                ADD_FAILURE() << "level " << level << " auto clear " << autoClear << ": "
                              << failure;
            }
        }
    }
    EXPECT_GT(sounds, 0); // some games cleared something
}

} // namespace
} // namespace hexhive::test
