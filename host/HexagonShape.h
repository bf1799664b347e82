#pragma once
// The main window's size, place and hexagonal outline, worked out from the
// screen's size alone. Plain arithmetic, so that it can be checked for every
// screen height.

#include <array>

namespace hexhive {

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Width of the client area: the hexagon's height is 20/21 of the screen's.
[[nodiscard]] int HexagonWidth(int screenHeight, bool small);
// The same, narrowed on a screen too narrow for that hexagon (a portrait
// screen) to the largest hexagon that fits its width. Landscape screens get
// exactly HexagonWidth.
[[nodiscard]] int HexagonWidthOnScreen(int screenWidth, int screenHeight, bool small);
// Height for a client width as the window reports it back: sqrt(3) * (width / 2), rounded.
[[nodiscard]] int HexagonHeight(int clientWidth);

// The flat-topped hexagon in window coordinates, left corner last.
[[nodiscard]] std::array<PixelPoint, 6> HexagonVertices(int clientWidth, int clientHeight,
                                                        PixelPoint clientOffset = {});

// Left and top that centre a window of this size; negative when the screen is smaller.
[[nodiscard]] PixelPoint CentredOrigin(int screenWidth, int screenHeight, int windowWidth,
                                       int windowHeight);

} // namespace hexhive
