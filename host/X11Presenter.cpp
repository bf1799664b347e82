/*
 * Sends drawn boxes of a widget to its X window over Qt's connection, past Qt's own painting. A
 * caller obtains a presenter from For, draws on the painter from Canvas, calls Put for that canvas
 * and then Flush. A look that recurs is stored in a pixmap on the server, and while it is kept,
 * ShowKept, or KeptCopy with Show, brings it back without sending pixels. The presenter owns its
 * graphics context and pixmaps; the connection stays Qt's.
 */
#include "host/X11Presenter.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <bit>
#include <xcb/xcb.h>

namespace hexhive {
namespace {

xcb_connection_t* Connection(void* connection) {
    return static_cast<xcb_connection_t*>(connection);
}

// The window shows 24-bit colour stored in 32-bit little-endian pixels, the
// layout of QImage::Format_RGB32 on this machine.
bool TakesRgb32(xcb_connection_t* c, xcb_window_t window) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    bool thirtyTwoBits = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        // Depth 24 may also be stored in three bytes a pixel, which this refuses; a server that
        // lists no such depth leaves the answer false.
        if (format.data->depth == 24) {
            thirtyTwoBits = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
        }
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const bool deep24 = geometry != nullptr && geometry->depth == 24;
    // Replies from xcb belong to the caller; freeing null, after a failed request, does nothing.
    free(geometry);
    return thirtyTwoBits && deep24;
}

} // namespace

std::unique_ptr<X11Presenter> X11Presenter::For(QWidget& widget) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // With a scale other than 1, widget points would not be window pixels, and Put converts none.
    // A translucent window has an alpha channel and is not 24 bits deep.
    if (x11 == nullptr || x11->connection() == nullptr || widget.devicePixelRatioF() != 1.0 ||
        widget.window()->testAttribute(Qt::WA_TranslucentBackground)) {
        return nullptr;
    }
    xcb_connection_t* c = x11->connection();
    const auto window = static_cast<xcb_window_t>(widget.window()->winId());
    if (!TakesRgb32(c, window)) {
        return nullptr;
    }
    const xcb_gcontext_t gc = xcb_generate_id(c);
    // Otherwise each copy from a pixmap would bring back an exposure event or a notice that there
    // was none.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return std::unique_ptr<X11Presenter>(new X11Presenter(widget, c, window, gc));
}

// The server's limit counts units of four bytes: 65535 units make 262140 bytes.
X11Presenter::X11Presenter(QWidget& widget, void* connection, std::uint32_t window,
                           std::uint32_t gc)
    : widget_(widget), connection_(connection), window_(window), gc_(gc),
      maxRequestBytes_(std::size_t{xcb_get_maximum_request_length(Connection(connection))} * 4),
      shared_(X11SharedPixels::Attach(Connection(connection), kSharedBytes)) {}

// Frees what this object made on the server, so the connection must still be open here.
X11Presenter::~X11Presenter() {
    xcb_connection_t* c = Connection(connection_);
    for (const KeptPictures::Picture pixmap : kept_.Clear()) {
        xcb_free_pixmap(c, pixmap);
    }
    xcb_free_gc(c, gc_);
}

// Put does not check this itself, so the caller asks first. With a limit of 262140 bytes, 200 by
// 200 pixels need 160024 and fit; 256 by 256 need 262168 and do not. It holds for shared memory
// too, because Send may have to fall back to a plain request.
bool X11Presenter::Fits(const QSize& size) const {
    constexpr std::size_t kRequestHeader = 24;
    return std::size_t(size.width()) * std::size_t(size.height()) * 4 + kRequestHeader <=
           maxRequestBytes_;
}

