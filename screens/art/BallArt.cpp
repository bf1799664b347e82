#include "screens/art/BallArt.h"

#include "game/BallClip.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cstddef>

namespace hexhive::art {

namespace {

struct BallLook {
    QColor centre;
    QColor middle; // invalid when the gradient has two colours
    QColor rim;
};

const std::array<BallLook, 9> kLooks{{
    {Qt::white, {}, QColor(0x00, 0x33, 0x99)},
    {QColor(0xFF, 0x00, 0x00), {}, Qt::black},
    {QColor(0x00, 0xFF, 0x00), {}, Qt::black},
    {Qt::white, {}, QColor(0x66, 0x00, 0x00)},
    {Qt::white, {}, QColor(0xCC, 0x00, 0xFF)},
    {QColor(0xFF, 0xFF, 0xCC), {}, QColor(0xFF, 0x66, 0x00)},
    {Qt::white, {}, QColor(0x66, 0x99, 0xFF)},
    {Qt::white, QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0xCC, 0x00)},
    {Qt::white, {}, Qt::black},
}};

// The bounce of kind 4, frames 6 to 24: the disc's centre and its vertical squash.
constexpr std::array<double, 19> kBounceOffset{-3.5, -0.1, 3.3,  6.7,   10.1, 13.5,  16.5,
                                               19.5, 22.5, 25.5, 22.75, 20,   17.25, 14.5,
                                               10.9, 7.25, 3.65, 0,     -3.6};
constexpr std::array<double, 19> kBounceScaleY{1,    1,   1,    1, 1, 1, 0.95, 0.9, 0.85, 0.8,
                                               0.85, 0.9, 0.95, 1, 1, 1, 1,    1,   1};

// How each kind's bounce differs from kind 4's: where it rests, a shift of the
// whole bounce, where its last frame lies, and whether it glides to rest while fading in.
struct KindMotion {
    double rest;
    double shift;
    double last;
    bool glides;
};
constexpr std::array<KindMotion, 9> kMotion{{
    {2, 6, 2.5, true},
    {0, -0.45, -10.6, false},
    {0, 0, -3.6, false},
    {-2, 0, -3.6, false},
    {-3, 1.5, -1.5, true},
    {-3, 3, 0, true},
    {0, 4, -2, false},
    {0, 6, -6, false},
    {-3, 2, -5, false},
}};

const KindMotion& MotionOf(int kind) {
    return kMotion[static_cast<std::size_t>(std::clamp(kind, 1, 9) - 1)];
}

double FadeInOffset(const KindMotion& motion, int frame) {
    return motion.glides ? motion.rest * frame / kFrameStand : motion.rest;
}

double BounceOffset(const KindMotion& motion, int frame) {
    if (frame == kFrameJumpLast) {
        return motion.last;
    }
    return kBounceOffset[static_cast<std::size_t>(frame - kFrameJump)] + motion.shift;
}

} // namespace

BallPose BallPoseAt(int kind, int frame) {
    const KindMotion& motion = MotionOf(kind);
    BallPose pose;
    pose.dy = motion.rest;
    if (frame < kFrameStand) {
        pose.dy = FadeInOffset(motion, frame);
        pose.opacity = BallOpacity256(frame) / 256.0;
    } else if (frame >= kFrameJump && frame <= kFrameJumpLast) {
        pose.dy = BounceOffset(motion, frame);
        pose.scaleY = kBounceScaleY[static_cast<std::size_t>(frame - kFrameJump)];
    } else if (frame >= kFrameDie) {
        pose.scaleX = pose.scaleY = BallDieScale(frame);
    }
    return pose;
}

namespace {

// A disc lit from up and to the left; the rim colour reaches its edge all round.
void PaintDisc(QPainter& painter, const BallLook& look) {
    const double radius = kBallDiameter / 2;
    QRadialGradient gradient(QPointF(0, 0), radius, QPointF(-18, -28));
    gradient.setColorAt(0, look.centre);
    if (look.middle.isValid()) {
        gradient.setColorAt(0.55, look.middle);
    }
    gradient.setColorAt(1, look.rim);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
}

} // namespace

void PaintBall(QPainter& painter, int kind) {
    PaintDisc(painter, kLooks[static_cast<std::size_t>(std::clamp(kind, 1, 9) - 1)]);
}

void PaintBallColours(QPainter& painter, const QColor& centre, const QColor& rim) {
    PaintDisc(painter, {centre, {}, rim});
}

} // namespace hexhive::art
