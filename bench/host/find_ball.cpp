// Finds a ball on the board of a peer game (gtkballs), so that make perf can
// select it and measure the peer with a ball bouncing, as it does the game.
//
//   find_ball WINDOW-ID LEFT TOP CELL COUNT
//
// Reads the window's pixels from the X server and prints the window
// coordinates of the centre of the first cell of the COUNT x COUNT grid (cells
// CELL pixels wide, the first at LEFT, TOP) with a good share of coloured
// pixels, that is an occupied cell. Exits 1 when no cell holds a ball.

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
// The board's empty cells are grey or white; a ball is coloured.
constexpr int kColourful = 60;
} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s WINDOW-ID LEFT TOP CELL COUNT\n", argv[0]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int left = std::atoi(argv[2]);
    const int top = std::atoi(argv[3]);
    const int cell = std::atoi(argv[4]);
    const int count = std::atoi(argv[5]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        return 1;
    }
    for (int row = 0; row < count; ++row) {
        for (int col = 0; col < count; ++col) {
            const int x = left + col * cell;
            const int y = top + row * cell;
            auto* reply = xcb_get_image_reply(
                c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                              static_cast<int16_t>(y), static_cast<uint16_t>(cell),
                              static_cast<uint16_t>(cell), ~0u),
                nullptr);
            if (reply == nullptr) {
                continue;
            }
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
            const int n = xcb_get_image_data_length(reply) / 4;
            int coloured = 0;
            for (int i = 0; i < n; ++i) {
                const int r = (pixels[i] >> 16) & 0xff;
                const int g = (pixels[i] >> 8) & 0xff;
                const int b = pixels[i] & 0xff;
                coloured += std::max({r, g, b}) - std::min({r, g, b}) > kColourful;
            }
            std::free(reply);
            if (coloured > n / 10) {
                std::printf("%d %d\n", x + cell / 2, y + cell / 2);
                xcb_disconnect(c);
                return 0;
            }
        }
    }
    xcb_disconnect(c);
    return 1;
}