QPainter& X11Presenter::Canvas(const QSize& size) {
    // The store only grows: after a box of 40 by 30, which needs 1200 pixels, one of 50 by 20 fits
    // in the same memory.
    const std::size_t needed = std::size_t(size.width()) * std::size_t(size.height());
    if (pixels_.size() < needed) {
        // Every canvas shares these pixels: made anew, they would leave the
        // others pointing at freed memory.
        canvases_.clear();
        pixels_.resize(needed);
    }
    // Boxes of a few sizes recur frame after frame.
    auto found = std::find_if(canvases_.begin(), canvases_.end(),
                              [&](const Sheet& sheet) { return sheet.image.size() == size; });
    if (found == canvases_.end()) {
        // The canvas in use is moved to the front each time, so the last one is the longest
        // unused.
        if (canvases_.size() >= kCanvases) {
            canvases_.pop_back();
        }
        Sheet& sheet = canvases_.emplace_front();
        // Rows without padding, as the server reads them.
        sheet.image = QImage(reinterpret_cast<uchar*>(pixels_.data()), size.width(), size.height(),
                             size.width() * 4, QImage::Format_RGB32);
        // The painter keeps the address of its image. List nodes stay where they are when spliced,
        // so the address holds as the order changes.
        sheet.painter = std::make_unique<QPainter>(&sheet.image);
    } else if (found != canvases_.begin()) {
        canvases_.splice(canvases_.begin(), canvases_, found);
    }
    // Only the transform and clip are reset. Pen, brush and the pixels of earlier boxes remain, so
    // the caller must cover the whole box.
    QPainter& painter = *canvases_.front().painter;
    painter.resetTransform();
    painter.setClipping(false);
    return painter;
}

void X11Presenter::Put(const QPoint& at, const art::BoxLook& look) {
    const QPoint inWindow = widget_.mapTo(widget_.window(), at);
    xcb_connection_t* c = Connection(connection_);
    // The front canvas is the one Canvas handed out last, so no other may be asked for between
    // drawing and this call.
    const QImage& canvas = canvases_.front().image;
    const auto width = static_cast<std::uint16_t>(canvas.width());
    const auto height = static_cast<std::uint16_t>(canvas.height());
    const auto x = static_cast<std::int16_t>(inWindow.x());
    const auto y = static_cast<std::int16_t>(inWindow.y());
    if (!kept_.Recurs(look)) {
        Send(window_, canvas, x, y);
        return;
    }
    // Seen before: the pixels go to a picture of their own on the server once,
    // and the window takes them from there.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 24, pixmap, window_, width, height);
    // The server carries out requests in order, so the pixmap is filled before it is copied.
    Send(pixmap, canvas, 0, 0);
    xcb_copy_area(c, pixmap, window_, gc_, 0, 0, x, y, width, height);
    // Keep hands back the pictures that must go, and freeing them falls to this class. It comes
    // after the copy, so the window already has its pixels whatever is dropped.
    for (const KeptPictures::Picture dropped : kept_.Keep(look, pixmap)) {
        xcb_free_pixmap(c, dropped);
    }
}

void X11Presenter::Send(std::uint32_t drawable, const QImage& canvas, std::int16_t x,
                        std::int16_t y) {
    const auto width = static_cast<std::uint16_t>(canvas.width());
    const auto height = static_cast<std::uint16_t>(canvas.height());
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(canvas.constBits());
    // Shared memory is tried first; where there is none, or it has no place for the box, the
    // pixels travel inside the request itself.
    if (shared_ == nullptr || !shared_->Put(drawable, gc_, pixels, width, height, x, y)) {
        xcb_put_image(Connection(connection_), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, width,
                      height, x, y, 0, 24, static_cast<std::uint32_t>(canvas.sizeInBytes()),
                      canvas.constBits());
    }
}

// On false nothing was sent, and the caller has to draw the box and Put it.
bool X11Presenter::ShowKept(const art::BoxLook& look, const QPoint& at) {
    const std::optional<Copy> copy = KeptCopy(look, at);
    if (copy) {
        Show(*copy);
    }
    return copy.has_value();
}

std::optional<X11Presenter::Copy> X11Presenter::KeptCopy(const art::BoxLook& look,
                                                         const QPoint& at) {
    const std::optional<KeptPictures::Picture> pixmap = kept_.Find(look);
    if (!pixmap) {
        return std::nullopt;
    }
    // The place is worked out from where the widget lies in its window now; a copy held for later
    // does not follow if that changes.
    return Copy{*pixmap, QRect(widget_.mapTo(widget_.window(), at), look.box.size())};
}

// Does not look whether the picture is still kept, so a copy must not outlive the next Put.
void X11Presenter::Show(const Copy& copy) {
    xcb_copy_area(Connection(connection_), copy.picture, window_, gc_, 0, 0,
                  static_cast<std::int16_t>(copy.inWindow.x()),
                  static_cast<std::int16_t>(copy.inWindow.y()),
                  static_cast<std::uint16_t>(copy.inWindow.width()),
                  static_cast<std::uint16_t>(copy.inWindow.height()));
}

// Requests gather in a buffer on this side; without this, a finished frame could wait there
// unseen.
void X11Presenter::Flush() {
    xcb_flush(Connection(connection_));
}

} // namespace hexhive
