/*
 * Renders the picture once into a transparent image, then copies that to each place, rounded to
 * whole device pixels. The horizontal scale serves both axes, so the painter must scale them
 * equally.
 */
#include "screens/art/Stamp.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace hexhive::art {

void Stamp(QPainter& painter, const QRectF& box, const std::function<void(QPainter&)>& picture,
           std::span<const QPointF> places) {
    const QTransform device = painter.deviceTransform();
    const double pixels = device.m11();
    QImage image(static_cast<int>(std::ceil(box.width() * pixels)) + 1,
                 static_cast<int>(std::ceil(box.height() * pixels)) + 1,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before its image is drawn from.
        QPainter inner(&image);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.scale(pixels, pixels);
        inner.translate(-box.topLeft());
        picture(inner);
    }
    painter.save();
    // The corners are already mapped through device and must not be transformed twice.
    painter.resetTransform();
    for (const QPointF& place : places) {
        const QPointF corner = device.map(place + box.topLeft());
        painter.drawImage(QPointF(std::round(corner.x()), std::round(corner.y())), image);
    }
    painter.restore();
}

} // namespace hexhive::art
