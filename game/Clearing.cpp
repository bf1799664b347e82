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

constexpr std::array<std::int64_t, 10> kLinePoints{0, 0, 0, 0, 0, 4, 16, 64, 128, 256};

} // namespace

int HexBoard::Step(int k, int direction) const {
    if (k == kNoCell) {
        return kNoCell;
    }
    return cells_[static_cast<std::size_t>(k)].Near[static_cast<std::size_t>(direction)];
}

bool HexBoard::Matches(int k, int color) const {
    if (k == kNoCell) {
        return false;
    }
    const Cell& c = cells_[static_cast<std::size_t>(k)];
    return c.isBall && c.Ball && c.Ball->color == color;
}

int HexBoard::ClearLines(int k) {
    const Cell& given = cells_[static_cast<std::size_t>(k)];
    if (!given.isBall || !given.Ball) {
        return 0;
    }
    const int color = given.Ball->color;
    vars_.DelK[0] = k;
    vars_.totN = 0;
    vars_.Score = 0;
    ClearCircle(k, color);
    for (const Axis& axis : kAxes) {
        ClearLine(k, axis, color);
    }
    for (const FourShape& four : kFours) {
        std::array<int, 3> other{};
        for (std::size_t i = 0; i < 3; ++i) {
            const int first = Step(k, four[i].d1);
            other[i] = four[i].d2 < 0 ? first : Step(first, four[i].d2);
        }
        ClearFour(other[0], other[1], other[2], color);
    }
    if (vars_.totN > 0) {
        DelBalls(0, 1);
        AddToDisplayedScore(vars_.Score);
    }
    return vars_.totN;
}

void HexBoard::ClearCircle(int k, int color) {
    for (int i = 0; i < kDirections; ++i) {
        const int centre = Step(k, (i + 1) % kDirections);
        int count = 1;
        int cur = Step(k, i);
        if (!Matches(cur, color)) {
            continue;
        }
        vars_.DelK[static_cast<std::size_t>(count++)] = cur;
        for (int j = 1; j <= 4; ++j) {
            cur = Step(cur, (i + j) % kDirections);
            if (cur == kNoCell || !cells_[static_cast<std::size_t>(cur)].isBall) {
                break;
            }
            if (Matches(cur, color)) {
                vars_.DelK[static_cast<std::size_t>(count++)] = cur;
            }
        }
        if (count != 6) {
            continue;
        }
        if (centre != kNoCell && cells_[static_cast<std::size_t>(centre)].isBall) {
            vars_.DelK[6] = centre;
            vars_.Score += 32;
            DelBalls(1, 7);
        } else {
            vars_.Score += 8;
            DelBalls(1, 6);
        }
    }
}

void HexBoard::ClearLine(int k, Axis axis, int color) {
    int count = 1;
    for (const int direction : {axis.first, axis.second}) {
        int cur = k;
        for (int step = 0; step < BoardVars::MaxNumLine; ++step) {
            cur = Step(cur, direction);
            if (!Matches(cur, color)) {
                break;
            }
            vars_.DelK[static_cast<std::size_t>(count++)] = cur;
        }
    }
    if (count >= 5 && count <= 9) {
        vars_.Score += kLinePoints[static_cast<std::size_t>(count)];
        DelBalls(1, count);
    }
}

void HexBoard::ClearFour(int cell1, int cell2, int cell3, int color) {
    if (!Matches(cell1, color) || !Matches(cell2, color) || !Matches(cell3, color)) {
        return;
    }
    vars_.DelK[1] = cell1;
    vars_.DelK[2] = cell2;
    vars_.DelK[3] = cell3;
    vars_.Score += 2;
    DelBalls(1, 4);
}

void HexBoard::DelBalls(int i0, int n) {
    for (int i = i0; i < n; ++i) {
        const int k = vars_.DelK[static_cast<std::size_t>(i)];
        Cell& c = cells_[static_cast<std::size_t>(k)];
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
    vars_.totN += n;
    if (root_.opSound == 0) {
        host_.PlayClearSound();
    }
}

} // namespace hexhive
