// Reads the real screen of an X server, for the window tests:
//   hexhive-screen-probe grab FILE.png
//   hexhive-screen-probe count RRGGBB X Y W H   pixels of that colour in the box
//   hexhive-screen-probe row Y X0 X1            the colours along a row, one a line
//   hexhive-screen-probe edges X Y W H          for each row of the box: y, the first and
//       the last x that differ from the box's top-left pixel (the background outside
//       a window), and how red the reddest of the three pixels inward from each of
//       them is (red minus green); just y when no pixel differs
// --image FILE before the mode reads a saved picture instead of the screen.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int Usage() {
    std::fputs("usage: hexhive-screen-probe [--image FILE] grab FILE | count RRGGBB X Y W H |"
               " row Y X0 X1 | edges X Y W H\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QStringList args = QGuiApplication::arguments().mid(1);
    QImage screen;
    if (args.size() >= 2 && args[0] == "--image") {
        screen = QImage(args[1]).convertToFormat(QImage::Format_RGB32);
        args = args.mid(2);
    } else {
        // Device pixels, whatever scale factor the environment asks of Qt.
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
    }
    if (args.isEmpty() || screen.isNull()) {
        return Usage();
    }
    if (args[0] == "grab" && args.size() == 2) {
        return screen.save(args[1]) ? 0 : 1;
    }
    if (args[0] == "count" && args.size() == 6) {
        const QRgb colour = args[1].toUInt(nullptr, 16) | 0xff000000u;
        const QRect box(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
        long count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                count += screen.valid(x, y) && screen.pixel(x, y) == colour ? 1 : 0;
            }
        }
        std::printf("%ld\n", count);
        return 0;
    }
    if (args[0] == "row" && args.size() == 4) {
        const int y = args[1].toInt();
        for (int x = args[2].toInt(); x <= args[3].toInt(); ++x) {
            std::printf("%d %06x\n", x, screen.valid(x, y) ? screen.pixel(x, y) & 0xffffffu : 0u);
        }
        return 0;
    }
    if (args[0] == "edges" && args.size() == 5) {
        const QRect box(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
        const QRgb background = screen.pixel(box.topLeft());
        for (int y = box.top(); y <= box.bottom(); ++y) {
            int first = -1;
            int last = -1;
            for (int x = box.left(); x <= box.right(); ++x) {
                if (screen.valid(x, y) && screen.pixel(x, y) != background) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            if (first < 0) {
                std::printf("%d\n", y);
                continue;
            }
            const auto redness = [&](int from, int step) {
                int most = -255;
                for (int i = 0; i < 3; ++i) {
                    const QRgb p = screen.pixel(std::clamp(from + i * step, first, last), y);
                    most = std::max(most, qRed(p) - qGreen(p));
                }
                return most;
            };
            std::printf("%d %d %d %d %d\n", y, first, last, redness(first, 1), redness(last, -1));
        }
        return 0;
    }
    return Usage();
}
