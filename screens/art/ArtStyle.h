#pragma once
// The colours and typefaces the game is drawn with, in one place so that a
// change of look touches one file.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace hexhive::art {

namespace colour {
inline const QColor kStage{0xCC, 0xCC, 0xCC};
inline const QColor kDarkRed{0x99, 0x00, 0x00};
inline const QColor kCream{0xFF, 0xFF, 0xE0};
inline const QColor kPaleYellow{0xFF, 0xFF, 0xCC};
inline const QColor kCellRim{0xFF, 0xFF, 0x99};
inline const QColor kPanelRim{0xFF, 0xFF, 0x33};
inline const QColor kDisplayBlue{0x00, 0x66, 0xCC};
inline const QColor kNavy{0x00, 0x00, 0x99};
inline const QColor kButtonBlue{0x00, 0x66, 0xFF};
inline const QColor kCyan{0x00, 0xFF, 0xFF};
inline const QColor kLabelYellow{0xFF, 0xFF, 0x33};
} // namespace colour

// Liberation Serif stands in for Times New Roman, Liberation Sans for Arial.
[[nodiscard]] QFont Serif(double pixelSize, bool bold = false, bool italic = false);
[[nodiscard]] QFont Sans(double pixelSize, bool bold = false, bool italic = false);

// A text field: the text laid out in its box with the field's two-unit gutter.
void DrawField(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
               const QColor& colour, int alignment);
// A field whose text may be longer than its box, such as a player's name: cut
// with "…" where it would leave the box. Only the drawing is cut, never the text.
void DrawElidedField(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour, int alignment);
// A static label whose top-left corner is at the given point.
void DrawLabel(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font,
               const QColor& colour);

} // namespace hexhive::art
