#pragma once
// Drawing one small picture at many places: it is rendered once at the device's
// resolution and copied, which is far cheaper than shading it again each time.

#include <QPointF>
#include <QRectF>

#include <functional>
#include <span>

class QPainter;

namespace hexhive::art {

// Draws the picture (painted in its own units inside box) at each of the places,
// given in the painter's current units. The painter may only scale and translate.
void Stamp(QPainter& painter, const QRectF& box, const std::function<void(QPainter&)>& picture,
           std::span<const QPointF> places);

} // namespace hexhive::art
