// What the painter reports as changed, and that repainting only that region gives
// the same picture as painting everything.

#include "StageRig.h"
#include "screens/art/windows/HelpArt.h"
#include "screens/windows/HelpWindow.h"

#include <QPainter>

#include <cmath>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

// Checks incremental repainting against full painting. A rig is driven by clicks, hovers and
// counted frames; its painter tells what changed since the picture it last showed, and many of the
// tests lay just those pixels on a kept image that must end up equal to a full render.
// ChangedRegion looks at the whole scene, while ChangedBall, ChangedFace and ChangedCarrier look
// at one moving thing and must give the same answer. Order matters: first the look at the changes,
// then the painting or TakeLatestAsShown that moves the shown picture on. Replaying steps on a
// second rig relies on both starting from the same board.
const QSize kSize(1126, 975);
// The target starts at the origin, so its coordinates are also pixels of the rendered images. At
// this size one stage unit is 1.625 pixels, with 2.375 pixels left over at each side.
const QRect kTarget(QPoint(0, 0), kSize);

QPoint Where(Point stage) {
    return ImagePoint(kSize, stage);
}

// Paints the changed region of the picture the painter drew last, as the widget does.
void Repaint(StageRig& rig, QImage& image) {
    // The region has to be taken before Paint, because it is measured against the picture drawn
    // last.
    const QRegion changed = rig.painter().ChangedRegion(rig.scene(), kTarget);
    QPainter painter(&image);
    painter.setClipRegion(changed);
    rig.painter().Paint(painter, rig.scene(), kTarget, 1);
}

// Paints the box of the latest frame into a picture of its own and lays it on
// the image, as the player widget does when it bypasses Qt's window buffer.
void LayLatest(StagePainter& stage, const QRect& box, QImage& image) {
    // The piece starts with undefined pixels, so PaintLatest has to cover the whole box; a gap
    // would show up in the later image comparison.
    QImage piece(box.size(), QImage::Format_RGB32);
    {
        // The inner scope ends this painter before the piece is read by the one below.
        QPainter painter(&piece);
        // Moves the box's corner to the piece's origin. The clip is set after the move, so it is
        // still given in target coordinates.
        painter.translate(-box.topLeft());
        painter.setClipRect(box);
        stage.PaintLatest(painter, kTarget, 1);
    }
    QPainter painter(&image);
    painter.drawImage(box.topLeft(), piece);
}

// Paints only the changed rectangle, laid on the image.
void RepaintLatest(StageRig& rig, QImage& image) {
    const QRegion changed = rig.painter().ChangedRegion(rig.scene(), kTarget);
    // An empty region has an empty bounding box, and a painter cannot begin on an image of no
    // size.
    if (!changed.isEmpty()) {
        LayLatest(rig.painter(), changed.boundingRect(), image);
    }
}

TEST(ChangedRegionTest, NothingChangedGivesAnEmptyRegion) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(6);
    (void)rig.Render(kSize);
    // The render above is what these frames are compared with; without it the painter would have
    // no shown picture to find unchanged.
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
    // Under 100 of the picture's 1126 pixels: the bounce must not drag in the rest of the board.
    EXPECT_LT(changed.boundingRect().width(), 100);
}

