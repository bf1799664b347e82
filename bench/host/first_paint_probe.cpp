// Start-up as the player sees it: runs a program and watches, from the X server,
// when its first full frame arrives. A paint event inside the program says
// nothing about when the pixels reach the screen, so this probe asks the server
// itself: it reads every change to the screen (the Damage extension on the root
// window, which includes all windows on it) with the server's own timestamps,
// and stamps the start with the server's clock too.
//
//   first_paint_probe [--settle MS] program [args...]
//
// Prints one line:
//   first-full-paint-ms N spread-ms S rects R coverage C
// N: milliseconds from exec to the end of the first burst of drawing that covers
// most of the program's window (a burst ends at a pause of more than 25 ms);
// S: how long that burst took from its first change to its last (0 when the
// frame arrived at once); R: how many rectangles the server reported for it (a
// shaped window's drawing is reported band by band); C: the share of the
// window's bounding box it covered. The program is then ended with SIGTERM.
// FIRST_PAINT_TRACE=1 lists every change on stderr.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kBurstGapMs = 25;
constexpr double kFullCoverage = 0.6; // a hexagon fills 3/4 of its box
constexpr int kCell = 8;              // coverage is counted on an 8 x 8 pixel grid

struct Rect {
    int x, y, w, h;
};

xcb_timestamp_t ServerNow(xcb_connection_t* c, xcb_window_t window) {
    // A property change comes back with the server's time.
    const char value = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1,
                        &value);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time =
            found ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        if (found) {
            return time;
        }
    }
    return 0;
}

// The share of box covered by the union of rects.
double Coverage(const Rect& box, const std::vector<Rect>& rects) {
    const int cols = (box.w + kCell - 1) / kCell;
    const int rows = (box.h + kCell - 1) / kCell;
    if (cols <= 0 || rows <= 0) {
        return 0;
    }
    std::vector<char> hit(static_cast<std::size_t>(cols * rows), 0);
    for (const Rect& r : rects) {
        const int x0 = std::max(r.x, box.x) - box.x;
        const int y0 = std::max(r.y, box.y) - box.y;
        const int x1 = std::min(r.x + r.w, box.x + box.w) - box.x;
        const int y1 = std::min(r.y + r.h, box.y + box.h) - box.y;
        for (int y = y0 / kCell; y * kCell < y1; ++y) {
            for (int x = x0 / kCell; x * kCell < x1; ++x) {
                hit[static_cast<std::size_t>(y * cols + x)] = 1;
            }
        }
    }
    int count = 0;
    for (const char h : hit) {
        count += h;
    }
    return static_cast<double>(count) / (cols * rows);
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    int settleMs = 8000;
    if (argc > 2 && std::strcmp(argv[1], "--settle") == 0) {
        settleMs = std::atoi(argv[2]);
        first = 3;
    }
    const bool trace = std::getenv("FIRST_PAINT_TRACE") != nullptr;
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--settle MS] program [args...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first_paint_probe: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fprintf(stderr, "first_paint_probe: the X server has no Damage extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;

    // A window of our own, never shown, only for reading the server's clock.
    const xcb_window_t clock = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, clock, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    const xcb_damage_damage_t watch = xcb_generate_id(c);
    xcb_damage_create(c, watch, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const xcb_timestamp_t start = ServerNow(c, clock);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        _exit(127);
    }

    Rect window{0, 0, 0, 0};
    std::vector<Rect> burst;
    xcb_timestamp_t burstStart = 0;
    xcb_timestamp_t burstEnd = 0;
    long spread = 0;
    long result = -1;
    std::size_t resultRects = 0;
    double resultCoverage = 0;
    // Ends the burst gathered so far; true when it was the first full frame.
    const auto endBurst = [&] {
        const double covered = Coverage(window, burst);
        if (covered >= kFullCoverage) {
            result = static_cast<long>(burstEnd - start);
            resultRects = burst.size();
            resultCoverage = covered;
            spread = static_cast<long>(burstEnd - burstStart);
        }
        burst.clear();
    };
    const int fd = xcb_get_file_descriptor(c);
    timespec began{};
    clock_gettime(CLOCK_MONOTONIC, &began);
    while (result < 0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - began.tv_sec) * 1000 + (now.tv_nsec - began.tv_nsec) / 1000000 >
            settleMs) {
            break;
        }
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, 10) == 0) {
            // Ask for the server's time; its answer tells whether a burst is over.
            const char value = 0;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, clock, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                                8, 1, &value);
            xcb_flush(c);
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_CONFIGURE_NOTIFY || type == XCB_MAP_NOTIFY) {
                // The newest top-level window mapped or moved: take its box.
                const xcb_window_t id =
                    type == XCB_MAP_NOTIFY
                        ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window
                        : reinterpret_cast<xcb_configure_notify_event_t*>(event)->window;
                if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr)) {
                    if (g->width > 1 && g->height > 1 && id != clock) {
                        window = Rect{g->x, g->y, g->width, g->height};
                    }
                    std::free(g);
                }
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const xcb_timestamp_t time =
                    reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
                if (!burst.empty() && time - burstEnd > kBurstGapMs) {
                    endBurst();
                }
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
                auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (!burst.empty() && notify->timestamp - burstEnd > kBurstGapMs) {
                    endBurst();
                }
                if (trace) {
                    std::fprintf(stderr, "damage %u %d,%d %dx%d\n", notify->timestamp - start,
                                 notify->area.x, notify->area.y, notify->area.width,
                                 notify->area.height);
                }
                if (result < 0) {
                    if (burst.empty()) {
                        burstStart = notify->timestamp;
                    }
                    burst.push_back(Rect{notify->area.x, notify->area.y, notify->area.width,
                                         notify->area.height});
                    burstEnd = notify->timestamp;
                }
            }
            std::free(event);
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    if (result < 0) {
        std::fprintf(stderr, "first_paint_probe: no full frame within %d ms\n", settleMs);
        return 1;
    }
    std::printf("first-full-paint-ms %ld spread-ms %ld rects %zu coverage %.2f\n", result, spread,
                resultRects, resultCoverage);
    return 0;
}
