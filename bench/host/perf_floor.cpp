// The least a Qt program pays for an animation like a bouncing ball: a bare
// frameless widget of the game's large size that changes one ball-sized
// rectangle 25 times a second, from the game's place on the screen. Modes:
//   (none)    repaints the rectangle through Qt's backing store
//   --copy    copies it from a picture kept on the X server, as the game does
//             for a bounce it has shown before
//   --timer   only wakes, changing nothing
//   --thread-copy  makes the same copies from a thread of its own that sleeps
//             to each frame's time, the Qt timer stopped once the window shows:
//             what a replay thread would save (the game has none)
// With --no-buffer, Qt's window-sized buffer is given back a second after the
// window shows, as the game gives it back once its frames go past Qt; with
// --hexagon the window is cut to a hexagon, as the game's is. With --parts it
// also holds what the game cannot do without, for the floor of its memory: the
// board's background kept at this size, text drawn through the font engine in
// the game's four faces, and the sound library its clearing sound plays through.
// It prints where the box's middle stands in the window ("box X Y"): a player's
// pointer rests on the ball they selected, and on this X server a pointer
// over a changing box costs it more for each frame.
// For comparison with the game's own figures.

#include <QApplication>
#include <QBackingStore>
#include <QFont>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <thread>
#include <time.h>
#include <xcb/xcb.h>

namespace {

// The box that changes: a ball's, near the middle of the board.
constexpr std::int16_t kX = 377;
constexpr std::int16_t kY = 360;
constexpr std::uint16_t kWidth = 77;
constexpr std::uint16_t kHeight = 80;

enum class Mode { Repaint, Copy, Timer, ThreadCopy };

class Floor final : public QWidget {
  public:
    ~Floor() override {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    explicit Floor(Mode mode) : mode_(mode) {
        setWindowFlag(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(1126, 975);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(40);
        connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
        timer_.start();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), frame_ % 2 ? Qt::red : Qt::blue);
    }

  private:
    void Step() {
        ++frame_;
        if (mode_ == Mode::Repaint) {
            update(kX, kY, kWidth, kHeight);
        } else if (mode_ == Mode::Copy) {
            CopyFromServer();
        } else if (mode_ == Mode::ThreadCopy && frame_ == 25) {
            CopyFromServer();
            timer_.stop();
            thread_ = std::thread([this] { CopyOnThread(); });
        }
    }

    void CopyOnThread() {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        const auto window = static_cast<xcb_window_t>(winId());
        timespec due{};
        clock_gettime(CLOCK_MONOTONIC, &due);
        for (int frame = 0; !stop_; ++frame) {
            due.tv_nsec += 40'000'000;
            if (due.tv_nsec >= 1'000'000'000) {
                due.tv_nsec -= 1'000'000'000;
                ++due.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
            xcb_copy_area(c, pictures_[frame % kPictures], window, gc_, 0, 0, kX, kY, kWidth,
                          kHeight);
            xcb_flush(c);
        }
    }

    void CopyFromServer() {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        const auto window = static_cast<xcb_window_t>(winId());
        if (pictures_[0] == 0) {
            gc_ = xcb_generate_id(c);
            const std::uint32_t noExposures = 0;
            xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
            // Each picture is drawn into once, as the game's are: a pixmap never
            // drawn into may be backed by no memory of its own.
            const xcb_rectangle_t whole{0, 0, kWidth, kHeight};
            for (std::uint32_t i = 0; i < kPictures; ++i) {
                pictures_[i] = xcb_generate_id(c);
                xcb_create_pixmap(c, 24, pictures_[i], window, kWidth, kHeight);
                const std::uint32_t colour = 0x102030U * (i + 1);
                xcb_change_gc(c, gc_, XCB_GC_FOREGROUND, &colour);
                xcb_poly_fill_rectangle(c, pictures_[i], gc_, 1, &whole);
            }
        }
        xcb_copy_area(c, pictures_[frame_ % kPictures], window, gc_, 0, 0, kX, kY, kWidth, kHeight);
        xcb_flush(c);
    }

    Mode mode_;
    QTimer timer_;
    int frame_ = 0;
    xcb_gcontext_t gc_ = 0;
    // As many pictures as a bounce has frames.
    static constexpr std::uint32_t kPictures = 19;
    std::array<xcb_pixmap_t, kPictures> pictures_{};
    std::thread thread_;
    std::atomic<bool> stop_ = false;
};

// The background is opaque and every pixel of it written, as the game's is.
QImage KeptParts(QSize size) {
    QImage background(size, QImage::Format_RGB32);
    background.fill(Qt::lightGray);
    QPainter painter(&background);
    for (const bool bold : {false, true}) {
        for (const bool italic : {false, true}) {
            QFont font(QStringLiteral("Liberation Serif"));
            font.setPixelSize(36);
            font.setBold(bold);
            font.setItalic(italic);
            painter.setFont(font);
            painter.drawText(QPoint(300 + (bold ? 300 : 0), 900 + (italic ? 40 : 0)),
                             QStringLiteral("Score: 8"));
        }
    }
    for (const char* library : {"libpulse.so.0", "libpulse-mainloop-glib.so.0"}) {
        if (dlopen(library, RTLD_NOW) == nullptr) {
            std::fprintf(stderr, "perf_floor: %s\n", dlerror());
        }
    }
    return background;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Mode mode = Mode::Repaint;
    bool noBuffer = false;
    bool hexagon = false;
    bool parts = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--copy") == 0) {
            mode = Mode::Copy;
        } else if (std::strcmp(argv[i], "--timer") == 0) {
            mode = Mode::Timer;
        } else if (std::strcmp(argv[i], "--thread-copy") == 0) {
            mode = Mode::ThreadCopy;
        } else if (std::strcmp(argv[i], "--no-buffer") == 0) {
            noBuffer = true;
        } else if (std::strcmp(argv[i], "--hexagon") == 0) {
            hexagon = true;
        } else if (std::strcmp(argv[i], "--parts") == 0) {
            parts = true;
        }
    }
    Floor floor(mode);
    const QImage kept = parts ? KeptParts(floor.size()) : QImage();
    // Centred, as the game's window is: where the window stands on the screen
    // changes what a copy costs the X server.
    floor.move(floor.screen()->availableGeometry().center() - floor.rect().center());
    if (hexagon) {
        const int w = floor.width();
        const int h = floor.height();
        floor.setMask(QRegion(QPolygon(
            {{w / 4, 0}, {w - w / 4, 0}, {w, h / 2}, {w - w / 4, h}, {w / 4, h}, {0, h / 2}})));
    }
    std::printf("box %d %d\n", kX + kWidth / 2, kY + kHeight / 2);
    std::fflush(stdout);
    floor.show();
    if (noBuffer) {
        QTimer::singleShot(1000, &floor, [&floor] { floor.backingStore()->resize(QSize(1, 1)); });
    }
    return QApplication::exec();
}
