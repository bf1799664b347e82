#pragma once
// The server's two clocks, passed in so that a test sets them.

#include <cstdint>
#include <functional>

namespace hexhive::results {

// Milliseconds: Unix time for what is stored, any steady clock for the rest.
using WallClock = std::function<std::int64_t()>;
using SteadyClock = std::function<std::int64_t()>;
[[nodiscard]] std::int64_t SystemNowMs();
[[nodiscard]] std::int64_t SteadyNowMs();

} // namespace hexhive::results