TEST(ChangedRegionTest, NewSizeRepaintsEverything) {
    StageRig rig;
    (void)rig.Render(kSize);
    // The last picture was drawn for 1126 by 975, so none of it can be kept at another scale and
    // the whole new target must come back.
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
    // A free western neighbour is what makes the second click below a legal move.
    const int k = rig.BallWithFreeNeighbour(West);
    rig.Click(StageRig::CellOnStage(k));
    rig.Click(StageRig::CellOnStage(rig.board().cell(k).Near[West]));
    for (int frame = 0; frame < 12; ++frame) {
        rig.Frames(1);
        Repaint(rig, image);
    }
    // The window opens with no frame run after it, so the region has to pick up a change made
    // directly on the scene as well as those made by time.
    rig.scene().ShowOptionsWnd();
    Repaint(rig, image);
    // The second rig repeats the same steps without painting in between: 12 frames in one go
    // against 12 painted singly. Its one full render then shows what the patched image should
    // hold. Cell k is reused, not searched for again.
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
    // The pieces laid on later are RGB32, and two QImages of different formats do not compare
    // equal, so both sides are brought to this one.
    QImage image = rig.Render(kSize).convertToFormat(QImage::Format_RGB32);
    const int k = rig.BallWithFreeNeighbour(West);
    rig.SelectAndRunTo(k, 8);
    RepaintLatest(rig, image);
    for (int frame = 0; frame < 30; ++frame) { // a whole bounce and more
        rig.Frames(1);
        RepaintLatest(rig, image);
        // The hover comes after this frame's repaint, so the bubble is first drawn in the next
        // round. By then 21 frames have run (0 to 20) and 9 remain, which is why the fresh rig
        // below splits its 30 frames into 21 and 9.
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

// While one ball bounces and nothing else moves, the painter looks at that ball
// alone; a second painter walking the whole scene must find the same changes,
// and the pieces drawn either way must add up to a full paint.
// A clock may sleep through the frames the help face holds; they must change
// nothing on screen, and the frame after them must.
TEST(ChangedRegionTest, TheFramesTheHelpFaceHoldsChangeNothing) {
    // The help window is left open here, since its face is what is being watched.
    StageRig rig;
    // The limit of 100 keeps a face that is never alone from hanging the test; the assertion below
    // then reports it.
    for (int frame = 0; frame < 100 && !rig.scene().FaceAlone(); ++frame) {
        rig.Frames(1); // the first balls land
    }
    int moves = 0;
    // Each round uses up the held frames plus the one that ends the hold. With 3 held, 4 frames
    // run: the body adds 3 to the counter and the loop adds 1. The render at the top of a round
    // makes the current face the picture to compare with.
    for (int frame = 0; frame < 2 * HelpWindow::kFaceFrames; ++frame) {
        (void)rig.Render(kSize);
        const std::optional<int> face = rig.scene().FaceAlone();
        ASSERT_TRUE(face) << "the help window is open over a board at rest";
        const int held = HeldFaceFrames(*face);
        for (int k = 0; k < held; ++k) {
            rig.Frames(1);
            ASSERT_TRUE(rig.painter().ChangedRegion(rig.scene(), kTarget).isEmpty())
                << "face frame " << *face << " held " << held << ", frame " << k + 1 << " moved";
        }
        rig.Frames(1);
        // A hold of kFaceFrames - 1 or more is not asked for a change afterwards and counts no
        // move. The check on moves at the end keeps the test from passing on such holds alone.
        if (held < HelpWindow::kFaceFrames - 1) {
            EXPECT_FALSE(rig.painter().ChangedRegion(rig.scene(), kTarget).isEmpty())
                << "after face frame " << *face << " held " << held;
            ++moves;
        }
        frame += held;
    }
    EXPECT_GT(moves, 0) << "the face never glanced";
    rig.CloseHelp();
    // Closing the window must end the state at once, with no frame run in between.
    EXPECT_FALSE(rig.scene().FaceAlone());
}

TEST(LoneBounceTest, LookingAtTheLoneBallAloneFindsWhatTheWholeSceneShows) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(6);
    EXPECT_FALSE(rig.scene().LoneBounce()) << "nothing plays at rest";
    QImage image = rig.Render(kSize).convertToFormat(QImage::Format_RGB32);
    // This painter draws nothing. ChangedRegion makes it gather the scene, and TakeLatestAsShown
    // then counts that as shown, which puts it level with the rig's painter after its render.
    StagePainter whole;
    (void)whole.ChangedRegion(rig.scene(), kTarget);
    whole.TakeLatestAsShown(kTarget);
    const int k = rig.BallWithFreeNeighbour(West);
    rig.Click(StageRig::CellOnStage(k));
    // The click is shown by both painters before the loop, so the first frame's changes are those
    // of the bounce and not of the selection.
    RepaintLatest(rig, image);
    (void)whole.ChangedRegion(rig.scene(), kTarget);
    whole.TakeLatestAsShown(kTarget);
    int lone = 0;
    for (int frame = 0; frame < 45; ++frame) { // two bounces and more
        // Asked before the frame runs, because the answer covers the step about to be taken.
        const std::optional<int> ball = rig.scene().LoneBounce();
        rig.Frames(1);
        // When the ball is not alone both painters look at the whole scene. Skipping either would
        // leave the two with different shown pictures, and the later comparisons would fail for
        // that reason.
        if (!ball) {
            RepaintLatest(rig, image);
            (void)whole.ChangedRegion(rig.scene(), kTarget);
            whole.TakeLatestAsShown(kTarget);
            continue;
        }
        ++lone;
        EXPECT_EQ(*ball, k);
        const QRegion changed = rig.painter().ChangedBall(rig.scene(), *ball, kTarget);
        EXPECT_EQ(changed, whole.ChangedRegion(rig.scene(), kTarget)) << "frame " << frame;
        if (!changed.isEmpty()) {
            const QRect box = changed.boundingRect();
            // Looks are compared while both painters still hold this frame as their latest, before
            // the piece is painted and the second painter moves on. Equal regions alone would not
            // prove that the same things are drawn inside them.
            EXPECT_EQ(rig.painter().LatestLook(box, kTarget), whole.LatestLook(box, kTarget));
            QImage piece(box.size(), QImage::Format_RGB32);
            {
                QPainter painter(&piece);
                painter.translate(-box.topLeft());
                painter.setClipRect(box);
                rig.painter().PaintLatest(painter, kTarget, 1);
            }
            QPainter(&image).drawImage(box.topLeft(), piece);
        }
        whole.TakeLatestAsShown(kTarget);
    }
    // At most 4 of the 45 frames may take the whole-scene path, or the shortcut has hardly been
    // tested.
    EXPECT_GT(lone, 40);
    EXPECT_EQ(image, rig.Render(kSize).convertToFormat(QImage::Format_RGB32));
}

// The same for the help window's face, over two of its loops.
TEST(LoneFaceTest, LookingAtTheFaceAloneFindsWhatTheWholeSceneShows) {
    StageRig rig;
    for (int frame = 0; frame < 100 && !rig.scene().FaceAlone(); ++frame) {
        rig.Frames(1); // the first balls land
    }
    QImage image = rig.Render(kSize).convertToFormat(QImage::Format_RGB32);
    StagePainter whole;
    (void)whole.ChangedRegion(rig.scene(), kTarget);
    whole.TakeLatestAsShown(kTarget);
    int moved = 0;
    for (int frame = 0; frame < 2 * HelpWindow::kFaceFrames; ++frame) {
        // There is no whole-scene fallback here as there is for the ball: from this point each
        // frame must be the face's alone.
        ASSERT_TRUE(rig.scene().FaceAlone()) << "the help window is open over a board at rest";
        rig.Frames(1);
        const QRegion changed = rig.painter().ChangedFace(rig.scene(), kTarget);
        EXPECT_EQ(changed, whole.ChangedRegion(rig.scene(), kTarget)) << "frame " << frame;
        if (!changed.isEmpty()) {
            ++moved;
            const QRect box = changed.boundingRect();
            EXPECT_EQ(rig.painter().LatestLook(box, kTarget), whole.LatestLook(box, kTarget));
            LayLatest(rig.painter(), box, image);
        }
        whole.TakeLatestAsShown(kTarget);
    }
    // At least five frames must show a change, so an unmoving face cannot pass by comparing empty
    // regions.
    EXPECT_GT(moved, 4) << "the face glances and comes back, twice";
    EXPECT_EQ(image, rig.Render(kSize).convertToFormat(QImage::Format_RGB32));
}

// The free cell farthest from cell k, for a long walk.
int FarthestFreeCell(const HexBoard& board, int k) {
    const Point from = CellPosition(k);
    // Returned as it is when the board has no free cell, so the result is a valid index only if
    // one exists.
    int farthest = -1;
    double longest = -1;
    for (int cell = 0; cell < NumCells; ++cell) {
        const Point to = CellPosition(cell);
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        // Strictly longer, so among equally far cells the lowest index wins and the choice is
        // repeatable.
        if (!board.cell(cell).isBall && length > longest) {
            farthest = cell;
            longest = length;
        }
    }
    return farthest;
}

bool AnyBallPlays(const HexBoard& board) {
    for (int k = 0; k < NumCells; ++k) {
        // A cell may hold no Ball, so that is tested before its playing flag is read.
        if (board.cell(k).Ball && board.cell(k).Ball->playing) {
            return true;
        }
    }
    return false;
}

// The same for the carrier's walk, over two long moves, the second begun while
// the first one's new balls still appear: the frames in which the carrier walks
// alone look at it and its ball only.
TEST(LoneCarrierTest, LookingAtTheCarrierAloneFindsWhatTheWholeSceneShows) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(6);
    QImage image = rig.Render(kSize).convertToFormat(QImage::Format_RGB32);
    StagePainter whole;
    (void)whole.ChangedRegion(rig.scene(), kTarget);
    whole.TakeLatestAsShown(kTarget);
    // Brings both painters up to date by the long way. It is used after clicks and for frames in
    // which more than the carrier may have changed.
    const auto showWhole = [&] {
        RepaintLatest(rig, image);
        (void)whole.ChangedRegion(rig.scene(), kTarget);
        whole.TakeLatestAsShown(kTarget);
    };
    int alone = 0;
    int besidePlayingBalls = 0;
    const auto frame = [&] {
        // The carrier must be alone both before and after the step. In the frame that starts or
        // ends a walk something else may change too, and that frame goes to showWhole.
        const bool walking = rig.scene().CarrierAlone();
        rig.Frames(1);
        // Counted before the early return, so frames shown by the long way count as well. It
        // proves that a carrier and playing balls were on the board together.
        besidePlayingBalls += rig.board().carrier().Tazel && AnyBallPlays(rig.board()) ? 1 : 0;
        if (!walking || !rig.scene().CarrierAlone()) {
            showWhole();
            return;
        }
        ++alone;
        const QRegion changed = rig.painter().ChangedCarrier(rig.scene(), kTarget);
        EXPECT_EQ(changed, whole.ChangedRegion(rig.scene(), kTarget)) << "frame " << alone;
        if (!changed.isEmpty()) {
            const QRect box = changed.boundingRect();
            EXPECT_EQ(rig.painter().LatestLook(box, kTarget), whole.LatestLook(box, kTarget));
            LayLatest(rig.painter(), box, image);
        }
        whole.TakeLatestAsShown(kTarget);
    };
    for (int move = 0; move < 2; ++move) {
        // Searched anew for each move, because the first one has changed which cells hold balls.
        const int k = rig.BallWithFreeNeighbour(West);
        const int finish = FarthestFreeCell(rig.board(), k);
        rig.Click(StageRig::CellOnStage(k));
        showWhole();
        frame();
        rig.Click(StageRig::CellOnStage(finish));
        showWhole();
        frame();
        // Leaves as soon as both flags are clear, without waiting for the new balls to finish
        // playing. The second move therefore begins while they still appear.
        while (rig.board().vars().Moving || rig.board().vars().AddNew) {
            frame();
        }
        EXPECT_TRUE(rig.board().cell(finish).isBall) << "move " << move << " did not land";
    }
    // Lets what the second move started play on, with both painters following, before the final
    // comparison.
    for (int n = 0; n < 50; ++n) {
        frame();
    }
    EXPECT_GT(alone, 40) << "a walk across the board is mostly the carrier alone";
    EXPECT_GT(besidePlayingBalls, 0) << "the second walk began after the new balls stood";
    EXPECT_EQ(image, rig.Render(kSize).convertToFormat(QImage::Format_RGB32));
}

