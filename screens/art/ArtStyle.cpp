#include "screens/art/ArtStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace hexhive::art {

namespace {

QFont MakeFont(const char* family, double pixelSize, bool bold, bool italic) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    font.setItalic(italic);
    // Glyph outlines scale with the stage; hinting would make text jump between sizes.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

constexpr double kGutter = 2;

} // namespace

QFont Serif(double pixelSize, bool bold, bool italic) {
    return MakeFont("Liberation Serif", pixelSize, bold, italic);
}

QFont Sans(double pixelSize, bool bold, bool italic) {
    return MakeFont("Liberation Sans", pixelSize, bold, italic);
}

void DrawField(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
               const QColor& colour, int alignment) {
    painter.setFont(font);
    painter.setPen(colour);
    const QRectF inner = box.adjusted(kGutter, kGutter, -kGutter, -kGutter);
    painter.drawText(inner, alignment | Qt::TextDontClip, text);
}

void DrawElidedField(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour, int alignment) {
    const double width = box.width() - 2 * kGutter;
    DrawField(painter, box, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width), font,
              colour, alignment);
}

void DrawLabel(QPainter& painter, QPointF topLeft, const QString& text, const QFont& font,
               const QColor& colour) {
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

} // namespace hexhive::art
