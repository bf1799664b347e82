// How often a window's pixels change, as the X server sees it: the frames a
// second of an animation, whichever way the program draws them. What a bounce
// costs depends on how many frames it shows, and programs differ there.
//
//   frame_rate WINDOW SECONDS
//
// Watches the window (and the windows inside it) through the Damage extension
// for SECONDS and prints one line:
//   frames-a-second F pixels-a-frame P
// F: bursts of drawing a second, a burst ending at a pause of more than 10 ms
// (a frame's requests arrive together, frames 40 ms or more apart); P: the
// median of the area the server reported changed in a burst, in pixels.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <vector>

namespace {

constexpr std::uint32_t kBurstGapMs = 10;

double SecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW SECONDS\n", argv[0]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    if (window == 0 || seconds <= 0) {
        std::fprintf(stderr, "frame_rate: a window id and a number of seconds, please\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "frame_rate: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fprintf(stderr, "frame_rate: the X server has no Damage extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_damage_damage_t watch = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_damage_create_checked(c, watch, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES));
    if (error != nullptr) {
        std::fprintf(stderr, "frame_rate: no window %s\n", argv[1]);
        std::free(error);
        return 1;
    }

    std::vector<std::int64_t> areas; // of the bursts, the last one still open
    xcb_timestamp_t lastChange = 0;
    const int fd = xcb_get_file_descriptor(c);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (SecondsSince(start) < seconds && !xcb_connection_has_error(c)) {
        pollfd in{fd, POLLIN, 0};
        poll(&in, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (areas.empty() || notify->timestamp - lastChange > kBurstGapMs) {
                    areas.push_back(0);
                }
                areas.back() += std::int64_t{notify->area.width} * notify->area.height;
                lastChange = notify->timestamp;
            }
            std::free(event);
        }
    }
    xcb_disconnect(c);
    std::int64_t median = 0;
    if (!areas.empty()) {
        std::nth_element(areas.begin(), areas.begin() + std::ptrdiff_t(areas.size() / 2),
                         areas.end());
        median = areas[areas.size() / 2];
    }
    std::printf("frames-a-second %.1f pixels-a-frame %lld\n", double(areas.size()) / seconds,
                static_cast<long long>(median));
    return 0;
}
