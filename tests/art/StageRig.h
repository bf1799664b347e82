#pragma once
// A scene driven the way the player widget drives it (fixed seed, a clock that moves
// 40 ms a frame) and drawn offscreen by the real painter.

#include "screens/Scene.h"
#include "screens/art/StagePainter.h"

#include <QImage>

#include <random>
#include <string>

namespace hexhive::test {

class StageRig {
  public:
    explicit StageRig(unsigned seed = 5);

    Scene& scene() { return scene_; }
    const HexBoard& board() const { return scene_.Board(); }

    void Frames(int count);
    void Click(Point stage);
    void Hover(Point stage) { scene_.MouseMove(stage); }
    // Closes the help window that opens at start.
    void CloseHelp();
    // Selects the ball on cell k and runs frames until its clip shows the frame.
    void SelectAndRunTo(int k, int frame);
    // A cell with a standing ball whose neighbour in the direction is free; -1 if none.
    [[nodiscard]] int BallWithFreeNeighbour(int direction) const;
    // Starts a one-hop move from k in the direction and runs until the carrier has
    // taken the given number of steps of the hop.
    void MoveAndRunToStep(int k, int direction, int step);

    [[nodiscard]] static Point CellOnStage(int k);
    [[nodiscard]] QImage Render(QSize size, double ratio = 1);
    StagePainter& painter() { return painter_; }

  private:
    std::int64_t now_ = 0;
    std::mt19937 random_;
    Scene scene_;
    StagePainter painter_;
};

// Where a stage point lands in an image of the given size.
[[nodiscard]] QPoint ImagePoint(QSize size, Point stage);
// The folder the snapshots are written to.
[[nodiscard]] std::string SnapshotFolder();

} // namespace hexhive::test
