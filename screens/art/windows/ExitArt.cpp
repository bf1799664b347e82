/*
 * Builds the exit window as one sprite: the small panel with the question from ExitWindow centred
 * near its top.
 */
#include "screens/art/windows/ExitArt.h"

#include "screens/art/ArtStyle.h"
#include "screens/art/WindowArt.h"
#include "screens/text/EightBitText.h"
#include "screens/windows/ExitWindow.h"

#include <QPainter>

namespace hexhive::art {

namespace {

constexpr double kExitPanelOpacity = 253.0 / 256;

void PaintExit(QPainter& painter) {
    PaintPanel(painter, kSmallPanel, kExitPanelOpacity);
    // The message's carriage return shows as a line break.
    QString message = FromEightBit(ExitWindow::kMessage);
    // Changed before drawing, so that DrawField gets a plain newline between the two lines.
    message.replace('\r', '\n');
    DrawField(painter, QRectF(QPointF(-173, -84), QPointF(173, 110)), message, Serif(48, true),
              QColor(0x00, 0x33, 0xFF), Qt::AlignHCenter | Qt::AlignTop);
}

} // namespace

void AddWindowItems(const ExitWindow&, const Scene&, DrawList& items) {
    // Nothing in the picture varies, so a constant key is enough and neither the window nor the
    // scene is read.
    items.push_back(WindowItem("exit", kSmallPanel, PaintExit));
}

} // namespace hexhive::art
