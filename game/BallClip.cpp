/*
 * Moves a ball clip's frame by jumps to a label or one step at a time, and gives the opacity and
 * scale for a frame. Removal is only reported, through the returned step.
 */
#include "game/BallClip.h"
#include "game/At.h"

#include <array>

namespace hexhive {

ClipStep BallClip::GotoAndPlay(BallLabel label) {
    frame = FrameOf(label);
    playing = true;
    // The frame scripts of the labelled frame run on arrival.
    if (label == BallLabel::Stand) {
        playing = false;
    }
    return label == BallLabel::End ? ClipStep::Removed : ClipStep::Alive;
}

void BallClip::GotoAndStop(BallLabel label) {
    frame = FrameOf(label);
    playing = false;
}

ClipStep BallClip::Advance() {
    if (!playing) {
        return ClipStep::Alive;
    }
    // Wrapping before the increment keeps a bouncing ball out of the vanishing frames; only a jump
    // to Die leads there.
    if (frame == kFrameJumpLast) {
        frame = kFrameJump;
        return ClipStep::Alive;
    }
    ++frame;
    if (frame == kFrameStand) {
        playing = false;
    }
    // From Die at 25, the fifth call reaches 30 and reports the removal.
    return frame >= kFrameEnd ? ClipStep::Removed : ClipStep::Alive;
}

int BallOpacity256(int frame) {
    constexpr std::array<int, 4> kFadeIn{77, 122, 167, 211};
    if (frame >= 1 && frame <= 4) {
        return At(kFadeIn, frame - 1);
    }
    return 256;
}

double BallDieScale(int frame) {
    constexpr std::array<double, 6> kShrink{1, 0.8017, 0.6035, 0.4052, 0.207, 0.0087};
    if (frame >= kFrameDie && frame <= kFrameEnd) {
        return At(kShrink, frame - kFrameDie);
    }
    return 1;
}

} // namespace hexhive
