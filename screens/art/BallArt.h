#pragma once
// The nine ball kinds and their timeline: fade-in, rest, bounce and shrink.
// Ball units: the disc is 115 across, centred on the clip's origin, y down.

class QColor;
class QPainter;

namespace hexhive::art {

inline constexpr double kBallDiameter = 115;

// Where and how big the disc is drawn on a frame of the ball's timeline.
struct BallPose {
    double dy = 0;     // offset of the disc's centre, ball units, positive down
    double scaleX = 1; // relative to the artwork
    double scaleY = 1;
    double opacity = 1;
};

[[nodiscard]] BallPose BallPoseAt(int kind, int frame);
// The disc of a kind, lit from the upper left, centred on the origin.
void PaintBall(QPainter& painter, int kind);
// A disc shaded from the given centre colour to the given rim colour.
void PaintBallColours(QPainter& painter, const QColor& centre, const QColor& rim);

} // namespace hexhive::art
