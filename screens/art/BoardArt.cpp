/*
 * Makes the draw items for the unchanging stage picture and for the texts along the bottom edge,
 * and draws the hexagons that other art reuses. StageBase paints the frame, then the score plate,
 * then the cells, each over what is already there. The displays carry their text in the key, so a
 * changed score or level asks for a new sprite while the stage picture keeps its own.
 */
#include "screens/art/BoardArt.h"

#include "game/BoardGeometry.h"
#include "screens/Geometry.h"
#include "screens/WindowRim.h"
#include "screens/art/ArtStyle.h"
#include "screens/art/Stamp.h"
#include "screens/text/EightBitText.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <vector>

namespace hexhive::art {

namespace {

constexpr double kFaceTop = 36;
constexpr double kFaceSide = 31.3;
constexpr double kFaceShoulder = 18;

QPolygonF CellHexagon() {
    return PointedHexagon(kFaceTop, kFaceSide, kFaceShoulder).translated(0, kFaceDrop);
}

// Shrinks towards the middle of the bounding box, not the origin, so it works for a polygon
// anywhere on the stage. The distance moved grows with the distance from the middle: at 0.93 a
// point 36 away moves in by about 2.5.
QPolygonF Inset(const QPolygonF& polygon, double factor) {
    const QPointF centre = polygon.boundingRect().center();
    QPolygonF inner;
    for (const QPointF& p : polygon) {
        inner << centre + (p - centre) * factor;
    }
    return inner;
}

void PaintStageFrame(QPainter& painter) {
    const Rect box = WindowRim().Box();
    PaintFrame(painter, QRectF(box.left, box.top, box.width, box.height), WindowRim::kInset, 4);
}

void PaintScorePlate(QPainter& painter) {
    const QRectF plate(388, 570, 113, 27);
    QRadialGradient fill(plate.center(), plate.width() / 2);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(0x99, 0x99, 0x99));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRect(plate);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xEE, 0xEE, 0xEE), 1.5));
    // The light line runs along the left and top, the dark one along the right and bottom, which
    // makes the plate look raised. Both are open polylines that meet at two corners, as a closed
    // outline could have only one colour.
    painter.drawPolyline(QPolygonF({plate.bottomLeft(), plate.topLeft(), plate.topRight()}));
    painter.setPen(QPen(QColor(0x66, 0x66, 0x66), 1.5));
    painter.drawPolyline(QPolygonF({plate.topRight(), plate.bottomRight(), plate.bottomLeft()}));
}

void PaintCells(QPainter& painter) {
    std::vector<QPointF> places;
    for (const int k : PlacementList()) {
        const Point at = CellPosition(k);
        places.emplace_back(at.x, at.y);
    }
    painter.save();
    // Translate comes before scale, so a board point p lands on kBoardOrigin + p * kBoardScale, as
    // the carrier's anchor does. The other way round the origin would be scaled too.
    painter.translate(kBoardOrigin.x, kBoardOrigin.y);
    painter.scale(kBoardScale, kBoardScale);
    Stamp(painter, kCellBox, PaintCellFace, places);
    painter.restore();
}

} // namespace

QPolygonF PointedHexagon(double top, double side, double shoulder) {
    return QPolygonF({QPointF(0, -top), QPointF(side, -shoulder), QPointF(side, shoulder),
                      QPointF(0, top), QPointF(-side, shoulder), QPointF(-side, -shoulder)});
}

QPolygonF FlatHexagonIn(const QRectF& box) {
    const double w = box.width();
    // The flat edges span the middle half of the width: a box 100 by 80 has its top edge from x 25
    // to 75 and its side corners at y 40. Corners are worked out from (0, 0) and moved to the box
    // at the end.
    const double h = box.height();
    return QPolygonF({QPointF(w / 4, 0), QPointF(3 * w / 4, 0), QPointF(w, h / 2),
                      QPointF(3 * w / 4, h), QPointF(w / 4, h), QPointF(0, h / 2)})
        .translated(box.topLeft());
}

