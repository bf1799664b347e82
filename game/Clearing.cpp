#include "game/HexBoard.h"

namespace hexhive {
namespace {

// The three other cells of each four-ball shape through k, in test order:
// a cell is reached by one step (d1) and, where given, a second step (d2).
struct FourCell {
    int d1;
    int d2; // -1: no second step
};
using FourShape = std::array<FourCell, 3>;

constexpr std::array<FourShape, 20> kFours{{
    {{{0, -1}, {2, -1}, {4, -1}}}, // star centred on k
    {{{1, -1}, {1, 0}, {1, 2}}},   // star centred on N1
    {{{3, -1}, {3, 2}, {3, 4}}},   // star centred on N3
    {{{5, -1}, {5, 0}, {5, 4}}},   // star centred on N5
    {{{1, -1}, {3, -1}, {5, -1}}}, // star centred on k
    {{{0, -1}, {0, 1}, {0, 5}}},   // star centred on N0
    {{{2, -1}, {2, 1}, {2, 3}}},   // star centred on N2
    {{{4, -1}, {4, 3}, {4, 5}}},   // star centred on N4
    {{{2, -1}, {3, -1}, {4, -1}}}, // diamonds from here on
    {{{0, -1}, {1, -1}, {5, -1}}}, {{{1, -1}, {2, -1}, {1, 2}}},  {{{4, -1}, {5, -1}, {4, 5}}},
    {{{0, -1}, {1, -1}, {2, -1}}}, {{{3, -1}, {4, -1}, {5, -1}}}, {{{2, -1}, {3, -1}, {2, 3}}},
    {{{0, -1}, {5, -1}, {0, 5}}},  {{{1, -1}, {2, -1}, {3, -1}}}, {{{4, -1}, {5, -1}, {0, -1}}},
    {{{3, -1}, {4, -1}, {3, 4}}},  {{{0, -1}, {1, -1}, {0, 1}}},
}};

// The first eight of the fours are stars, the rest diamonds.
constexpr std::size_t kStarCount = 8;

constexpr std::array<std::int64_t, 10> kLinePoints{0, 0, 0, 0, 0, 4, 16, 64, 128, 256};

// A shape's cells as told afterwards: its own, and the given ball that completed it.
std::vector<int> WithGiven(std::vector<int> cells, int k) {
    cells.push_back(k);
    return cells;
}

} // namespace

int HexBoard::Step(int k, int direction) const {
    if (k == kNoCell) {
        return kNoCell;
    }
    return At(CellAt(k).Near, direction);
}

bool HexBoard::Matches(int k, int color) const {
    if (k == kNoCell) {
        return false;
    }
    const Cell& c = CellAt(k);
    return c.isBall && c.Ball && c.Ball->color == color;
}

std::vector<int> HexBoard::ClearLines(int k) {
    const Cell& given = CellAt(k);
    if (!given.isBall || !given.Ball) {
        return {};
    }
    const int color = given.Ball->color;
    vars_.totN = 0;
    vars_.Score = 0;
    shapes_.clear();
    std::vector<int> cleared;
    const auto keep = [&cleared](const std::vector<int>& shape) {
        cleared.insert(cleared.end(), shape.begin(), shape.end());
    };
    keep(ClearCircle(k, color));
    for (const Axis& axis : kAxes) {
        keep(ClearLine(k, axis, color));
    }
    for (std::size_t shape = 0; shape < kFours.size(); ++shape) {
        const FourShape& four = kFours.at(shape);
        std::array<int, 3> other{};
        for (std::size_t i = 0; i < 3; ++i) {
            const int first = Step(k, four[i].d1);
            other[i] = four[i].d2 < 0 ? first : Step(first, four[i].d2);
        }
        const std::vector<int> DelK = ClearFour(other[0], other[1], other[2], color);
        if (!DelK.empty()) {
            shapes_.push_back({shape < kStarCount ? ShapeKind::Star : ShapeKind::Diamond, 3, 2,
                               WithGiven(DelK, k)});
        }
        keep(DelK);
    }
    if (!cleared.empty()) {
        // The given ball goes last, once, whatever number of shapes it completed.
        cleared.push_back(k);
        DelBalls(std::span(&cleared.back(), 1));
        AddToDisplayedScore(vars_.Score);
        Record(ShapesCleared{std::exchange(shapes_, {}), static_cast<int>(cleared.size()),
                             vars_.Score, ScoreValue(root_.stScore), k});
    }
    return cleared;
}

std::vector<int> HexBoard::ClearCircle(int k, int color) {
    std::vector<int> cleared;
    for (int i = 0; i < kDirections; ++i) {
        const int centre = Step(k, (i + 1) % kDirections);
        int cur = Step(k, i);
        if (!Matches(cur, color)) {
            continue;
        }
        // The ring around the centre, starting next to k and going round it.
        std::vector<int> DelK{cur};
        for (int j = 1; j <= 4; ++j) {
            cur = Step(cur, (i + j) % kDirections);
            if (cur == kNoCell || !CellAt(cur).isBall) {
                break;
            }
            if (Matches(cur, color)) {
                DelK.push_back(cur);
            }
        }
        if (DelK.size() != 5) {
            continue;
        }
        const bool filled = centre != kNoCell && CellAt(centre).isBall;
        if (filled) {
            DelK.push_back(centre);
        }
        const std::int64_t points = filled ? 32 : 8;
        vars_.Score += points;
        shapes_.push_back(
            {ShapeKind::Ring, static_cast<int>(DelK.size()), points, WithGiven(DelK, k), centre});
        DelBalls(DelK);
        cleared.insert(cleared.end(), DelK.begin(), DelK.end());
    }
    return cleared;
}

std::vector<int> HexBoard::ClearLine(int k, Axis axis, int color) {
    std::vector<int> DelK; // the line's cells besides k
    for (const int direction : {axis.first, axis.second}) {
        int cur = k;
        for (int step = 0; step < BoardVars::MaxNumLine; ++step) {
            cur = Step(cur, direction);
            if (!Matches(cur, color)) {
                break;
            }
            DelK.push_back(cur);
        }
    }
    const int length = static_cast<int>(DelK.size()) + 1;
    if (length < 5 || length > 9) {
        return {};
    }
    vars_.Score += At(kLinePoints, length);
    shapes_.push_back({ShapeKind::Line, length - 1, At(kLinePoints, length), WithGiven(DelK, k)});
    DelBalls(DelK);
    return DelK;
}

std::vector<int> HexBoard::ClearFour(int cell1, int cell2, int cell3, int color) {
    if (!Matches(cell1, color) || !Matches(cell2, color) || !Matches(cell3, color)) {
        return {};
    }
    std::vector<int> DelK{cell1, cell2, cell3};
    vars_.Score += 2;
    DelBalls(DelK);
    return DelK;
}

void HexBoard::DelBalls(std::span<const int> DelK) {
    for (const int k : DelK) {
        Cell& c = CellAt(k);
        c.isBall = false;
        if (c.Ball) {
            c.Ball->color = 0;
            (void)c.Ball->GotoAndPlay(BallLabel::Die);
        }
        if (vars_.Checked == k) {
            vars_.Checked = kNoCell;
        }
        --vars_.BallsOnBoard;
    }
    vars_.totN += static_cast<int>(DelK.size());
    if (root_.opSound == 0) {
        services_.PlayClearSound();
    }
}

} // namespace hexhive
