#pragma once
// Puts small changed parts of a widget straight onto its X window, through the
// connection Qt already holds. A bouncing ball changes a few thousand pixels 25
// times a second; Qt's own repaint path (backing store, shared-memory upload and
// a round trip to the server each frame) costs several times the drawing itself.
// Pictures of boxes that recur (the frames of a bounce) are kept on the server
// and copied from there. Elsewhere (Wayland, offscreen, deep or scaled windows)
// it declines, and the caller repaints through Qt.

#include "host/KeptPictures.h"
#include "host/X11SharedPixels.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace hexhive {

class X11Presenter {
  public:
    // Null when the widget's window cannot take pixels this way.
    [[nodiscard]] static std::unique_ptr<X11Presenter> For(QWidget& widget);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The window it draws on; a widget whose native window was made anew needs a
    // new presenter.
    [[nodiscard]] std::uintptr_t Window() const { return window_; }
    // Whether a rectangle this large goes in one request.
    [[nodiscard]] bool Fits(const QSize& size) const;
    // A painter, with no transform and no clip, on an image of the given size
    // to draw into before Put. Images of a few sizes are kept from frame to
    // frame with their painters; asking for another size makes the one before
    // unusable.
    [[nodiscard]] QPainter& Canvas(const QSize& size);
    // Puts the canvas, drawn with this look, onto the window with its top-left
    // corner at widget point `at`.
    void Put(const QPoint& at, const art::BoxLook& look);
    // Copies the picture kept for this look onto the window at widget point `at`;
    // false when no picture is kept for it.
    [[nodiscard]] bool ShowKept(const art::BoxLook& look, const QPoint& at);

    // One copy of a kept picture onto the window, worked out once to be made
    // again and again. Good until the next Put, which may let the picture go.
    struct Copy {
        std::uint32_t picture = 0;
        QRect inWindow;
    };
    [[nodiscard]] std::optional<Copy> KeptCopy(const art::BoxLook& look, const QPoint& at);
    void Show(const Copy& copy);
    // Sends what was put since the last time to the server, at once.
    void Flush();

    // What the kept pictures may take on the server together.
    static constexpr std::int64_t kKeptBytes = 2 * 1024 * 1024;
    // The memory shared with the server for pixels on their way: several
    // frames' boxes, so that the game waits for the server only now and then.
    static constexpr std::size_t kSharedBytes = 512 * 1024;

  private:
    X11Presenter(QWidget& widget, void* connection, std::uint32_t window, std::uint32_t gc);
    // Sends the canvas's pixels to a drawable, at x, y.
    void Send(std::uint32_t drawable, const QImage& canvas, std::int16_t x, std::int16_t y);

    QWidget& widget_;
    void* connection_;
    std::uint32_t window_;
    std::uint32_t gc_;
    std::size_t maxRequestBytes_;
    // How many canvases of different sizes are kept, the latest first.
    static constexpr std::size_t kCanvases = 8;
    std::vector<std::uint32_t> pixels_;
    // A painter set up costs more than a ball's box costs to draw: each canvas
    // keeps its own open.
    struct Sheet {
        QImage image;
        std::unique_ptr<QPainter> painter; // ends before its image goes
    };
    std::list<Sheet> canvases_;
    KeptPictures kept_{kKeptBytes};
    std::unique_ptr<X11SharedPixels> shared_; // null where memory cannot be shared
};

} // namespace hexhive
