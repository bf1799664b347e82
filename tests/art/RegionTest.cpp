// What the painter reports as changed, and that repainting only that region gives
// the same picture as painting everything.

#include "StageRig.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

const QSize kSize(1126, 975);
const QRect kTarget(QPoint(0, 0), kSize);

QPoint Where(Point stage) {
    return ImagePoint(kSize, stage);
}

// Paints the changed region of the picture the painter drew last, as the widget does.
void Repaint(StageRig& rig, QImage& image) {
    const QRegion changed = rig.painter().ChangedRegion(rig.scene(), kTarget);
    QPainter painter(&image);
    painter.setClipRegion(changed);
    rig.painter().Paint(painter, rig.scene(), kTarget, 1);
}

// Paints only the changed rectangle into a picture of its own and lays it on the
// image, as the player widget does when it bypasses Qt's window buffer.
void RepaintLatest(StageRig& rig, QImage& image) {
    const QRegion changed = rig.painter().ChangedRegion(rig.scene(), kTarget);
    if (changed.isEmpty()) {
        return;
    }
    const QRect box = changed.boundingRect();
    QImage piece(box.size(), QImage::Format_RGB32);
    {
        QPainter painter(&piece);
        painter.translate(-box.topLeft());
        painter.setClipRect(box);
        rig.painter().PaintLatest(painter, kTarget, 1);
    }
    QPainter painter(&image);
    painter.drawImage(box.topLeft(), piece);
}

TEST(ChangedRegionTest, NothingChangedGivesAnEmptyRegion) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(6);
    (void)rig.Render(kSize);
    rig.Frames(3); // balls at rest, no move, no window
    EXPECT_TRUE(rig.painter().ChangedRegion(rig.scene(), kTarget).isEmpty());
}

TEST(ChangedRegionTest, BouncingBallChangesOnlyAroundItsCell) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(6);
    const int k = rig.BallWithFreeNeighbour(West);
    rig.SelectAndRunTo(k, 8);
    (void)rig.Render(kSize);
    rig.Frames(1);
    const QRegion changed = rig.painter().ChangedRegion(rig.scene(), kTarget);
    EXPECT_TRUE(changed.contains(Where(StageRig::CellOnStage(k))));
    EXPECT_FALSE(changed.contains(Where({442, 583}))); // the score display
    EXPECT_LT(changed.boundingRect().width(), 100);
}

TEST(ChangedRegionTest, NewSizeRepaintsEverything) {
    StageRig rig;
    (void)rig.Render(kSize);
    const QRect smaller(0, 0, 866, 750);
    EXPECT_EQ(rig.painter().ChangedRegion(rig.scene(), smaller), QRegion(smaller));
}

TEST(ChangedRegionTest, HoveringAButtonChangesItsBubble) {
    StageRig rig;
    (void)rig.Render(kSize);
    rig.Hover({248.6, 17.35});
    const QRegion changed = rig.painter().ChangedRegion(rig.scene(), kTarget);
    EXPECT_TRUE(changed.contains(Where({240, 55}))); // inside the bubble under Options
}

TEST(ChangedRegionTest, RepaintingTheChangedRegionMatchesAFullPaint) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(6);
    QImage image = rig.Render(kSize);
    const int k = rig.BallWithFreeNeighbour(West);
    rig.Click(StageRig::CellOnStage(k));
    rig.Click(StageRig::CellOnStage(rig.board().cell(k).Near[West]));
    for (int frame = 0; frame < 12; ++frame) {
        rig.Frames(1);
        Repaint(rig, image);
    }
    rig.scene().ShowOptionsWnd();
    Repaint(rig, image);
    StageRig fresh;
    fresh.CloseHelp();
    fresh.Frames(6);
    fresh.Click(StageRig::CellOnStage(k));
    fresh.Click(StageRig::CellOnStage(fresh.board().cell(k).Near[West]));
    fresh.Frames(12);
    fresh.scene().ShowOptionsWnd();
    EXPECT_EQ(image, fresh.Render(kSize));
}

TEST(ChangedRegionTest, PaintingTheLatestFramePieceByPieceMatchesAFullPaint) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(6);
    QImage image = rig.Render(kSize).convertToFormat(QImage::Format_RGB32);
    const int k = rig.BallWithFreeNeighbour(West);
    rig.SelectAndRunTo(k, 8);
    RepaintLatest(rig, image);
    for (int frame = 0; frame < 30; ++frame) { // a whole bounce and more
        rig.Frames(1);
        RepaintLatest(rig, image);
        if (frame == 20) {
            rig.Hover({248.6, 17.35}); // a bubble opens over the top bar
        }
    }
    StageRig fresh;
    fresh.CloseHelp();
    fresh.Frames(6);
    fresh.SelectAndRunTo(k, 8);
    fresh.Frames(21);
    fresh.Hover({248.6, 17.35});
    fresh.Frames(9);
    EXPECT_EQ(image, fresh.Render(kSize).convertToFormat(QImage::Format_RGB32));
}

struct Fit {
    QRect target;
    QTransform expected;
};

class StageToTargetTest : public ::testing::TestWithParam<Fit> {};

TEST_P(StageToTargetTest, KeepsTheAspectAndCentres) {
    EXPECT_EQ(StagePainter::StageToTarget(GetParam().target), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, StageToTargetTest,
    ::testing::Values(Fit{QRect(0, 0, 690, 600), QTransform()},
                      Fit{QRect(0, 0, 1000, 600), QTransform(1, 0, 0, 1, 155, 0)},
                      Fit{QRect(10, 20, 345, 500), QTransform(0.5, 0, 0, 0.5, 10, 120)},
                      Fit{QRect(0, 0, 1126, 975), QTransform(1.625, 0, 0, 1.625, 2.375, 0)}));

} // namespace
} // namespace hexhive::test
