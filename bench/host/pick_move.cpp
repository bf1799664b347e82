// Picks a player's move from what a game of moving balls into lines shows on the screen, so that
// make perf can play the game and its peers the same way:
//
//   pick_move [--dump FILE] WINDOW-ID SEED < CENTRES
//
// CENTRES: one cell centre a line, "x y" in window coordinates. The middle of
// every cell is read from the X server and described by its mean colour and the
// hues of its coloured pixels. Cells that look alike, directly or through a
// chain of alike cells, form a group; the largest group is the empty cells (a
// board in play is mostly empty, and its balls come in several colours), and a
// ball's colour is its own group. Cells whose centres are one step apart are
// neighbours a ball can move between; lines run through neighbours and, on a
// square grid, diagonals too. Of every ball and free cell it can reach, the
// move that makes the longest line of the ball's colour is taken, ties broken
// by SEED. Prints
//   BALL-X BALL-Y FREE-X FREE-Y BALLS-ON-THE-BOARD
// and exits 1 when no ball can move. --dump writes the window as a PPM image;
// PICK_MOVE_TRACE=1 lists every cell's group on stderr.

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <queue>
#include <random>
#include <vector>

namespace {

constexpr int kColourful = 60; // max - min of a pixel's channels
constexpr int kHues = 12;
// Alike: mean colours within this sum of channel differences, and hue shares
// within this sum of differences (a few pieces differ only by a coloured band).
constexpr int kAlikeMean = 30;
constexpr double kAlikeHues = 0.1;

struct Cell {
    double x = 0;
    double y = 0;
    int r = 0, g = 0, b = 0;          // mean colour of its middle
    std::array<double, kHues> hues{}; // share of its coloured pixels in each hue
    int group = -1;
    bool ball = false;
};

int Hue(int r, int g, int b) {
    const int high = std::max({r, g, b});
    const double span = high - std::min({r, g, b});
    double degrees = high == r   ? 60 * std::fmod((g - b) / span + 6, 6)
                     : high == g ? 60 * ((b - r) / span + 2)
                                 : 60 * ((r - g) / span + 4);
    return static_cast<int>(degrees / (360.0 / kHues)) % kHues;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
};

std::optional<Image> Grab(xcb_connection_t* c, xcb_window_t window) {
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (geometry == nullptr) {
        return std::nullopt;
    }
    Image image{geometry->width, geometry->height, {}};
    std::free(geometry);
    auto* reply = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                    static_cast<std::uint16_t>(image.width),
                                                    static_cast<std::uint16_t>(image.height), ~0u),
                                      nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
    image.pixels.assign(data, data + xcb_get_image_data_length(reply) / 4);
    std::free(reply);
    if (image.pixels.size() != static_cast<std::size_t>(image.width * image.height)) {
        return std::nullopt;
    }
    return image;
}

void Dump(const Image& image, const char* file) {
    FILE* out = std::fopen(file, "wb");
    if (out == nullptr) {
        return;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", image.width, image.height);
    for (const std::uint32_t p : image.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
}

// Reads each cell's middle square, all requests sent before the first reply is
// awaited: a few kilobytes, so the X server's share of a move stays small.
bool Look(xcb_connection_t* c, xcb_window_t window, std::vector<Cell>& cells, int half) {
    const int side = 2 * half + 1;
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const Cell& cell : cells) {
        cookies.push_back(xcb_get_image(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(cell.x - half),
            static_cast<std::int16_t>(cell.y - half), static_cast<std::uint16_t>(side),
            static_cast<std::uint16_t>(side), ~0u));
    }
    bool all = true;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto* reply = xcb_get_image_reply(c, cookies[i], nullptr);
        if (reply == nullptr) {
            all = false;
            continue;
        }
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        const int total = xcb_get_image_data_length(reply) / 4;
        Cell& cell = cells[i];
        int coloured = 0;
        long r = 0, g = 0, b = 0;
        for (int k = 0; k < total; ++k) {
            const int pr = (pixels[k] >> 16) & 0xff, pg = (pixels[k] >> 8) & 0xff,
                      pb = pixels[k] & 0xff;
            r += pr, g += pg, b += pb;
            if (std::max({pr, pg, pb}) - std::min({pr, pg, pb}) > kColourful) {
                ++coloured;
                cell.hues[static_cast<std::size_t>(Hue(pr, pg, pb))] += 1;
            }
        }
        std::free(reply);
        if (total > 0) {
            cell.r = static_cast<int>(r / total);
            cell.g = static_cast<int>(g / total);
            cell.b = static_cast<int>(b / total);
        }
        for (double& share : cell.hues) {
            share /= std::max(coloured, 1);
        }
    }
    return all;
}

bool Alike(const Cell& a, const Cell& b) {
    double hues = 0;
    for (int k = 0; k < kHues; ++k) {
        hues += std::abs(a.hues[static_cast<std::size_t>(k)] - b.hues[static_cast<std::size_t>(k)]);
    }
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < kAlikeMean &&
           hues < kAlikeHues;
}

// Groups alike cells and calls the largest group empty.
int Group(std::vector<Cell>& cells) {
    std::vector<int> sizes;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].group >= 0) {
            continue;
        }
        const int group = static_cast<int>(sizes.size());
        sizes.push_back(0);
        std::vector<std::size_t> open{i};
        cells[i].group = group;
        while (!open.empty()) {
            const std::size_t at = open.back();
            open.pop_back();
            ++sizes.back();
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (cells[k].group < 0 && Alike(cells[at], cells[k])) {
                    cells[k].group = group;
                    open.push_back(k);
                }
            }
        }
    }
    const auto empty = std::max_element(sizes.begin(), sizes.end()) - sizes.begin();
    int balls = 0;
    for (Cell& cell : cells) {
        cell.ball = cell.group != empty;
        balls += cell.ball;
    }
    return balls;
}

