#pragma once
// What the scene asks of the program that runs it: the command channel, the
// browser, the clock, the random source, today's date and the clearing sound.

#include <cstdint>
#include <functional>
#include <string_view>

namespace hexhive {

// A local calendar date as the host's clock gives it; month runs from 1 to 12.
struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

struct SceneServices {
    // A command to the host: name and one argument. The host handles it completely
    // before returning and may write back through Scene::SetVariable meanwhile.
    std::function<void(std::string_view name, std::string_view argument)> command;
    // Open an address in the desktop's web browser.
    std::function<void(std::string_view address)> openAddress;
    // Milliseconds since the scene started.
    std::function<std::int64_t()> nowMs;
    // A whole number drawn uniformly from 0 to bound - 1.
    std::function<int(int bound)> randomBelow;
    // The local date at this moment.
    std::function<CalendarDate()> today;
    // Start one copy of the clearing sound (may be empty: no sound).
    std::function<void()> playClearSound;
};

} // namespace hexhive