TEST(LoneBounceTest, OnlyABounceWithNothingElseMovingIsLone) {
    StageRig rig;
    EXPECT_FALSE(rig.scene().LoneBounce()) << "the help window is open";
    rig.CloseHelp();
    rig.Frames(6);
    const int k = rig.BallWithFreeNeighbour(West);
    rig.SelectAndRunTo(k, 8);
    EXPECT_EQ(rig.scene().LoneBounce(), k);
    rig.Click(StageRig::CellOnStage(rig.board().cell(k).Near[West]));
    rig.Frames(2);
    EXPECT_FALSE(rig.scene().LoneBounce()) << "the carrier walks";

    // A second rig, so that the open window is the one difference from the lone bounce found
    // above; k is valid here because both boards start alike.
    StageRig windowed;
    windowed.CloseHelp();
    windowed.Frames(6);
    windowed.SelectAndRunTo(k, 8);
    windowed.scene().ShowOptionsWnd();
    EXPECT_FALSE(windowed.scene().LoneBounce()) << "a window is open";
}

// A picture made for a look may stand in for any later frame with that look:
// equal looks must mean equal pixels, and a bounce's looks come round again.
TEST(LoneBounceTest, EqualLooksShowEqualPixelsAndABounceRepeatsItsLooks) {
    StageRig rig;
    rig.CloseHelp();
    rig.Frames(6);
    (void)rig.Render(kSize);
    const int k = rig.BallWithFreeNeighbour(West);
    rig.SelectAndRunTo(k, 8);
    std::vector<std::pair<BoxLook, QImage>> seen;
    int repeats = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const QRegion changed = rig.painter().ChangedRegion(rig.scene(), kTarget);
        // The scene steps on before the look and the piece are made. Neither LatestLook nor
        // PaintLatest is given the scene: both must work from what ChangedRegion gathered.
        rig.Frames(1);
        if (changed.isEmpty()) {
            continue;
        }
        const QRect box = changed.boundingRect();
        BoxLook look = rig.painter().LatestLook(box, kTarget);
        QImage piece(box.size(), QImage::Format_RGB32);
        {
            QPainter painter(&piece);
            painter.translate(-box.topLeft());
            painter.setClipRect(box);
            rig.painter().PaintLatest(painter, kTarget, 1);
        }
        // Compared with each earlier look, so repeats counts pairs: a look seen three times adds 1
        // and then 2. Different looks with equal pixels are allowed; equal looks with different
        // pixels or hashes are not.
        for (const auto& [before, picture] : seen) {
            if (before == look) {
                ++repeats;
                EXPECT_EQ(before.Hash(), look.Hash());
                EXPECT_EQ(picture, piece) << "frame " << frame;
            }
        }
        seen.emplace_back(std::move(look), piece);
    }
    EXPECT_GT(repeats, 20);
}

// A target rectangle and the transform that should fit the 690 by 600 stage into it. The smaller
// of the two scales is used and the spare room is halved. For 345 by 500 at (10, 20) the scale is
// 0.5, the stage becomes 300 high, and 200 spare pixels put it at 20 + 100 = 120.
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
                      Fit{QRect(0, 0, 1126, 975), QTransform(1.625, 0, 0, 1.625, 2.375, 0)}),
    [](const auto& instance) {
        const QRect& r = instance.param.target;
        // Gives names such as 345x500At10_20. Test names may hold only letters, digits and
        // underscores, so a negative corner would not work here.
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "At" +
               std::to_string(r.x()) + "_" + std::to_string(r.y());
    });

} // namespace
} // namespace hexhive::test
