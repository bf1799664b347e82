/*
 * Relates cell numbers to places on the hexagonal board. Cells are numbered ring by ring around
 * cell 0 and given axial coordinates, from which the ring, the grid point and the neighbours
 * follow. Hit tests instead use a table of fixed positions, which are not quite evenly spaced. The
 * axial and neighbour tables are built on first use and then shared.
 */
#include "game/BoardGeometry.h"
#include "game/At.h"

#include <cmath>
#include <cstdlib>

namespace hexhive {
namespace {

// Axial coordinates: q counts east steps, r south-east steps.
struct Axial {
    int q = 0;
    int r = 0;
};

// Clockwise from east, with y growing downwards. Opposite directions are three apart; the walk,
// the neighbour table and DirectionStep all rely on this order.
constexpr std::array<Axial, kDirections> kAxialSteps{
    {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}}};
constexpr int kRings = 4;

constexpr std::array<Point, NumCells> kPositions{{
    {-0.95, 3.7},      {63.55, 3.3},       {31.25, 59.1},     {-33.3, 59.15},    {-65.55, 3.65},
    {-33.15, -51.85},  {30.85, -51.95},    {128, 3.4},        {95.6, 58.9},      {63.5, 114.6},
    {-1.05, 114.5},    {-65.75, 114.65},   {-97.7, 58.85},    {-129.5, 3.2},     {-97.15, -52.35},
    {-64.8, -107.8},   {-1.05, -107.7},    {63.25, -107.65},  {95.45, -52.25},   {192.45, 3.6},
    {160.05, 58.65},   {128.05, 114.2},    {95.95, 169.95},   {31.3, 170.2},     {-33.2, 170.15},
    {-97.95, 170.05},  {-130.3, 114.4},    {-162.05, 58.5},   {-193.75, 2.55},   {-161.45, -52.65},
    {-129, -108.4},    {-96.5, -163.75},   {-32.3, -163.5},   {31.5, -163.25},   {95.9, -163.3},
    {127.75, -107.45}, {159.95, -52},      {256.85, 3.05},    {224.55, 58.75},   {192.4, 113.85},
    {160, 169.65},     {127.9, 225.3},     {63.35, 225.55},   {-0.85, 225.75},   {-65.7, 225.7},
    {-130.35, 225.65}, {-162.25, 169.95},  {-194.45, 114.25}, {-226.15, 58.25},  {-258.2, 2.85},
    {-226.15, -52.6},  {-193.95, -108.25}, {-161.4, -163.75}, {-128.7, -219.35}, {-64.85, -219.5},
    {-0.35, -219.4},   {63.65, -218.8},    {128, -218.65},    {160.1, -163.15},  {192.15, -107.55},
    {224.35, -52.25},
}};

// Holds each cell number from 0 to 60 exactly once, in an order of its own.
constexpr std::array<int, NumCells> kPlacement{
    33, 0,  2,  3,  1,  6,  5,  4,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 7,  30,
    31, 32, 34, 35, 36, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 54, 55, 56, 57, 58,
    59, 60, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};

// The numbering walk: ring r, side s, t steps along the side.
std::array<Axial, NumCells> BuildAxial() {
    // Cell 0 keeps the zero coordinates, since the walk starts at ring 1.
    std::array<Axial, NumCells> cells{};
    for (int r = 1; r <= kRings; ++r) {
        for (int s = 0; s < kDirections; ++s) {
            for (int t = 0; t < r; ++t) {
                const Axial out = At(kAxialSteps, s);
                // Each side starts at the corner r steps out and runs two directions further on:
                // from the east corner, south-west steps lead to the south-east corner.
                const Axial side = At(kAxialSteps, (s + 2) % kDirections);
                // Rings start at 1, 7, 19 and 37, with r cells a side. Ring 2, side 1, step 1 is
                // cell 7 + 2 + 1 = 10, at q -1, r 2.
                const int number = 3 * r * (r - 1) + 1 + r * s + t;
                At(cells, number) = {r * out.q + t * side.q, r * out.r + t * side.r};
            }
        }
    }
    return cells;
}

const std::array<Axial, NumCells>& AxialOfCells() {
    static const std::array<Axial, NumCells> cells = BuildAxial();
    return cells;
}

// Steps from the centre: half the sum of the three hex coordinates' sizes, the third being -(q +
// r). For q 1, r 1 that is (1 + 1 + 2) / 2 = 2.
int HexDistance(Axial a) {
    return (std::abs(a.q) + std::abs(a.r) + std::abs(a.q + a.r)) / 2;
}

std::array<NearList, NumCells> BuildNear() {
    const auto& axial = AxialOfCells();
    std::array<NearList, NumCells> near{};
    for (int k = 0; k < NumCells; ++k) {
        for (int d = 0; d < kDirections; ++d) {
            const Axial from = At(axial, k);
            const Axial step = At(kAxialSteps, d);
            const Axial to{from.q + step.q, from.r + step.r};
            int found = kNoCell;
            // A target beyond the outer ring skips the search and stays kNoCell. Cell 37, the east
            // corner, thus has no neighbour to the east, south-east or north-east.
            for (int j = 0; j < NumCells && HexDistance(to) <= kRings; ++j) {
                const Axial c = At(axial, j);
                if (c.q == to.q && c.r == to.r) {
                    found = j;
                    break;
                }
            }
            At(At(near, k), d) = found;
        }
    }
    return near;
}

} // namespace

// A south-east step also moves half a column east, hence the r term in x. The direction must be 0
// to 5, as At does not check it.
Point DirectionStep(int direction) {
    const Axial a = At(kAxialSteps, direction);
    return {a.q * kRowStepX + a.r * (kRowStepX / 2), a.r * kRowStepY};
}

int RingOf(int cell) {
    return HexDistance(At(AxialOfCells(), cell));
}

Point GridPoint(int cell) {
    const Axial a = At(AxialOfCells(), cell);
    return {kGridOrigin.x + a.q * kRowStepX + a.r * (kRowStepX / 2),
            kGridOrigin.y + a.r * kRowStepY};
}

Point CellPosition(int cell) {
    return At(kPositions, cell);
}

const std::array<int, NumCells>& PlacementList() {
    return kPlacement;
}

const std::array<NearList, NumCells>& NearTable() {
    static const std::array<NearList, NumCells> near = BuildNear();
    return near;
}

Point FaceCentre(int cell) {
    const Point c = CellPosition(cell);
    return {c.x, c.y + kFaceDrop};
}

// The band is the middle three quarters of the face's height. Its upper edge counts and its lower
// edge does not: a height of 8 accepts dy from -3 up to, but not including, 3.
bool InHitArea(int cell, Point p) {
    const Point c = FaceCentre(cell);
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    const bool inRect = std::abs(dx) <= kFaceWidth / 2 && std::abs(dy) <= kFaceHeight / 2;
    const double band = 3 * kFaceHeight / 8;
    return inRect && dy >= -band && dy < band;
}

int CellAtPoint(Point p) {
    int best = kNoCell;
    double bestDistance = 0;
    for (int k = 0; k < NumCells; ++k) {
        if (!InHitArea(k, p)) {
            continue;
        }
        const Point c = FaceCentre(k);
        const double distance = std::hypot(p.x - c.x, p.y - c.y);
        // Where hit areas overlap, the nearest face centre wins, and on a tie the lower cell
        // number. A point in no area returns kNoCell.
        if (best == kNoCell || distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace hexhive
