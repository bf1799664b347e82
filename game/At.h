#pragma once
// The rules count cells, directions and frames in int, as the board's scripts do;
// this indexes a container by such a number without a cast at every use.

#include <cstddef>

namespace hexhive {

template <class Container> [[nodiscard]] constexpr decltype(auto) At(Container&& c, int index) {
    return c[static_cast<std::size_t>(index)];
}

} // namespace hexhive
