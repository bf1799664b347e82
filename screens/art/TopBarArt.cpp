/*
 * Builds the sprites of the top bar. TopBarButtonItem finds the button's row in one table, fills
 * in the item's name, key, place and bounds, and hands over a paint function that can run after
 * the call has returned. That function draws a frame, then an icon and, in the over look, a speech
 * bubble, with the button's centre as the origin. The bounds are worked out apart from the
 * painting, so a wider bubble or a longer press shift must be checked against them. The Size icon
 * is a separate item, so it stays put while its button shifts.
 */
#include "screens/art/TopBarArt.h"

#include "screens/art/ArtStyle.h"
#include "screens/art/BoardArt.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace hexhive::art {

namespace {

constexpr double kBarY = 17.35;
constexpr double kFaceWidth = 30.6;
constexpr double kFaceHeight = 26.6;
// Moves a pressed button left and down. The face then reaches x -16.5 and y 15.85, which the
// bounds for that look (-18 to 18 across, -16 to 20 down) still hold.
const QPointF kPressShift(-1.2, 2.55);

struct TopBarLook {
    ButtonId id;
    double x;
    const char* tooltip;
    double tooltipSize;
    // Sets the painted body and also the bounds of the over look, so both follow a change here.
    double bubbleWidth;
};

constexpr std::array<TopBarLook, 7> kLooks{{
    {ButtonId::New, 183.2, "New", 19, 57},
    {ButtonId::Scores, 215.9, "Scores", 19, 57},
    {ButtonId::Options, 248.6, "Options", 16, 57},
    {ButtonId::Help, 280.9, "Help!", 19, 57},
    {ButtonId::Size, 446.05, "Size", 19, 46},
    {ButtonId::Hide, 477.55, "Hide", 19, 46},
    {ButtonId::Exit, 509.65, "Exit", 19, 46},
}};

// The reference points into the constant table and stays valid for the whole run. An id without a
// row gets the first row, the New button.
const TopBarLook& LookOf(ButtonId id) {
    for (const TopBarLook& look : kLooks) {
        if (look.id == id) {
            return look;
        }
    }
    return kLooks.front();
}

void PaintPage(QPainter& painter) {
    // The cut corner runs from (2, -7) to (5, -4); the polyline below draws the fold inside that
    // cut.
    const QPolygonF page(
        {QPointF(-5, -7), QPointF(2, -7), QPointF(5, -4), QPointF(5, 7), QPointF(-5, 7)});
    painter.setPen(QPen(Qt::black, 0.9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::white);
    painter.drawPolygon(page);
    painter.drawPolyline(QPolygonF({QPointF(2, -7), QPointF(2, -4), QPointF(5, -4)}));
}

void PaintPodium(QPainter& painter) {
    painter.setPen(QPen(QColor(0x00, 0x00, 0x66), 0.8));
    painter.setBrush(QColor(0x33, 0x66, 0xFF));
    painter.drawRect(QRectF(-7, -1, 4.6, 7));
    painter.drawRect(QRectF(-2.3, -6, 4.6, 12));
    painter.drawRect(QRectF(2.4, 1.5, 4.6, 4.5));
}

void PaintGlyph(QPainter& painter, const QString& glyph, const QColor& colour, double size) {
    painter.setFont(Serif(size, true));
    painter.setPen(colour);
    // The box only centres the glyph on the origin; TextDontClip lets a larger glyph run past it.
    painter.drawText(QRectF(-10, -11, 20, 22), Qt::AlignCenter | Qt::TextDontClip, glyph);
}

// The size is half the cross's width: 4.5 gives strokes from -4.5 to 4.5, before the round caps.
void PaintCross(QPainter& painter, const QColor& colour, double size) {
    painter.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(-size, -size), QPointF(size, size));
    painter.drawLine(QPointF(-size, size), QPointF(size, -size));
}

void PaintIcon(QPainter& painter, ButtonId id, ButtonVisual visual) {
    // Only the question mark and the cross use this: under the pointer they go from 17 to 20.4 and
    // from 4.5 to 5.4. The other icons keep their size.
    const double grow = visual == ButtonVisual::Over ? 1.2 : 1.0;
    switch (id) {
    case ButtonId::New:
        PaintPage(painter);
        return;
    case ButtonId::Scores:
        PaintPodium(painter);
        return;
    case ButtonId::Options:
        PaintGlyph(painter, QStringLiteral("!"), QColor(0x00, 0x99, 0x00), 17);
        return;
    case ButtonId::Help:
        PaintGlyph(painter, QStringLiteral("?"), QColor(0xFF, 0x00, 0x00), 17 * grow);
        return;
    case ButtonId::Hide:
        painter.fillRect(QRectF(-5, 2.5, 10, 2.6), QColor(0x66, 0x66, 0x66));
        return;
    case ButtonId::Exit:
        PaintCross(painter,
                   visual == ButtonVisual::Down ? QColor(0x00, 0x99, 0x99) : QColor(Qt::black),
                   4.5 * grow);
        return;
    case ButtonId::Size: // its icon is a picture of its own, drawn over the button
    default:             // a window's button has no icon
        return;
    }
}

// The speech bubble below the face, a little to its left, its tail pointing up.
void PaintBubble(QPainter& painter, const TopBarLook& look) {
    const double width = look.bubbleWidth;
    // The right edge stays at x 18 and the width grows to the left: 57 gives -39 to 18, 46 gives
    // -28 to 18.
    const QRectF body(-width + 18, 24, width, 36);
    QPainterPath bubble;
    bubble.addRoundedRect(body, 9, 9);
    QPainterPath tail;
    // The base of the tail lies 4 units inside the body, so the two shapes overlap and the union
    // below has a single outline with no line across the joint.
    tail.addPolygon(
        QPolygonF({QPointF(-6, body.top() + 4), QPointF(-1, 12), QPointF(4, body.top() + 4)}));
    bubble = bubble.united(tail);
    painter.setPen(QPen(colour::kNavy, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour::kPaleYellow);
    painter.drawPath(bubble);
    painter.setFont(Serif(look.tooltipSize));
    painter.setPen(colour::kNavy);
    painter.drawText(body, Qt::AlignCenter | Qt::TextDontClip, QString::fromLatin1(look.tooltip));
}

void PaintTopBarButton(QPainter& painter, const TopBarLook& look, ButtonVisual visual) {
    painter.save();
    if (visual == ButtonVisual::Down) {
        painter.translate(kPressShift);
    }
    PaintFrame(painter, QRectF(-kFaceWidth / 2, -kFaceHeight / 2, kFaceWidth, kFaceHeight), 2.6,
               0.9);
    PaintIcon(painter, look.id, visual);
    painter.restore();
    // The bubble comes after the face because the tip of its tail, at y 12, lies over the face's
    // lower edge at 13.3.
    if (visual == ButtonVisual::Over) {
        PaintBubble(painter, look);
    }
}

// Three arrows from outside pointing in at a small hexagon, in icon units.
void PaintSizeIcon(QPainter& painter) {
    painter.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::white);
    painter.drawPolygon(FlatHexagonIn(QRectF(-3.4, -2.9, 6.8, 5.8)));
    // Each arrow is drawn along the positive x axis and turned into place. Qt's y axis points
    // down, so 90 degrees is below the hexagon and the other two angles are upper left and upper
    // right.
    for (const double angle : {-150.0, -30.0, 90.0}) {
        painter.save();
        painter.rotate(angle);
        painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(9.5, 0), QPointF(6.5, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The head starts at 7, behind the shaft's end at 6.5, so no gap shows between them.
        painter.drawPolygon(QPolygonF({QPointF(4.3, 0), QPointF(7, -2.2), QPointF(7, 2.2)}));
        painter.restore();
    }
}

} // namespace

DrawItem TopBarButtonItem(ButtonId id, ButtonVisual visual) {
    const TopBarLook& look = LookOf(id);
    DrawItem item;
    item.id = "top bar " + std::string(look.tooltip);
    // The id is the same in every look, while the key also carries the look, which changes the
    // pixels.
    item.key = item.id + " " + std::to_string(static_cast<int>(visual));
    item.anchor = QPointF(look.x, kBarY);
    // For a bubble 57 wide this spans -43 to 36 across and -16 to 64 down, which leaves room for
    // the 4 unit outline around the body.
    item.bounds = visual == ButtonVisual::Over
                      ? QRectF(-look.bubbleWidth + 14, -16, look.bubbleWidth + 22, 80)
                      : QRectF(-18, -16, 36, 36);
    // Capturing the row by reference works because it refers to the constant table and not to a
    // local copy.
    item.paint = [&look, visual](QPainter& painter) { PaintTopBarButton(painter, look, visual); };
    return item;
}

DrawItem SizeIconItem() {
    DrawItem item;
    item.id = item.key = "size icon";
    item.anchor = QPointF(446, 17);
    item.bounds = QRectF(-11, -11, 22, 22);
    item.paint = PaintSizeIcon;
    return item;
}

} // namespace hexhive::art
