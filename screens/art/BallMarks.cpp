/*
 * Turns a kind number into an outline around the origin and paints that outline in black with a
 * white rim. PaintBallMark clamps the kind and asks MarkShape for the path; the helpers before it
 * only build paths and leave the painter alone.
 */
#include "screens/art/BallMarks.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hexhive::art {

namespace {

constexpr double kSize = 26; // half the mark's extent, ball units (the disc's radius is 57.5)
constexpr double kRim = 7;   // the white rim around the black shape

QPainterPath Polygon(std::initializer_list<QPointF> corners) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(corners)));
    path.closeSubpath();
    return path;
}

// The two bars overlap in the middle. simplified() merges them into one outline; without it the
// odd-even fill would leave the shared square empty and the rim would be stroked across it.
QPainterPath Plus(double arm, double half) {
    QPainterPath path;
    path.addRect(QRectF(-arm, -half, 2 * arm, 2 * half));
    path.addRect(QRectF(-half, -arm, 2 * half, 2 * arm));
    return path.simplified();
}

QPainterPath Star(double outer, double inner) {
    QPolygonF corners;
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, straight up since y points down, and turns 36 degrees a corner;
        // even corners are the tips.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        corners << QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

// One distinct shape a kind: ring, triangle, square, bow tie, plus, cross, star,
// a triangle pointing down, and two bars.
QPainterPath MarkShape(int kind) {
    const double s = kSize;
    switch (kind) {
    case 1: {
        QPainterPath ring;
        ring.addEllipse(QPointF(0, 0), s, s);
        // Under the default odd-even fill the inner circle is a hole.
        ring.addEllipse(QPointF(0, 0), s * 0.5, s * 0.5);
        return ring;
    }
    case 2:
        return Polygon({{0, -s}, {s, s * 0.8}, {-s, s * 0.8}});
    case 3:
        return Polygon(
            {{-s * 0.8, -s * 0.8}, {s * 0.8, -s * 0.8}, {s * 0.8, s * 0.8}, {-s * 0.8, s * 0.8}});
    case 4:
        return Polygon(
            {{-s, -s * 0.8}, {0, 0}, {s, -s * 0.8}, {s, s * 0.8}, {0, 0}, {-s, s * 0.8}});
    case 5:
        return Plus(s, s * 0.3);
    case 6: {
        QTransform turn;
        turn.rotate(45);
        return turn.map(Plus(s * 1.05, s * 0.28));
    }
    case 7:
        return Star(s * 1.1, s * 0.45);
    case 8:
        return Polygon({{-s, -s * 0.8}, {s, -s * 0.8}, {0, s}});
    default: {
        QPainterPath bars;
        bars.addRect(QRectF(-s, -s * 0.75, 2 * s, s * 0.55));
        bars.addRect(QRectF(-s, s * 0.2, 2 * s, s * 0.55));
        return bars;
    }
    }
}

} // namespace

void PaintBallMark(QPainter& painter, int kind) {
    const QPainterPath shape = MarkShape(std::clamp(kind, 1, 9));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so half its width of 14 lies outside. The fill must come
    // second to cover the half that lies inside.
    painter.strokePath(shape,
                       QPen(Qt::white, 2 * kRim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(shape, Qt::black);
    painter.restore();
}

} // namespace hexhive::art
