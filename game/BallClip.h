#pragma once
// The timeline of a ball clip: 30 frames with the labels Stand, Jump, Die and
// End and their frame scripts. The art draws a ball from its kind and frame.

namespace hexhive {

enum class BallLabel { Stand, Jump, Die, End };

inline constexpr int kBallFrames = 30;
inline constexpr int kFrameStand = 5; // halts here
inline constexpr int kFrameJump = 6;  // 6 to 24 bounce, then back to 6
inline constexpr int kFrameJumpLast = 24;
inline constexpr int kFrameDie = 25;      // 25 to 29 shrink
inline constexpr int kFrameEnd = 30;      // the clip removes itself
inline constexpr double kBallScale = 0.4; // a ball on the board, and the carried ball
// A bounce shows the same frames again after this many.
inline constexpr int kJumpCycleFrames = kFrameJumpLast - kFrameJump + 1;

[[nodiscard]] constexpr int FrameOf(BallLabel label) {
    switch (label) {
    case BallLabel::Stand:
        return kFrameStand;
    case BallLabel::Jump:
        return kFrameJump;
    case BallLabel::Die:
        return kFrameDie;
    case BallLabel::End:
        return kFrameEnd;
    }
    return kFrameStand;
}

enum class ClipStep {
    Alive,   // the clip is still on its parent
    Removed, // the clip has removed itself; its owner drops it
};

struct BallClip {
    int kind = 1;  // library symbol HexBall<kind>, fixed at attachment
    int color = 1; // equals kind until the ball starts to vanish, then 0
    int frame = 1;
    bool playing = true;

    // A freshly attached ball: frame 1, fading in.
    [[nodiscard]] static BallClip Attached(int kind) { return BallClip{kind, kind, 1, true}; }

    // Go to the label and play on; the frame scripts act at once (Stand halts, End removes).
    [[nodiscard]] ClipStep GotoAndPlay(BallLabel label);
    // Go to the label and halt there.
    void GotoAndStop(BallLabel label);
    // One movie frame.
    [[nodiscard]] ClipStep Advance();

    bool operator==(const BallClip&) const = default;
};

// Opacity of the fade-in frames 1 to 4, in 256ths; 256 from Stand on.
[[nodiscard]] int BallOpacity256(int frame);
// Uniform scale of the vanishing frames 25 to 30 relative to the ball's size; 1 elsewhere.
[[nodiscard]] double BallDieScale(int frame);

} // namespace hexhive
