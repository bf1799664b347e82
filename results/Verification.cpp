/*
 * Replays the record before comparing, so an unreadable record is refused as BadRecord and one
 * that replays to another level or score as NotItsGame.
 */
#include "results/Verification.h"

#include "game/Replay.h"
#include "results/PageText.h"

namespace hexhive::results {

std::variant<Submission, Refusal> Verify(Submission claimed, std::string_view record) {
    const RecordOutcome<ReplayResult> replay = ReplayRecordText(record);
    if (!replay) {
        return Refusal{replay.error().message, RefusalKind::BadRecord};
    }
    // The replay counts levels from 0 and the claim from 1: 2 here becomes 3, Master.
    const int level = replay->options.level + 1;
    if (level != claimed.level || replay->score != claimed.score) {
        return Refusal{"it was played at level " + std::string(LevelName(level)) + " and made " +
                           Thousands(replay->score) + " points, not " + Thousands(claimed.score) +
                           " at level " + std::string(LevelName(claimed.level)) + ".",
                       RefusalKind::NotItsGame};
    }
    claimed.record = std::string(record);
    return claimed;
}

} // namespace hexhive::results
