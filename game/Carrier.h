#pragma once
// The carrier that walks a moving ball from cell to cell, as state for the art:
// which walk clip is shown, where, mirrored or not, and the carried ball.

#include "game/BallClip.h"

#include <optional>

namespace hexhive {

enum class WalkSymbol { TazelGoRight, TazelGoUp };

inline constexpr int kTazelGoRightFrames = 17;
inline constexpr int kTazelGoUpFrames = 8;
inline constexpr int kTazelStepMax = 5;       // ticks per hop
inline constexpr int kTazelStepStarting = 99; // set by a successful path search

// The carrier's kind, by the direction of the hop it walks.
enum class CarrierKind {
    None,     // no carrier shown yet
    Sideways, // east or west: TazelGoRight
    Upward,   // north-west or north-east: TazelGoUp
    Downward, // south-west or south-east: TazelGoRight
};
[[nodiscard]] CarrierKind TazelKindFor(int direction);
[[nodiscard]] WalkSymbol WalkSymbolFor(int direction);
// Directions south-west, west and north-west show the clip mirrored.
[[nodiscard]] bool IsMirrored(int direction);

// A looping walk cycle attached to the board at depth 1001.
struct WalkClip {
    WalkSymbol symbol = WalkSymbol::TazelGoRight;
    int frame = 1;
    double x = 0;
    double y = 0;
    double scaleX = kBallScale; // negative when mirrored
    double scaleY = kBallScale;

    [[nodiscard]] int FrameCount() const {
        return symbol == WalkSymbol::TazelGoRight ? kTazelGoRightFrames : kTazelGoUpFrames;
    }
    void Advance() { frame = frame % FrameCount() + 1; }
};

// The carried ball, attached to the board at depth 1000, below the carrier.
struct CarriedBall {
    BallClip clip;
    double x = 0;
    double y = 0;
    double scaleX = kBallScale;
    double scaleY = kBallScale;
};

struct CarrierState {
    std::optional<WalkClip> Tazel;
    std::optional<CarriedBall> MBall;
    int TazelStep = 0; // ticks done in the current hop; 99, then 100, as a move starts
    int TazelStepMax = kTazelStepMax;
    CarrierKind TazelKind = CarrierKind::None;    // kind of the clip now shown; kept between moves
    CarrierKind NewTazelKind = CarrierKind::None; // kind the hop being set up needs
    double TazelX1 = 0;                           // hop start
    double TazelY1 = 0;
    double TazelX2 = 0; // hop end
    double TazelY2 = 0;
    double TazelDx = 0; // one fifth of the hop
    double TazelDy = 0;
    double dMBallX = 0; // carried ball's offset from the carrier
    double dMBallY = 0;
};

} // namespace hexhive
