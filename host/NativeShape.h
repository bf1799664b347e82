#pragma once
// The window's outline in the X server's own pixels. Qt scales a window mask
// from its logical pixels one rectangle at a time, which at a fractional scale
// factor gives a staircase that cuts into the painted rim. Here the outline is
// laid on the device pixels directly, along the painted frame's outer edge, so
// that the dark-red rim shows at the same width all round at every scale.

#include <QPolygonF>
#include <QRectF>
#include <QRegion>

class QWidget;

namespace hexhive {

// The painted outline in device pixels, cut to the logical box that the
// window's hexagon fills.
[[nodiscard]] QRegion DeviceOutline(const QPolygonF& painted, const QRectF& box,
                                    qreal devicePixelRatio);

// Sets the outline of a created top-level window on X11; does nothing elsewhere.
void SetNativeOutline(QWidget& window, const QPolygonF& painted, const QRectF& box);

} // namespace hexhive
