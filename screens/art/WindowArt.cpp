/*
 * Draws the parts that windows have in common and wraps them as sprites. PaintPanel is called from
 * inside a window's own paint function, which WindowItem stores in an item anchored at the board's
 * centre and runs under the board scale. WindowButtonItem does the same for a button, but scales
 * from the button's own units to the size of its hit area. The callers work in unscaled units,
 * while anchors and bounds are given in stage units.
 */
#include "screens/art/WindowArt.h"

#include "game/BoardGeometry.h"
#include "screens/art/ArtStyle.h"
#include "screens/art/BoardArt.h"
#include "screens/text/EightBitText.h"

#include <QPainter>
#include <QRadialGradient>

namespace hexhive::art {

namespace {

constexpr double kButtonWidth = 103;
constexpr double kButtonHeight = 89;

QPolygonF PanelHexagon() {
    // The side corners sit at y 5, a little below the middle, so the upper and lower halves are
    // not mirror images.
    return QPolygonF({QPointF(-152, -264.5), QPointF(152, -264.5), QPointF(305, 5),
                      QPointF(152, 264.5), QPointF(-152, 264.5), QPointF(-305, 5)});
}

QPolygonF Scaled(const QPolygonF& polygon, double factor) {
    QPolygonF out;
    for (const QPointF& p : polygon) {
        out << p * factor;
    }
    return out;
}

void PaintButtonFace(QPainter& painter, ButtonVisual visual) {
    // The over and down looks share the cyan centre; the face does not tell them apart.
    const QColor centre = visual == ButtonVisual::Up ? colour::kButtonBlue : colour::kCyan;
    const QPolygonF outer =
        FlatHexagonIn(QRectF(-kButtonWidth / 2, -kButtonHeight / 2, kButtonWidth, kButtonHeight));
    // The light is centred up and to the left on the outer hexagon, but in the middle of the inner
    // one.
    QRadialGradient outerFill(QPointF(-20, -22), 95);
    outerFill.setColorAt(0, centre);
    outerFill.setColorAt(1, colour::kNavy);
    painter.setPen(QPen(QColor(0x00, 0x00, 0x44), 1.5));
    painter.setBrush(outerFill);
    painter.drawPolygon(outer);
    QRadialGradient innerFill(QPointF(0, 0), 40);
    innerFill.setColorAt(0, centre);
    innerFill.setColorAt(1, colour::kNavy);
    painter.setPen(QPen(QColor(0x66, 0x99, 0xFF), 1.2));
    painter.setBrush(innerFill);
    painter.drawPolygon(Scaled(outer, 0.8));
}

// The labels' height in button units: the longer labels are set smaller to fit.
double LabelSize(std::string_view label) {
    // The match is exact, so a label with other spelling or case gets the default of 34.
    if (label == "Cancel") {
        return 27;
    }
    return label == "Publish" ? 24.5 : 34;
}

} // namespace

void PaintPanel(QPainter& painter, double scale, double opacity, QPointF centre) {
    const QPolygonF panel = Scaled(PanelHexagon(), scale);
    painter.save();
    painter.translate(centre);
    painter.setOpacity(opacity);
    QRadialGradient fill(QPointF(0, 0), 300 * scale);
    // The gradient's radius follows the scale, so a small panel shows the same shading as a large
    // one.
    fill.setColorAt(0, colour::kPaleYellow);
    fill.setColorAt(1, colour::kPanelRim);
    painter.setBrush(fill);
    // Part of the outline's width is fixed, so it thins less than the panel: 2.8 at scale 1, about
    // 2.06 at 0.665.
    painter.setPen(
        QPen(colour::kDarkRed, 2.2 * scale + 0.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolygon(panel);
    // Without this the two inner outlines would fill the panel again, and with an opacity below 1
    // the fills would add up.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.4 * scale + 0.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // Shrinks towards the origin: at scale 1 the side corner moves from 305 to about 302.4, and to
    // about 300.3 for the cream line.
    painter.drawPolygon(Scaled(panel, 1 - 2.6 / 300));
    painter.setPen(
        QPen(colour::kCream, 1.4 * scale + 0.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolygon(Scaled(panel, 1 - 4.6 / 300));
    painter.restore();
}

DrawItem WindowItem(const std::string& key, double panelScale,
                    std::function<void(QPainter&)> paintInBoardUnits) {
    DrawItem item;
    // The id is shared by the windows that come through here; the key tells their contents apart.
    item.id = "window";
    item.key = key;
    item.anchor = QPointF(kBoardOrigin.x, kBoardOrigin.y);
    // Leaves a margin around the panel, whose corners reach 305 by 264.5: at scale 0.665 that is
    // 210.15 against a corner at about 202.8.
    const double halfWidth = (310 * panelScale + 4) * kBoardScale;
    const double halfHeight = (270 * panelScale + 4) * kBoardScale;
    item.bounds = QRectF(-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight);
    item.paint = [paint = std::move(paintInBoardUnits)](QPainter& painter) {
        painter.scale(kBoardScale, kBoardScale);
        paint(painter);
    };
    return item;
}

DrawItem WindowButtonItem(const Button& button, ButtonVisual visual) {
    // The button's area must hold a FlatHexagon; std::get does not convert from another shape.
    const auto& hexagon = std::get<FlatHexagon>(button.area);
    const double scale = hexagon.width / kButtonWidth; // stage units per button unit
    const QString label = FromEightBit(button.label);
    const double labelSize = LabelSize(button.label);
    DrawItem item;
    item.id = "window button " + std::string(button.label);
    // The scale goes in with four decimals as a whole number, so a hexagon 51.5 wide gives 0.5 and
    // 5000. The same label at another size gets its own key.
    item.key = item.id + " " + std::to_string(static_cast<int>(visual)) + " " +
               std::to_string(static_cast<int>(scale * 10000));
    item.anchor = QPointF(hexagon.centre.x, hexagon.centre.y);
    item.bounds = QRectF(-hexagon.width / 2 - 1, -hexagon.height / 2 - 1, hexagon.width + 2,
                         hexagon.height + 2);
    // Holds copies only, so painting does not depend on the button object after this call.
    item.paint = [scale, visual, label, labelSize](QPainter& painter) {
        painter.scale(scale, scale);
        PaintButtonFace(painter, visual);
        painter.setFont(Serif(labelSize, true));
        painter.setPen(colour::kLabelYellow);
        painter.drawText(QRectF(-kButtonWidth / 2, -kButtonHeight / 2, kButtonWidth, kButtonHeight),
                         Qt::AlignCenter | Qt::TextDontClip, label);
    };
    return item;
}

} // namespace hexhive::art
