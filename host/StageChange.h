#pragma once
// What a step of the scene's clock may have changed on the stage: the clock
// says it, the stage presenter acts on it.

namespace hexhive {

struct StageChange {
    enum class Kind {
        Anything,    // input, or frames that may have moved anything
        LoneBall,    // frames that changed only the look of one bouncing ball
        LoneFace,    // frames that changed only the help window's face
        LoneCarrier, // frames that changed only the carrier and the ball it carries
    };
    Kind kind = Kind::Anything;
    int ball = -1; // the bouncing ball's cell, for LoneBall
};

} // namespace hexhive
