/*
 * Draws the score save window as one panel item, plus a focus mark round the name field when the
 * keyboard is in use and no button has the focus. The corners of the score line, name field and
 * status come from ScoreSaveWindow, so the art follows the window's own layout. Its texts are kept
 * as 8-bit strings and converted only while painting.
 */
#include "screens/art/windows/ScoreSaveArt.h"

#include "screens/Scene.h"
#include "screens/art/ArtStyle.h"
#include "screens/art/KeyboardArt.h"
#include "screens/art/WindowArt.h"
#include "screens/text/EightBitText.h"
#include "screens/windows/ScoreSaveWindow.h"

#include <QPainter>

namespace hexhive::art {

namespace {

const QColor kTitleBlue(0x44, 0x1E, 0xFF);
const QColor kScoreBlue(0x00, 0x00, 0xF0);
const QColor kProblemRed(0xC0, 0x00, 0x00);
// This window's panel stands a little off the board's centre.
const QPointF kPanelCentre(-0.15, 2.95);

// Takes opposite corners, not a corner and a size: the width is bottomRight.x - topLeft.x, so
// swapped corners would give a negative size.
QRectF Box(Point topLeft, Point bottomRight) {
    return QRectF(QPointF(topLeft.x, topLeft.y), QPointF(bottomRight.x, bottomRight.y));
}

void PaintScoreSave(QPainter& painter, const ScoreSaveWindow& window) {
    PaintPanel(painter, kSmallPanel, kPanelOpacity, kPanelCentre);
    DrawLabel(painter, {-94.95, -151.15}, QStringLiteral("Congratulations!"), Serif(26),
              kTitleBlue);
    DrawField(painter,
              Box(ScoreSaveWindow::kScoreLineTopLeft, ScoreSaveWindow::kScoreLineBottomRight),
              FromEightBit(window.stYourScore), Serif(26, true), kScoreBlue,
              Qt::AlignHCenter | Qt::AlignTop);
    DrawLabel(painter, {-157.95, -24.15}, QStringLiteral("Input your name here:"), Serif(26),
              kScoreBlue);
    const QRectF field =
        Box(ScoreSaveWindow::kNameFieldTopLeft, ScoreSaveWindow::kNameFieldBottomRight);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(field);
    // The clip cuts a long name at the field's edge. It must be undone by the restore below, or
    // the status text painted afterwards would be clipped to the name field as well.
    painter.save();
    painter.setClipRect(field);
    DrawField(painter, field, FromEightBit(window.Name()), Serif(26), Qt::black,
              Qt::AlignLeft | Qt::AlignTop);
    painter.restore();
    // An empty status paints nothing; a longer one wraps within its box.
    if (!window.Status().empty()) {
        DrawField(painter,
                  Box(ScoreSaveWindow::kStatusTopLeft, ScoreSaveWindow::kStatusBottomRight),
                  FromEightBit(window.Status()), Serif(16),
                  window.StatusIsProblem() ? kProblemRed : kScoreBlue,
                  Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
    }
}

} // namespace

void AddWindowItems(const ScoreSaveWindow& window, const Scene& scene, DrawList& items) {
    // Starts with the texts that are always painted; the name is in it, so each edit of the name
    // gives a different key.
    std::string key = "score save\n" + window.stYourScore + '\n' + window.Name();
    if (!window.Status().empty()) {
        key += '\n' + window.Status();
    }
    items.push_back(WindowItem(key, kSmallPanel,
                               [window](QPainter& painter) { PaintScoreSave(painter, window); }));
    // The name field is the one stop that is no button.
    if (scene.KeyboardInUse() && !scene.Focus()) {
        // Marks the same corners that PaintScoreSave uses for the field, converted from board to
        // stage units.
        items.push_back(FocusMarkItem(BoardRectToStage(ScoreSaveWindow::kNameFieldTopLeft,
                                                       ScoreSaveWindow::kNameFieldBottomRight)));
    }
}

} // namespace hexhive::art
