/*
 * Queries the X server for the pointer's buttons, and falls back to the state Qt keeps from events
 * when there is no X connection, screen or reply.
 */
#include "host/PointerState.h"

#include <QGuiApplication>

#include <cstdlib>
#include <xcb/xcb.h>

namespace hexhive {
namespace {

// Asks the X server; nullopt-like -1 when there is no X connection.
int QueryX11LeftButton() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return -1;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return -1;
    }
    // Blocks until the server answers. The reply is allocated for the caller, hence the free after
    // its mask is read; a failed query shows only as null.
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (reply == nullptr) {
        return -1;
    }
    const bool down = (reply->mask & XCB_BUTTON_MASK_1) != 0;
    std::free(reply);
    return down ? 1 : 0;
}

} // namespace

bool IsLeftButtonDown() {
    const int x11 = QueryX11LeftButton();
    if (x11 >= 0) {
        return x11 == 1;
    }
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

} // namespace hexhive
