#include "screens/art/CarrierArt.h"

#include "game/BoardGeometry.h"
#include "screens/art/SvgArt.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace hexhive::art {

namespace {

constexpr double kLegSwing = 30;  // degrees either way in profile
constexpr double kHipSpread = 7;  // the front view's legs stand this far from the middle
constexpr double kLegLift = 0.22; // how much of its length a stepping front leg draws up

double Phase(int frame, int frames) {
    return 2 * std::numbers::pi * (frame - 1) / frames;
}

// In profile the legs step in turn: on frames 2 to 10 one leg is in front, on
// frames 11 to 17 the other.
void PaintSideWalk(QPainter& painter, int frame) {
    const double swing = kLegSwing * std::sin(Phase(frame, kTazelGoRightFrames));
    const bool firstInFront = frame <= 10;
    const double frontAngle = firstInFront ? swing : -swing;
    painter.save();
    painter.rotate(-frontAngle);
    PaintSvg(painter, "tazel-side-leg");
    painter.restore();
    PaintSvg(painter, "tazel-side-body");
    painter.save();
    painter.rotate(frontAngle);
    PaintSvg(painter, "tazel-side-leg");
    painter.restore();
}

void PaintFrontLeg(QPainter& painter, double x, double step) {
    painter.save();
    painter.translate(x, 0);
    painter.rotate(8 * step);
    painter.scale(1, 1 - kLegLift * std::max(0.0, step));
    PaintSvg(painter, "tazel-front-leg");
    painter.restore();
}

// Seen from the front the legs draw up and tilt in turn.
void PaintUpWalk(QPainter& painter, int frame) {
    const double step = std::sin(Phase(frame, kTazelGoUpFrames));
    PaintFrontLeg(painter, -kHipSpread, step);
    PaintFrontLeg(painter, kHipSpread, -step);
    PaintSvg(painter, "tazel-front-body");
}

} // namespace

void PaintWalkFrame(QPainter& painter, WalkSymbol symbol, int frame) {
    if (symbol == WalkSymbol::TazelGoRight) {
        PaintSideWalk(painter, frame);
    } else {
        PaintUpWalk(painter, frame);
    }
}

DrawItem CarrierItem(const WalkClip& clip) {
    const double sx = clip.scaleX * kBoardScale;
    const double sy = clip.scaleY * kBoardScale;
    DrawItem item;
    item.id = "carrier";
    item.key = std::string("carrier ") +
               (clip.symbol == WalkSymbol::TazelGoRight ? "right " : "up ") +
               std::to_string(clip.frame) + (clip.scaleX < 0 ? " mirrored" : "");
    item.anchor =
        QPointF(kBoardOrigin.x + clip.x * kBoardScale, kBoardOrigin.y + clip.y * kBoardScale);
    // The figure reaches 90 units above the hips and 50 below, 50 to each side.
    item.bounds = QRectF(-50 * std::abs(sx), -90 * sy, 100 * std::abs(sx), 140 * sy);
    item.paint = [clip, sx, sy](QPainter& painter) {
        painter.scale(sx, sy);
        PaintWalkFrame(painter, clip.symbol, clip.frame);
    };
    return item;
}

} // namespace hexhive::art
