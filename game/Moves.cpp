/*
 * Turns presses into a selection or a move, and walks the moving ball to its cell. Press takes the
 * ball and then the destination, and CreateParh labels the cells outward from that destination.
 * Each tick of a move calls gotoNextCell, which follows the falling labels hop by hop and slides
 * the carrier between cells. During the walk the ball belongs to carrier_, not to a cell, and
 * StartK runs ahead to the cell being approached. ArriveAtFinish puts the ball down but leaves
 * Moving set for the next tick to clear.
 */
#include "game/HexBoard.h"

#include <cmath>

namespace hexhive {

PressOutcome HexBoard::Press(Point p) {
    if (vars_.Moving) {
        return PressOutcome::Ignored;
    }
    const int k = CellAtPoint(p);
    if (k == kNoCell || k == vars_.Checked) {
        return PressOutcome::Ignored;
    }
    Cell& c = CellAt(k);
    if (vars_.Checked == kNoCell && !c.isBall) {
        return PressOutcome::Ignored;
    }
    if (services_.IsWindowOpen()) {
        return PressOutcome::Ignored;
    }
    if (c.isBall) {
        // A ball already past its Stand frame cannot be taken; one still fading in can.
        if (!c.Ball || c.Ball->frame > kFrameStand) {
            return PressOutcome::Ignored;
        }
        vars_.StartK = k;
        StandSelectedBall();
        vars_.Checked = k;
        (void)c.Ball->GotoAndPlay(BallLabel::Jump);
        Record(BallSelected{k, c.Ball->color});
        return PressOutcome::Selected;
    }
    vars_.FinishK = k;
    CreateParh();
    // StartK and Checked stay as they were, so another destination can be tried at once.
    if (!vars_.Moving) {
        Record(NoPathTo{k});
        return PressOutcome::NoPath;
    }
    LogEntry(RecordEntry::Move(vars_.Checked, k));
    return PressOutcome::MoveStarted;
}

void HexBoard::CreateParh() {
    for (auto& c : cells_) {
        c.Dist = c.isBall ? -1 : 0;
    }
    // The start holds the ball to be moved and was just marked blocked; the search could not reach
    // it otherwise.
    CellAt(vars_.StartK).Dist = 0;
    CellAt(vars_.FinishK).Dist = 1;
    // Each cell is queued at most once, since it is labelled as it is queued.
    std::array<int, NumCells> queue{};
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = vars_.FinishK;
    // Labels grow by one per hop away from the destination: on a path of three hops the cells get
    // 1, 2 and 3, and the start 4. The search normally ends at the start or when the queue runs
    // dry, not at the bound.
    for (int Depth = 2; Depth < 100; ++Depth) {
        const std::size_t levelEnd = tail;
        while (head < levelEnd) {
            const int front = queue[head++];
            for (const int next : CellAt(front).Near) {
                if (next == kNoCell || CellAt(next).Dist != 0) {
                    continue;
                }
                CellAt(next).Dist = Depth;
                if (next == vars_.StartK) {
                    vars_.Moving = true;
                    carrier_.TazelStep = kTazelStepStarting;
                    return;
                }
                queue[tail++] = next;
            }
        }
        if (head == tail) {
            break;
        }
    }
    vars_.Moving = false;
}

void HexBoard::gotoNextCell(int k) {
    ++carrier_.TazelStep;
    carrier_.TazelStepMax = kTazelStepMax;
    if (carrier_.TazelStep < kTazelStepMax) {
        StepCarrier();
        return;
    }
    if (vars_.StartK == vars_.FinishK) {
        ArriveAtFinish();
        return;
    }
    const PathStep step = NextCellOnPath(k);
    // True only on a move's first tick. This relies on kTazelStepStarting + 1 being above
    // kTazelStepMax: if lower, the branch above would return first; if equal, every hop would lift
    // a ball.
    if (carrier_.TazelStep == kTazelStepStarting + 1) {
        LiftStartBall(step.Imin);
    }
    const int from = vars_.StartK;
    vars_.StartK = step.cell;
    walk_.push_back(step.cell);
    SetUpHop(step.Imin, from, step.cell);
}

HexBoard::PathStep HexBoard::NextCellOnPath(int k) const {
    PathStep step{vars_.FinishK, 0};
    int best = 0;
    const NearList& near = CellAt(k).Near;
    for (int i = 0; i < kDirections; ++i) {
        const int n = At(near, i);
        if (n == kNoCell) {
            continue;
        }
        const int dist = CellAt(n).Dist;
        // Blocked and unreached cells have labels of 0 or less and are passed over; on equal
        // labels the lowest direction wins.
        if (dist > 0 && (best == 0 || dist < best)) {
            best = dist;
            step = {n, i};
        }
    }
    return step;
}

void HexBoard::LiftStartBall(int Imin) {
    Cell& start = CellAt(vars_.StartK);
    // Read before End plays, which may remove the clip; ShowTazel needs the colour for the carried
    // ball.
    vars_.colorMovingBall = start.Ball ? start.Ball->color : 0;
    if (start.Ball) {
        if (start.Ball->GotoAndPlay(BallLabel::End) == ClipStep::Removed) {
            start.Ball.reset();
        }
    }
    if (start.isBall) {
        --vars_.BallsOnBoard; // the carrier holds it until it lands
    }
    start.isBall = false;
    walk_.assign(1, vars_.StartK);
    ShowTazel(Imin);
}

void HexBoard::ArriveAtFinish() {
    RemoveCarrier();
    PlaceBall(vars_.FinishK, vars_.colorMovingBall, true);
    vars_.Checked = kNoCell;
    ++vars_.BallsOnBoard;
    Record(BallLanded{vars_.FinishK, vars_.colorMovingBall});
}

void HexBoard::ShowTazel(int Imin) {
    // Checked has to stay set through the walk, because SetUpHop calls this again when the kind
    // changes.
    if (vars_.Checked == kNoCell) {
        return;
    }
    CarriedBall ball;
    ball.clip = BallClip::Attached(vars_.colorMovingBall);
    ball.clip.GotoAndStop(BallLabel::Stand);
    carrier_.MBall = ball;
    WalkClip walk;
    walk.symbol = WalkSymbolFor(Imin);
    carrier_.Tazel = walk;
    carrier_.TazelKind = TazelKindFor(Imin);
    const bool upward = carrier_.TazelKind == CarrierKind::Upward;
    carrier_.dMBallX = upward ? 15 : 25;
    carrier_.dMBallY = upward ? -15 : -10;
}

void HexBoard::RemoveCarrier() {
    carrier_.Tazel.reset();
    carrier_.MBall.reset();
}

void HexBoard::SetUpHop(int Imin, int from, int to) {
    const Point start = CellPosition(from);
    carrier_.TazelX1 = start.x;
    carrier_.TazelY1 = start.y;
    carrier_.NewTazelKind = TazelKindFor(Imin);
    if (carrier_.NewTazelKind != carrier_.TazelKind) {
        RemoveCarrier();
        ShowTazel(Imin);
    }
    const double sign = IsMirrored(Imin) ? -1.0 : 1.0;
    if (carrier_.Tazel) {
        carrier_.Tazel->scaleX = sign * std::abs(carrier_.Tazel->scaleX);
    }
    // Taking the absolute value keeps repeated hops from flipping the offset back: 25 becomes -25
    // on a mirrored hop, stays -25 on the next and returns to 25 on an unmirrored one.
    carrier_.dMBallX = sign * std::abs(carrier_.dMBallX);
    const Point end = CellPosition(to);
    carrier_.TazelX2 = end.x;
    carrier_.TazelY2 = end.y;
    carrier_.TazelDx = (carrier_.TazelX2 - carrier_.TazelX1) / kTazelStepMax;
    carrier_.TazelDy = (carrier_.TazelY2 - carrier_.TazelY1) / kTazelStepMax;
    carrier_.TazelStep = 0;
    StepCarrier();
}

void HexBoard::StepCarrier() {
    const double x = carrier_.TazelX1 + carrier_.TazelDx * carrier_.TazelStep;
    const double y = carrier_.TazelY1 + carrier_.TazelDy * carrier_.TazelStep;
    if (carrier_.Tazel) {
        carrier_.Tazel->x = x;
        carrier_.Tazel->y = y;
    }
    if (carrier_.MBall) {
        carrier_.MBall->x = x + carrier_.dMBallX;
        carrier_.MBall->y = y + carrier_.dMBallY;
    }
}

} // namespace hexhive
