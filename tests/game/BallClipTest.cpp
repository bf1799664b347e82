/*
 * Steps ball and walk clips frame by frame and compares the frame numbers they pass through.
 * GotoAndPlay moves a ball clip to a label at once, and Advance then plays on from there, halting,
 * looping or reporting removal according to the label. Either call can report removal, so callers
 * must look at both results.
 */
#include "game/BallClip.h"
#include "game/Carrier.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

// Advances until the clip removes itself or n frames have passed; returns the frames seen.
std::vector<int> Frames(BallClip& clip, int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
        if (clip.Advance() == ClipStep::Removed) {
            // -1 is no frame number; it marks the removal and ends the list early.
            seen.push_back(-1);
            break;
        }
        seen.push_back(clip.frame);
    }
    return seen;
}

TEST(BallClip, FadesInAndHaltsOnStand) {
    BallClip clip = BallClip::Attached(3);
    EXPECT_EQ(clip.color, 3);
    EXPECT_EQ(Frames(clip, 6), (std::vector<int>{2, 3, 4, 5, 5, 5}));
    EXPECT_FALSE(clip.playing);
    EXPECT_EQ(BallOpacity256(1), 77);
    EXPECT_EQ(BallOpacity256(4), 211);
    EXPECT_EQ(BallOpacity256(kFrameStand), 256);
}

TEST(BallClip, JumpBouncesEveryNineteenFramesWithoutEnd) {
    BallClip clip = BallClip::Attached(1);
    EXPECT_EQ(clip.GotoAndPlay(BallLabel::Jump), ClipStep::Alive);
    const auto seen = Frames(clip, 40);
    // seen[i] is the frame after i + 1 advances. The loop covers frames 6 to 24, so index 17 holds
    // the last of them and indexes 18 and 37 are both back at 6.
    EXPECT_EQ(seen[17], 24);
    EXPECT_EQ(seen[18], 6);
    EXPECT_EQ(seen[18 + 19], 6);
}

TEST(BallClip, DieShrinksForFiveFramesThenRemovesItself) {
    BallClip clip = BallClip::Attached(1);
    (void)clip.GotoAndPlay(BallLabel::Jump);
    (void)clip.GotoAndPlay(BallLabel::Die);
    EXPECT_EQ(clip.frame, kFrameDie);
    // The list starts after the first die frame, which GotoAndPlay has already reached.
    EXPECT_EQ(Frames(clip, 10), (std::vector<int>{26, 27, 28, 29, -1}));
    EXPECT_DOUBLE_EQ(BallDieScale(29), 0.207);
}

TEST(BallClip, EndAndStandActAtOnce) {
    BallClip clip = BallClip::Attached(2);
    // The removal comes from the jump itself, with no Advance in between.
    EXPECT_EQ(clip.GotoAndPlay(BallLabel::End), ClipStep::Removed);
    BallClip landed = BallClip::Attached(2);
    EXPECT_EQ(landed.GotoAndPlay(BallLabel::Stand), ClipStep::Alive);
    EXPECT_EQ(landed.frame, kFrameStand);
    EXPECT_FALSE(landed.playing);
}

TEST(WalkClip, CyclesLoopOverTheirFrames) {
    for (const auto& [symbol, frames] :
         {std::pair{WalkSymbol::TazelGoRight, 17}, std::pair{WalkSymbol::TazelGoUp, 8}}) {
        WalkClip walk;
        walk.symbol = symbol;
        // A new walk clip stands on frame 1, so 16 advances reach frame 17 and the next one wraps.
        for (int i = 1; i < frames; ++i) {
            walk.Advance();
        }
        EXPECT_EQ(walk.frame, frames);
        walk.Advance();
        EXPECT_EQ(walk.frame, 1);
    }
}

} // namespace
} // namespace hexhive::test
