/*
 * Steps a scene by hand for the tests: time moves only when Frames adds to the rig's clock, and
 * clicks go in as stage points. The selecting and moving helpers click first, then run one frame
 * at a time and watch the board until the wanted state shows, or throw at a frame limit. Render
 * adds no time to the clock.
 */
#include "StageRig.h"

#include <QPainter>

#include <stdexcept>

namespace hexhive::test {

using namespace hexhive::art;

namespace {

constexpr int kFrameMs = 40;

// The lambdas hold references, so the clock and the generator must outlive the scene; the rig
// declares both before scene_, which is therefore destroyed first.
SceneServices Services(std::int64_t& now, std::mt19937& random) {
    SceneServices services;
    services.nowMs = [&now] { return now; };
    services.randomBelow = [&random](int bound) {
        // The distribution includes both ends, so a bound of 6 gives 0 to 5; the bound must be at
        // least 1.
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    services.today = [] { return CalendarDate{2001, 12, 5}; };
    return services;
}

} // namespace

StageRig::StageRig(unsigned seed) : random_(seed), scene_(Services(now_, random_)) {
    scene_.Start();
}

void StageRig::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        now_ += kFrameMs;
        scene_.FrameStep();
    }
}

void StageRig::Click(Point stage) {
    scene_.MouseMove(stage);
    scene_.MousePress(stage);
    scene_.MouseRelease(stage);
}

void StageRig::CloseHelp() {
    if (scene_.Windows().IsOpen<HelpWindow>()) {
        scene_.ShowHelpWnd();
    }
}

void StageRig::SelectAndRunTo(int k, int frame) {
    Click(CellOnStage(k));
    // A ball already on the frame needs no step; otherwise the limit is 40 frames, 1600 ms of
    // scene time.
    for (int i = 0; i < 40 && board().cell(k).Ball && board().cell(k).Ball->frame != frame; ++i) {
        Frames(1);
    }
    if (!board().cell(k).Ball || board().cell(k).Ball->frame != frame) {
        throw std::runtime_error("the selected ball never reached the frame");
    }
}

int StageRig::BallWithFreeNeighbour(int direction) const {
    for (int k = 0; k < NumCells; ++k) {
        const Cell& cell = board().cell(k);
        const int next = cell.Near[static_cast<std::size_t>(direction)];
        if (cell.isBall && next != kNoCell && !board().cell(next).isBall &&
            !board().cell(next).Ball) {
            return k;
        }
    }
    return -1;
}

void StageRig::MoveAndRunToStep(int k, int direction, int step) {
    const int next = board().cell(k).Near[static_cast<std::size_t>(direction)];
    Click(CellOnStage(k));
    Click(CellOnStage(next));
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        const CarrierState& carrier = board().carrier();
        if (carrier.Tazel && carrier.TazelStep == step) {
            return;
        }
    }
    throw std::runtime_error("the carrier never reached the step");
}

Point StageRig::CellOnStage(int k) {
    return BoardToStage(CellPosition(k));
}

QImage StageRig::Render(QSize size, double ratio) {
    // At ratio 2 a 700 by 640 size gets 1400 by 1280 pixels, while the painter still works in 700
    // by 640 units.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter qp(&image);
    painter_.Paint(qp, scene_, QRect(QPoint(0, 0), size), ratio);
    return image;
}

QPoint ImagePoint(QSize size, Point stage) {
    return StagePainter::StageToTarget(QRect(QPoint(0, 0), size))
        .map(QPointF(stage.x, stage.y))
        .toPoint();
}

std::string SnapshotFolder() {
    return HEXHIVE_SNAPSHOT_DIR;
}

} // namespace hexhive::test
