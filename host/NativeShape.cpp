/*
 * Scales the painted polygon to device pixels, cuts it to the window's box and hands the resulting
 * rectangles to the X server as the window's shape.
 */
#include "host/NativeShape.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace hexhive {

QRegion DeviceOutline(const QPolygonF& painted, const QRectF& box, qreal devicePixelRatio) {
    QPolygon device;
    for (const QPointF& vertex : painted) {
        device << (vertex * devicePixelRatio).toPoint();
    }
    // QRect's corners are inclusive, hence the minus one: a box from 0 to 100 at scale 1.5 covers
    // pixels 0 to 149.
    const QRect deviceBox(
        QPoint(qRound(box.left() * devicePixelRatio), qRound(box.top() * devicePixelRatio)),
        QPoint(qRound(box.right() * devicePixelRatio) - 1,
               qRound(box.bottom() * devicePixelRatio) - 1));
    return QRegion(device, Qt::WindingFill).intersected(deviceBox);
}

void SetNativeOutline(QWidget& window, const QPolygonF& painted, const QRectF& box) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Asking for winId() below would create a missing native window, so an uncreated one is left
    // alone.
    if (x11 == nullptr || x11->connection() == nullptr ||
        !window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    const QRegion region = DeviceOutline(painted, box, window.devicePixelRatioF());
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& r : region) {
        rectangles.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                              static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Bounding limits what shows, input where the pointer hits; both get the same outline.
    for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0,
                             0, static_cast<uint32_t>(rectangles.size()), rectangles.data());
    }
    // xcb buffers requests, so they are pushed out now.
    xcb_flush(connection);
}

} // namespace hexhive
