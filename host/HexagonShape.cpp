/*
 * Goes from the screen's height to a width, from the width the window reports back to a height,
 * and from both to the outline and the place. Fractions are cut off at each step except in
 * HexagonHeight, which rounds. Nothing is stored between calls.
 */
#include "host/HexagonShape.h"

#include <algorithm>
#include <cmath>

namespace hexhive {
namespace {

// The reciprocals of 1.05 and 1.3 as doubles, carried at extended precision:
// just below 20/21 and 10/13, which decides the width at some screen heights.
constexpr long double kLargeFactor = 0.95238095238095234066L;
constexpr long double kSmallFactor = 0.76923076923076920451L;
const long double kSqrt3 = std::sqrt(3.0L);

} // namespace

// A height of 1080 gives 1187.69, cut to 1187; the small size starts from that whole number, so
// 913.08 becomes 913.
int HexagonWidth(int screenHeight, bool small) {
    const long double product = 2.0L * screenHeight * kLargeFactor;
    int width = static_cast<int>(product / kSqrt3);
    if (small) {
        width = static_cast<int>(width * kSmallFactor);
    }
    return width;
}

int HexagonWidthOnScreen(int screenWidth, int screenHeight, bool small) {
    // The cap comes before the small factor, so a 1080 by 1920 screen gives 1080 large and 830
    // small. A negative screen width counts as 0.
    const int large = std::min(HexagonWidth(screenHeight, false), std::max(screenWidth, 0));
    return small ? static_cast<int>(large * kSmallFactor) : large;
}

int HexagonHeight(int clientWidth) {
    const int d = clientWidth / 2;
    return static_cast<int>(kSqrt3 * d + 0.5L);
}

std::array<PixelPoint, 6> HexagonVertices(int clientWidth, int clientHeight, PixelPoint offset) {
    const int d = clientWidth / 2;
    const int h = clientHeight;
    const int ox = offset.x;
    const int oy = offset.y;
    return {{{ox + d / 2, oy},
             {ox + 3 * d / 2, oy},
             {ox + 2 * d, oy + h / 2},
             {ox + 3 * d / 2, oy + h},
             {ox + d / 2, oy + h},
             {ox, oy + h / 2}}};
}

PixelPoint CentredOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

} // namespace hexhive