void PaintCellFace(QPainter& painter) {
    const QPolygonF face = CellHexagon();
    // Centred on the dropped face, not on the cell's origin. The radius equals kFaceTop, so the
    // rim colour is reached just at the upper and lower points; the middle of an upright edge,
    // 31.3 out, is still a little paler.
    QRadialGradient fill(QPointF(0, kFaceDrop), kFaceTop);
    fill.setColorAt(0, colour::kPaleYellow);
    fill.setColorAt(1, colour::kCellRim);
    painter.setPen(QPen(colour::kDarkRed, 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(fill);
    painter.drawPolygon(face);
    painter.setPen(QPen(QColor(0xFF, 0xFF, 0xEE), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(Inset(face, 0.93));
}

void PaintFrame(QPainter& painter, const QRectF& box, double rim, double line) {
    const QPolygonF outer = FlatHexagonIn(box);
    const double dx = rim / 2;
    const double dy = 0.866 * rim;
    // Moves the left and right corners in by the whole rim and the flat edges by 0.866 of it, so a
    // rim of 20 gives 20 and 17.32. On a regular hexagon this keeps the band equally wide on all
    // six sides.
    const QPolygonF inner = FlatHexagonIn(box.adjusted(dx + dx, dy, -dx - dx, -dy));
    QLinearGradient band(box.topLeft(), box.bottomRight());
    band.setColorAt(0, QColor(0xE0, 0xE0, 0xE0));
    band.setColorAt(1, QColor(0xB8, 0xB8, 0xB8));
    painter.setBrush(band);
    painter.setPen(QPen(colour::kDarkRed, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolygon(outer);
    painter.setBrush(colour::kStage);
    painter.setPen(QPen(colour::kCream, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The inner hexagon is filled over the outer one, and what stays visible between them is the
    // band. Drawn first, it would be hidden.
    painter.drawPolygon(inner);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour::kDarkRed, line / 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolygon(Inset(inner, 1 - line / box.width()));
    painter.setPen(QPen(colour::kCream, line / 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The factor is relative to the box's width: with a line of 4 on a box 400 wide the side
    // corners, 200 from the middle, move in by 3, three quarters of a line.
    painter.drawPolygon(Inset(outer, 1 - 1.5 * line / box.width()));
}

DrawItem StageBase() {
    DrawItem item;
    item.id = item.key = "stage";
    // Given a background, the sprite counts as opaque. The anchor stays at (0, 0), so the painters
    // above can use stage coordinates directly.
    item.background = colour::kStage;
    item.bounds = QRectF(0, 0, kStageWidth, kStageHeight);
    item.paint = [](QPainter& painter) {
        PaintStageFrame(painter);
        PaintScorePlate(painter);
        PaintCells(painter);
    };
    return item;
}

DrawItem ScoreLabel() {
    DrawItem item;
    item.id = item.key = "score label";
    item.bounds = QRectF(316, 570, 80, 28);
    item.paint = [](QPainter& painter) {
        painter.setFont(Serif(22));
        painter.setPen(colour::kDisplayBlue);
        painter.drawText(QPointF(320, 592), QStringLiteral("Score:"));
    };
    return item;
}

namespace {

// A display bound to a root text: redrawn whenever its text changes.
DrawItem DisplayField(const std::string& id, const std::string& text, const QRectF& box,
                      const QFont& font, Qt::Alignment align) {
    DrawItem item;
    item.id = id;
    // The id stays the same while the key follows the text, as in "score 120". The box and font
    // are not in the key, so they must stay fixed for an id.
    item.key = id + " " + text;
    item.bounds = box;
    item.transient = true;
    // Converted only when the sprite is drawn: the item itself is made every frame.
    item.paint = [box, font, align, text](QPainter& painter) {
        DrawField(painter, box, FromEightBit(text), font, colour::kDisplayBlue,
                  align | Qt::AlignTop);
    };
    return item;
}

} // namespace

DrawItem ScoreDisplay(const std::string& stScore) {
    return DisplayField("score", stScore, QRectF(379, 564, 126, 38), Serif(32), Qt::AlignHCenter);
}

DrawItem LevelDisplay(const std::string& stLevel) {
    return DisplayField("level", stLevel, QRectF(179, 576, 135, 25), Serif(16, false, true),
                        Qt::AlignLeft);
}

} // namespace hexhive::art