double Distance(const Cell& a, const Cell& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The cell nearest to (x, y), if one lies within tolerance.
int CellAt(const std::vector<Cell>& cells, double x, double y, double tolerance) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (std::hypot(cells[i].x - x, cells[i].y - y) < tolerance) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    const char* dump = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--dump") == 0) {
        dump = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: pick_move [--dump FILE] WINDOW-ID SEED < CENTRES\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    std::vector<Cell> cells;
    for (Cell cell; std::scanf("%lf %lf", &cell.x, &cell.y) == 2;) {
        cells.push_back(cell);
    }
    if (cells.size() < 2) {
        std::fprintf(stderr, "pick_move: fewer than two cell centres\n");
        return 2;
    }
    double step = 1e9;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            step = std::min(step, Distance(cells[i], cells[j]));
        }
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        return 2;
    }
    if (dump != nullptr) {
        if (const std::optional<Image> image = Grab(c, window)) {
            Dump(*image, dump);
        }
    }
    const bool read = Look(c, window, cells, static_cast<int>(step / 6));
    xcb_disconnect(c);
    if (!read) {
        std::fprintf(stderr, "pick_move: cannot read window %s\n", argv[1]);
        return 2;
    }
    const int balls = Group(cells);
    if (std::getenv("PICK_MOVE_TRACE") != nullptr) {
        for (const Cell& cell : cells) {
            std::fprintf(stderr, "%4.0f %4.0f group %2d%s rgb %d %d %d\n", cell.x, cell.y,
                         cell.group, cell.ball ? " ball" : "", cell.r, cell.g, cell.b);
        }
    }

    // One step a ball may move; lines also run diagonally on a square grid (a
    // diagonal is under 1.5 steps there, while a hexagon's next ring is 1.73).
    const std::size_t n = cells.size();
    std::vector<std::vector<int>> moves(n);
    std::vector<std::pair<double, double>> lineSteps;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const double d = Distance(cells[i], cells[j]);
            if (i != j && d < 1.2 * step) {
                moves[i].push_back(static_cast<int>(j));
            }
            if (i != j && d < 1.5 * step) {
                const std::pair<double, double> v{cells[j].x - cells[i].x, cells[j].y - cells[i].y};
                const bool known = std::any_of(lineSteps.begin(), lineSteps.end(), [&](auto& s) {
                    return std::hypot(s.first - v.first, s.second - v.second) < step / 5;
                });
                if (!known) {
                    lineSteps.push_back(v);
                }
            }
        }
    }
    // next[i][d]: the cell one line step from cell i in direction d, or -1.
    std::vector<std::vector<int>> next(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (const auto& [dx, dy] : lineSteps) {
            next[i].push_back(CellAt(cells, cells[i].x + dx, cells[i].y + dy, step / 5));
        }
    }
    // opposite[d]: the direction back along d's line.
    std::vector<std::size_t> opposite(lineSteps.size());
    for (std::size_t d = 0; d < lineSteps.size(); ++d) {
        for (std::size_t e = 0; e < lineSteps.size(); ++e) {
            if (std::hypot(lineSteps[e].first + lineSteps[d].first,
                           lineSteps[e].second + lineSteps[d].second) < step / 5) {
                opposite[d] = e;
            }
        }
    }
    // Balls of the moving ball's colour from a cell on in one direction, its old place left out.
    const auto sameAhead = [&](int from, int to, std::size_t d) {
        const Cell& ball = cells[static_cast<std::size_t>(from)];
        int count = 0;
        for (int k = next[static_cast<std::size_t>(to)][d];
             k >= 0 && k != from && cells[static_cast<std::size_t>(k)].ball &&
             cells[static_cast<std::size_t>(k)].group == ball.group;
             k = next[static_cast<std::size_t>(k)][d]) {
            ++count;
        }
        return count;
    };
    const auto lineThrough = [&](int from, int to) {
        int best = 1;
        for (std::size_t d = 0; d < lineSteps.size(); ++d) {
            best = std::max(best, 1 + sameAhead(from, to, d) + sameAhead(from, to, opposite[d]));
        }
        return best;
    };

    int bestRun = 0;
    std::vector<std::pair<int, int>> picks;
    for (std::size_t from = 0; from < n; ++from) {
        if (!cells[from].ball) {
            continue;
        }
        std::vector<bool> seen(n, false);
        std::queue<int> reach;
        reach.push(static_cast<int>(from));
        seen[from] = true;
        while (!reach.empty()) {
            const int at = reach.front();
            reach.pop();
            for (const int k : moves[static_cast<std::size_t>(at)]) {
                const auto uk = static_cast<std::size_t>(k);
                if (seen[uk] || cells[uk].ball) {
                    continue;
                }
                seen[uk] = true;
                reach.push(k);
                const int run = lineThrough(static_cast<int>(from), k);
                if (run > bestRun) {
                    bestRun = run;
                    picks.clear();
                }
                if (run == bestRun) {
                    picks.emplace_back(static_cast<int>(from), k);
                }
            }
        }
    }
    if (picks.empty()) {
        return 1;
    }
    const auto [from, to] =
        picks[std::uniform_int_distribution<std::size_t>(0, picks.size() - 1)(random)];
    std::printf("%.0f %.0f %.0f %.0f %d\n", cells[static_cast<std::size_t>(from)].x,
                cells[static_cast<std::size_t>(from)].y, cells[static_cast<std::size_t>(to)].x,
                cells[static_cast<std::size_t>(to)].y, balls);
    return 0;
}
