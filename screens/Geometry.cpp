/*
 * Decides whether a point lies in a polygon and lays out the stage's hexagons and rectangles.
 * FlatHexagon::Contains turns its box into six corners and hands them to PointInPoly, which counts
 * the edges that cross a ray.
 */
#include "screens/Geometry.h"

#include <algorithm>
#include <cstddef>

namespace hexhive {

namespace {

// Whether the edge from vertex i to vertex j crosses the ray from (x, y) towards growing x.
bool EdgeCrossesRay(double x, double y, double xi, double yi, double xj, double yj) {
    if (yi == yj) {
        return false;
    }
    if (y < yi && y < yj) {
        return false;
    }
    if (yi < y && yj < y) {
        return false;
    }
    // The end with the larger y owns a corner level with the point. In a hexagon 4 wide and 4 high
    // around (0, 0), the ray from the centre meets corner (2, 0), shared by two edges: the one
    // from (1, -2) counts, the one to (1, 2) does not, so the count is 1, inside.
    if (y == std::max(yi, yj)) {
        const double upperX = yi > yj ? xi : xj;
        return upperX >= x;
    }
    if (y == std::min(yi, yj)) {
        return false;
    }
    const double t = (y - yi) / (yj - yi);
    return t > 0 && t < 1 && xi + t * (xj - xi) >= x;
}

} // namespace

bool PointInPoly(double x, double y, std::span<const double> polyX, std::span<const double> polyY) {
    // Surplus coordinates in the longer span are ignored. With no corners the loop never runs, so
    // the remainder by n is never taken with n at zero.
    const std::size_t n = std::min(polyX.size(), polyY.size());
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (EdgeCrossesRay(x, y, polyX[i], polyY[i], polyX[j], polyY[j])) {
            ++count;
        }
    }
    return count % 2 == 1;
}

std::array<Point, 6> FlatHexagon::Vertices() const {
    const double hw = width / 2;
    const double qw = width / 4;
    const double hh = height / 2;
    const Point c = centre;
    return {Point{c.x - qw, c.y - hh}, Point{c.x + qw, c.y - hh}, Point{c.x + hw, c.y},
            Point{c.x + qw, c.y + hh}, Point{c.x - qw, c.y + hh}, Point{c.x - hw, c.y}};
}

bool FlatHexagon::Contains(Point p) const {
    std::array<double, 6> xs{};
    std::array<double, 6> ys{};
    const auto vertices = Vertices();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        xs[i] = vertices[i].x;
        ys[i] = vertices[i].y;
    }
    return PointInPoly(p.x, p.y, xs, ys);
}

Rect BoardRectToStage(Point topLeft, Point bottomRight) {
    const Point a = BoardToStage(topLeft);
    const Point b = BoardToStage(bottomRight);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

} // namespace hexhive
