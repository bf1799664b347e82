#include "results/BoardSvg.h"

#include "game/BallClip.h"
#include "game/BoardGeometry.h"

#include <array>
#include <cstdio>

namespace hexhive::results {

namespace {

// The ball colours of the game's art (screens/art/BallArt.cpp): centre, a middle
// stop where there is one, rim; lit from the upper left.
struct BallLook {
    const char* centre;
    const char* middle;
    const char* rim;
};
constexpr std::array<BallLook, 9> kLooks{{
    {"#fff", nullptr, "#039"},
    {"#f00", nullptr, "#000"},
    {"#0f0", nullptr, "#000"},
    {"#fff", nullptr, "#600"},
    {"#fff", nullptr, "#c0f"},
    {"#ffc", nullptr, "#f60"},
    {"#fff", nullptr, "#69f"},
    {"#fff", "#ff0", "#fc0"},
    {"#fff", nullptr, "#000"},
}};
// Where each kind's disc rests below the cell's centre, in ball units.
constexpr std::array<double, 9> kRest{2, 0, 0, -2, -3, -3, 0, 0, -3};

// The colour marks of the game's art (screens/art/BallMarks.cpp), in ball units:
// ring, triangle, square, bow tie, plus, cross, star, a triangle pointing down,
// two bars.
constexpr std::array<const char*, 9> kMarks{
    "M26,0 A26,26 0 1,0 -26,0 A26,26 0 1,0 26,0 Z M13,0 A13,13 0 1,0 -13,0 A13,13 0 1,0 13,0 Z",
    "M0,-26 L26,20.8 L-26,20.8 Z",
    "M-20.8,-20.8 L20.8,-20.8 L20.8,20.8 L-20.8,20.8 Z",
    "M-26,-20.8 L0,0 L26,-20.8 L26,20.8 L0,0 L-26,20.8 Z",
    "M-26,-7.8 L-7.8,-7.8 L-7.8,-26 L7.8,-26 L7.8,-7.8 L26,-7.8 L26,7.8 L7.8,7.8 L7.8,26 "
    "L-7.8,26 L-7.8,7.8 L-26,7.8 Z",
    "M-14.16,-24.45 L0,-10.3 L14.16,-24.45 L24.45,-14.16 L10.3,0 L24.45,14.16 L14.16,24.45 "
    "L0,10.3 L-14.16,24.45 L-24.45,14.16 L-10.3,0 L-24.45,-14.16 Z",
    "M0,-28.6 L6.88,-9.47 L27.2,-8.84 L11.13,3.62 L16.81,23.14 L0,11.7 L-16.81,23.14 "
    "L-11.13,3.62 L-27.2,-8.84 L-6.88,-9.47 Z",
    "M-26,-20.8 L26,-20.8 L0,26 Z",
    "M-26,-19.5 L26,-19.5 L26,-5.2 L-26,-5.2 Z M-26,5.2 L26,5.2 L26,19.5 L-26,19.5 Z",
};

// The cell's face: a hexagon pointing up and down around the face centre, shaded
// from pale yellow to the rim colour, with a dark red edge and a light inner line.
constexpr const char* kCellDefs =
    "<radialGradient id=\"face\" gradientUnits=\"userSpaceOnUse\" cx=\"0\" cy=\"1.1\" r=\"36\">"
    "<stop offset=\"0\" stop-color=\"#ffc\"/><stop offset=\"1\" stop-color=\"#ff9\"/>"
    "</radialGradient>"
    "<g id=\"cell\"><polygon points=\"0,-34.9 31.3,-16.9 31.3,19.1 0,37.1 -31.3,19.1 "
    "-31.3,-16.9\" fill=\"url(#face)\" stroke=\"#900\" stroke-width=\"1.6\"/>"
    "<polygon points=\"0,-32.38 29.11,-15.64 29.11,17.84 0,34.58 -29.11,17.84 -29.11,-15.64\" "
    "fill=\"none\" stroke=\"#ffe\" stroke-width=\"1.2\"/></g>";

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out(text);
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

std::string BallDefs(int kind) {
    const BallLook& look = kLooks.at(static_cast<std::size_t>(kind - 1));
    const std::string id = std::to_string(kind);
    std::string svg = "<radialGradient id=\"shade" + id +
                      "\" gradientUnits=\"userSpaceOnUse\" cx=\"0\" cy=\"0\" r=\"57.5\" "
                      "fx=\"-18\" fy=\"-28\"><stop offset=\"0\" stop-color=\"" +
                      look.centre + "\"/>";
    if (look.middle != nullptr) {
        svg += "<stop offset=\"0.55\" stop-color=\"" + std::string(look.middle) + "\"/>";
    }
    svg += "<stop offset=\"1\" stop-color=\"" + std::string(look.rim) + "\"/></radialGradient>";
    svg += "<g id=\"ball" + id + "\"><circle r=\"57.5\" fill=\"url(#shade" + id + ")\"/>";
    // The mark: black, over a white rim drawn first.
    svg += "<path d=\"" + std::string(kMarks.at(static_cast<std::size_t>(kind - 1))) +
           "\" fill=\"#000\" fill-rule=\"evenodd\" stroke=\"#fff\" stroke-width=\"14\" "
           "stroke-linejoin=\"round\" paint-order=\"stroke\"/></g>";
    return svg;
}

} // namespace

std::string BoardSvg(const BoardColours& colours, int from, int to, std::string_view labelId) {
    std::array<bool, 10> used{};
    for (const int colour : colours) {
        if (colour >= 1 && colour <= 9) {
            used.at(static_cast<std::size_t>(colour)) = true;
        }
    }
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-296 -262 592 530\" "
                      "width=\"592\" height=\"530\" role=\"img\" aria-labelledby=\"" +
                      std::string(labelId) + "\"><defs>" + kCellDefs;
    for (int kind = 1; kind <= 9; ++kind) {
        if (used.at(static_cast<std::size_t>(kind))) {
            svg += BallDefs(kind);
        }
    }
    svg += "</defs><rect x=\"-296\" y=\"-262\" width=\"592\" height=\"530\" rx=\"14\" "
           "fill=\"#ccc\"/>";
    // Cells, then balls, each in the game's drawing order.
    for (const int k : PlacementList()) {
        const Point at = CellPosition(k);
        svg += "<use href=\"#cell\" x=\"" + Number(at.x) + "\" y=\"" + Number(at.y) + "\"/>";
    }
    for (const int k : PlacementList()) {
        const int colour = colours.at(static_cast<std::size_t>(k));
        if (colour < 1 || colour > 9) {
            continue;
        }
        const Point at = CellPosition(k);
        const double dy = kRest.at(static_cast<std::size_t>(colour - 1)) * kBallScale;
        svg += "<use href=\"#ball" + std::to_string(colour) + "\" transform=\"translate(" +
               Number(at.x) + " " + Number(at.y + dy) + ") scale(" + Number(kBallScale) + ")\"/>";
    }
    // The move just made: where the ball left, dashed; where it went, a ring.
    const auto ring = [&](int k, const char* extra) {
        const Point at = FaceCentre(k);
        svg += "<circle cx=\"" + Number(at.x) + "\" cy=\"" + Number(at.y) +
               "\" r=\"28\" fill=\"none\" stroke=\"#009\" stroke-width=\"4\"" + extra + "/>";
    };
    if (from >= 0 && from < NumCells) {
        ring(from, " stroke-dasharray=\"7 5\"");
    }
    if (to >= 0 && to < NumCells) {
        ring(to, "");
    }
    return svg + "</svg>";
}

} // namespace hexhive::results
