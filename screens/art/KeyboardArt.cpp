#include "screens/art/KeyboardArt.h"

#include "screens/art/BoardArt.h"

#include <QPainter>

#include <string>

namespace hexhive::art {

namespace {

// The cell's face (points up and down), a little inside its rim so the outline
// never reaches over a neighbour.
constexpr double kFaceTop = 33;
constexpr double kFaceSide = 28.7;
constexpr double kFaceShoulder = 16.5;

QPolygonF CursorHexagon() {
    return PointedHexagon(kFaceTop, kFaceSide, kFaceShoulder);
}

// A dark band with a white edge inside it: it shows on the pale cells, on every
// ball colour and on the yellow panels.
void DrawTwoTone(QPainter& painter, const QPolygonF& outline, const QColor& colour, double width) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, width + 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolygon(outline);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolygon(outline);
}

} // namespace

DrawItem CursorItem(int cell) {
    const Point at = BoardToStage(FaceCentre(cell));
    DrawItem item;
    item.id = "key cursor";
    item.key = "key cursor";
    item.anchor = QPointF(at.x, at.y);
    item.bounds = QRectF(-36 * kBoardScale, -38 * kBoardScale, 72 * kBoardScale, 78 * kBoardScale);
    item.paint = [](QPainter& painter) {
        painter.scale(kBoardScale, kBoardScale);
        DrawTwoTone(painter, CursorHexagon(), QColor::fromRgb(kCursorRgb), 4);
    };
    return item;
}

DrawItem FocusMarkItem(const FlatHexagon& button) {
    // Around the button, clear of its bevel.
    const double width = button.width * 1.18;
    const double height = button.height * 1.18;
    DrawItem item;
    item.id = "focus mark";
    item.key = "focus mark hexagon " + std::to_string(static_cast<int>(width * 10)) + " " +
               std::to_string(static_cast<int>(height * 10));
    item.anchor = QPointF(button.centre.x, button.centre.y);
    item.bounds = QRectF(-width / 2 - 3, -height / 2 - 3, width + 6, height + 6);
    item.paint = [width, height](QPainter& painter) {
        const FlatHexagon outline{{0, 0}, width, height};
        QPolygonF polygon;
        for (const Point& p : outline.Vertices()) {
            polygon << QPointF(p.x, p.y);
        }
        DrawTwoTone(painter, polygon, QColor::fromRgb(kFocusRgb), 2.5);
    };
    return item;
}

DrawItem FocusMarkItem(const Rect& box) {
    const QRectF outline(-box.width / 2 - 2, -box.height / 2 - 2, box.width + 4, box.height + 4);
    DrawItem item;
    item.id = "focus mark";
    item.key = "focus mark box " + std::to_string(static_cast<int>(box.width * 10)) + " " +
               std::to_string(static_cast<int>(box.height * 10));
    item.anchor = QPointF(box.left + box.width / 2, box.top + box.height / 2);
    item.bounds = outline.adjusted(-3, -3, 3, 3);
    item.paint = [outline](QPainter& painter) {
        DrawTwoTone(painter, QPolygonF(outline), QColor::fromRgb(kFocusRgb), 2);
    };
    return item;
}

} // namespace hexhive::art
