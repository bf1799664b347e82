// Pixels of the rendered stage where the look is fixed: ball colours, the frame's
// rim, a window's panel, the bounce, and the carrier's mirroring.

#include "PixelProbe.h"
#include "StageRig.h"

#include "screens/art/BallArt.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

const QSize kLarge(1126, 975);

int FreeCell(const HexBoard& board) {
    for (int k = 0; k < NumCells; ++k) {
        if (!board.cell(k).Ball) {
            return k;
        }
    }
    return kNoCell;
}

// The colour a ball shows at its centre: between its light colour and its rim,
// nearer the light, which sits up and to the left of the centre.
struct KindColour {
    int kind;
    QColor atCentre;
};
const KindColour kKindColours[] = {
    {1, QColor(161, 179, 217)}, {2, QColor(161, 0, 0)},     {3, QColor(0, 161, 0)},
    {4, QColor(198, 161, 161)}, {5, QColor(236, 161, 255)}, {6, QColor(255, 198, 161)},
    {7, QColor(198, 217, 255)}, {8, QColor(255, 255, 85)},  {9, QColor(161, 161, 161)},
};
constexpr int kColourTolerance = 40;

class BallColourTest : public ::testing::TestWithParam<KindColour> {};

TEST_P(BallColourTest, DiscShowsItsKindAtTheCentre) {
    QImage image(121, 121, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(60.5, 60.5);
    PaintBall(painter, GetParam().kind);
    painter.end();
    EXPECT_LE(ColourDistance(image.pixelColor(60, 60), GetParam().atCentre), kColourTolerance)
        << image.pixelColor(60, 60).name().toStdString();
    EXPECT_EQ(image.pixelColor(60, 2).alpha(), 0) << "the disc is 115 units across";
    EXPECT_EQ(image.pixelColor(60, 5).alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, BallColourTest, ::testing::ValuesIn(kKindColours),
                         [](const auto& instance) {
                             return "Kind" + std::to_string(instance.param.kind);
                         });

TEST(StagePixelTest, EveryBallShowsItsKindAtItsCellCentre) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(5); // past the fade-in
    const QImage image = rig.Render(kLarge);
    int balls = 0;
    for (int k = 0; k < NumCells; ++k) {
        if (const auto& ball = rig.board().cell(k).Ball) {
            ++balls;
            const QColor want = kKindColours[ball->kind - 1].atCentre;
            const QColor got = StageColour(image, StageRig::CellOnStage(k));
            EXPECT_LE(ColourDistance(got, want), kColourTolerance)
                << "cell " << k << " kind " << ball->kind << " shows " << got.name().toStdString();
        }
    }
    EXPECT_GT(balls, 0);
}

TEST(StagePixelTest, FrameRimIsDarkRedAndCream) {
    StageRig rig;
    const QImage image = rig.Render(kLarge);
    // Down the middle of the top edge, across the inner hexagon's rim.
    bool darkRed = false;
    bool cream = false;
    for (double y = 30; y < 52; y += 0.25) {
        const QColor c = StageColour(image, {345, y});
        darkRed = darkRed || (c.red() > 120 && c.green() < 60 && c.blue() < 60);
        cream = cream || (c.red() > 240 && c.green() > 240 && c.blue() > 190 && c.blue() < 240);
    }
    EXPECT_TRUE(darkRed);
    EXPECT_TRUE(cream);
    // Outside the frame's outer hexagon the stage's grey shows.
    EXPECT_EQ(StageColour(image, {4, 4}), QColor(0xCC, 0xCC, 0xCC));
}

TEST(StagePixelTest, OpenWindowCoversTheBoardWithItsPanel) {
    StageRig rig;
    rig.CloseHelp();
    const Point underPanel = BoardToStage({-200, 150});
    const QColor board = StageColour(rig.Render(kLarge), underPanel);
    rig.scene().ShowScoreTableWnd();
    const QColor panel = StageColour(rig.Render(kLarge), underPanel);
    // Pale-to-strong yellow, well below the cells' own blue channel.
    EXPECT_GT(panel.red(), 225);
    EXPECT_GT(panel.green(), 225);
    EXPECT_LT(panel.blue(), 140);
    EXPECT_GT(ColourDistance(board, panel), 40);
}

class BounceTest : public ::testing::Test {
  protected:
    BounceTest() {
        rig_.CloseHelp();
        rig_.Frames(5);
        ball_ = rig_.BallWithFreeNeighbour(West);
        empty_ = FreeCell(rig_.board());
    }
    Extent At(int frame) {
        rig_.SelectAndRunTo(ball_, frame);
        const Extent extent = BallExtent(rig_.Render(kLarge), ball_, empty_);
        rig_.Click(StageRig::CellOnStage(ball_)); // deselect: the next selection starts afresh
        return extent;
    }
    double Pixels(double boardUnits) const {
        return boardUnits * kBoardScale * StagePainter::StageToTarget(QRect({0, 0}, kLarge)).m11();
    }

    StageRig rig_;
    int ball_ = kNoCell;
    int empty_ = kNoCell;
};

TEST_F(BounceTest, BallDropsLandsAndFlattensOnItsLowestPoint) {
    const Extent rest = BallExtent(rig_.Render(kLarge), ball_, empty_);
    const Extent start = At(6);
    const Extent landed = At(11);
    const Extent flattest = At(15);
    EXPECT_NEAR(rest.Height(), Pixels(46), 2.5);
    // 3.4 ball units a frame for five frames, at 40 %.
    EXPECT_NEAR(landed.top - start.top, Pixels(17 * 0.4), 1.5);
    EXPECT_NEAR(landed.Height(), rest.Height(), 1.5);
    // Flattened to 80 % with its lowest point where it landed.
    EXPECT_NEAR(flattest.Height(), 0.8 * rest.Height(), 2);
    EXPECT_NEAR(flattest.bottom, landed.bottom, 1.5);
    EXPECT_GT(flattest.top - rest.top, Pixels(8));
}

// The carrier a few steps into a one-hop move, cut out beside its hips on the side
// away from the carried ball.
struct CarrierCut {
    QImage image;
    QRect awayFromBall;
};

CarrierCut CutCarrier(int direction) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(5);
    rig.MoveAndRunToStep(rig.BallWithFreeNeighbour(direction), direction, 2);
    const WalkClip& clip = *rig.board().carrier().Tazel;
    CarrierCut cut{rig.Render(kLarge), {}};
    const QPoint hips = ImagePoint(kLarge, BoardToStage({clip.x, clip.y}));
    const int side = static_cast<int>(20 * 1.55);
    const int up = static_cast<int>(32 * 1.55);
    const int down = static_cast<int>(15 * 1.55);
    const bool ballOnRight = clip.scaleX > 0;
    cut.awayFromBall = ballOnRight ? QRect(hips.x() - side, hips.y() - up, side, up + down)
                                   : QRect(hips.x() + 1, hips.y() - up, side, up + down);
    return cut;
}

TEST(CarrierPixelTest, WalkingWestShowsTheEastwardFigureMirrored) {
    const CarrierCut east = CutCarrier(East);
    const CarrierCut west = CutCarrier(West);
    // Each sprite is snapped to whole pixels, so the two may stand a pixel apart.
    const auto best = [&](bool mirror) {
        double least = 1e9;
        for (int shift = -2; shift <= 2; ++shift) {
            least = std::min(least, MeanDifference(east.image, east.awayFromBall, west.image,
                                                   west.awayFromBall.translated(shift, 0), mirror));
        }
        return least;
    };
    const double mirrored = best(true);
    const double unmirrored = best(false);
    EXPECT_LT(mirrored, 6);
    EXPECT_GT(unmirrored, 3 * mirrored + 4);
}

} // namespace
} // namespace hexhive::test
