// A lone bounce's copies are repeated only once a whole cycle has gone out and
// begun again alike, and then in the cycle's own order.

#include "host/BounceRecord.h"
#include "game/BallClip.h"

#include <gtest/gtest.h>

#include <string>

namespace hexhive::test {
namespace {

// The look of the ball at frame `frame` of its bounce.
art::BoxLook Pose(int frame) {
    return {QSize(1126, 975),
            QRect(500, 400 + frame, 78, 80),
            {{"ball 4 400 400", QPointF(520, 410 + frame), 1}}};
}

// Notes the frames from `first` on, one cycle and one more frame.
void NoteACycle(BounceRecord& record, int cell, int first) {
    for (int i = 0; i <= kJumpCycleFrames; ++i) {
        record.Note(cell, Pose((first + i) % kJumpCycleFrames));
    }
}

TEST(BounceRecordTest, ACycleThatBeginsAgainAlikeIsRepeatedInItsOwnOrder) {
    BounceRecord record;
    NoteACycle(record, 12, 5);
    ASSERT_TRUE(record.CycleComplete());
    // The last noted was frame 5 again: 6, 7, ... follow, round the cycle.
    EXPECT_EQ(record.Ahead(1), Pose(6));
    EXPECT_EQ(record.Ahead(kJumpCycleFrames - 5), Pose(0));
    EXPECT_EQ(record.Ahead(kJumpCycleFrames), Pose(5));
    EXPECT_EQ(record.Ahead(10 * kJumpCycleFrames + 1), Pose(6));
    EXPECT_EQ(record.Area(), QRect(500, 400, 78, 80 + kJumpCycleFrames - 1));
}

TEST(BounceRecordTest, AFrameThatChangesNothingIsRepeatedAsNothing) {
    // Some balls end their bounce where it begins: the frame after it changes nothing.
    BounceRecord record;
    for (int i = 0; i <= kJumpCycleFrames; ++i) {
        const int frame = i % kJumpCycleFrames;
        record.Note(12, frame == 3 ? std::nullopt : std::optional(Pose(frame)));
    }
    ASSERT_TRUE(record.CycleComplete());
    EXPECT_EQ(record.Ahead(3), std::nullopt);
    EXPECT_EQ(record.Ahead(4), Pose(4));
}

TEST(BounceRecordTest, NothingRepeatsBeforeAWholeCycleOfOneBallWentOutUnbroken) {
    BounceRecord shortOfACycle;
    for (int i = 0; i < kJumpCycleFrames; ++i) {
        shortOfACycle.Note(12, Pose(i));
    }
    EXPECT_FALSE(shortOfACycle.CycleComplete()) << "the cycle has not begun again";

    BounceRecord otherBall;
    NoteACycle(otherBall, 12, 0);
    otherBall.Note(13, Pose(1));
    EXPECT_FALSE(otherBall.CycleComplete()) << "another ball bounces now";

    BounceRecord somethingElse;
    NoteACycle(somethingElse, 12, 0);
    somethingElse.Forget();
    somethingElse.Note(12, Pose(1));
    EXPECT_FALSE(somethingElse.CycleComplete()) << "something else went out between";

    BounceRecord notAlike;
    for (int i = 0; i < kJumpCycleFrames; ++i) {
        notAlike.Note(12, Pose(i));
    }
    notAlike.Note(12, Pose(3));
    EXPECT_FALSE(notAlike.CycleComplete()) << "the frame after the cycle differs from its first";
}

} // namespace
} // namespace hexhive::test
