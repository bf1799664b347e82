// The keyboard's marks on the rendered stage: the cursor's outline, the focus mark
// in a window, and the colour marks on balls standing, bouncing and carried.

#include "PixelProbe.h"
#include "StageRig.h"

#include "screens/art/KeyboardArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

const QSize kLarge(1126, 975);

int NearestCell(Point board);

// Pixels of the given colour inside a stage rectangle, and only those nearest the
// given cell when one is given.
int CountColour(const QImage& image, Rect stage, QRgb rgb, int cell = kNoCell) {
    const QPoint from = ImagePoint(image.size(), {stage.left, stage.top});
    const QPoint to =
        ImagePoint(image.size(), {stage.left + stage.width, stage.top + stage.height});
    const double perPixel = stage.width / std::max(1, to.x() - from.x());
    int count = 0;
    for (int y = from.y(); y <= to.y(); ++y) {
        for (int x = from.x(); x <= to.x(); ++x) {
            const Point at{stage.left + (x - from.x()) * perPixel,
                           stage.top + (y - from.y()) * perPixel};
            if (cell != kNoCell && NearestCell(BoardPointFromStage(at)) != cell) {
                continue;
            }
            if (ColourDistance(image.pixelColor(x, y), QColor::fromRgb(rgb)) < 40) {
                ++count;
            }
        }
    }
    return count;
}

int NearestCell(Point board) {
    int nearest = 0;
    for (int k = 1; k < NumCells; ++k) {
        const Point a = CellPosition(k);
        const Point b = CellPosition(nearest);
        if (std::hypot(a.x - board.x, a.y - board.y) < std::hypot(b.x - board.x, b.y - board.y)) {
            nearest = k;
        }
    }
    return nearest;
}

int InCell(const QImage& image, int k, QRgb rgb) {
    const Point at = BoardToStage(CellPosition(k));
    return CountColour(image, {at.x - 40, at.y - 40, 80, 80}, rgb, k);
}

TEST(KeyboardArt, TheCursorOutlinesItsCellWhileTheKeyboardIsInUse) {
    StageRig rig;
    rig.Frames(5);
    rig.CloseHelp();
    const QImage before = rig.Render(kLarge);
    EXPECT_EQ(InCell(before, 0, kCursorRgb), 0);

    rig.scene().CursorKey(CursorStep::East);
    const QImage shown = rig.Render(kLarge);
    EXPECT_GT(InCell(shown, 1, kCursorRgb), 200);
    // Only its own cell: the centre it left and the cell beyond show nothing of it.
    EXPECT_EQ(InCell(shown, 0, kCursorRgb), 0);
    EXPECT_EQ(InCell(shown, 7, kCursorRgb), 0);
    // The outline runs along the face's rim, clear of the ball in the middle.
    const Point centre = BoardToStage(CellPosition(1));
    EXPECT_GT(ColourDistance(StageColour(shown, centre), QColor::fromRgb(kCursorRgb)), 40);

    rig.Click(StageRig::CellOnStage(20));
    EXPECT_EQ(InCell(rig.Render(kLarge), 1, kCursorRgb), 0);
}

TEST(KeyboardArt, TheFocusMarkFollowsTabInAWindow) {
    StageRig rig;
    rig.Frames(5);
    rig.CloseHelp();
    rig.scene().Shortcut(ButtonId::Exit);
    // Around Ok first, then around Cancel; never on both.
    const Rect ok = BoardRectToStage({-63.95 - 40, 119.3 - 35}, {-63.95 + 40, 119.3 + 35});
    const Rect cancel = BoardRectToStage({64 - 40, 119.3 - 35}, {64 + 40, 119.3 + 35});
    QImage image = rig.Render(kLarge);
    EXPECT_GT(CountColour(image, ok, kFocusRgb), 100);
    EXPECT_EQ(CountColour(image, cancel, kFocusRgb), 0);
    rig.scene().Key(SceneKey::Tab);
    image = rig.Render(kLarge);
    EXPECT_EQ(CountColour(image, ok, kFocusRgb), 0);
    EXPECT_GT(CountColour(image, cancel, kFocusRgb), 100);

    // In the options window the mark frames the focused line's text.
    rig.scene().Key(SceneKey::Escape);
    rig.scene().Shortcut(ButtonId::Options);
    rig.scene().Key(SceneKey::Tab);
    rig.scene().Key(SceneKey::Tab); // the level line
    image = rig.Render(kLarge);
    const Rect level = BoardRectToStage({-105, -46}, {106, -33});
    EXPECT_GT(CountColour(image, level, kFocusRgb), 100);

    // The score save window starts on its name field, the one stop that is no button.
    rig.scene().Key(SceneKey::Escape);
    rig.scene().ShowScoreSaveWnd(40);
    const Rect fieldEdge = BoardRectToStage({-170, 0}, {175, 12});
    image = rig.Render(kLarge);
    EXPECT_GT(CountColour(image, fieldEdge, kFocusRgb), 100);
    rig.scene().Key(SceneKey::Tab);
    image = rig.Render(kLarge);
    EXPECT_EQ(CountColour(image, fieldEdge, kFocusRgb), 0);
}

TEST(KeyboardArt, MarksShowOnEveryBallInEveryState) {
    StageRig rig;
    rig.Frames(5);
    rig.CloseHelp();
    const int mover = rig.BallWithFreeNeighbour(East);
    ASSERT_NE(mover, kNoCell);
    rig.MoveAndRunToStep(mover, East, 2); // one ball carried, the others standing
    ASSERT_TRUE(rig.board().carrier().MBall);

    const QImage plain = rig.Render(kLarge);
    rig.scene().ToggleColourMarks();
    const QImage marked = rig.Render(kLarge);
    const auto differs = [&](Point boardPoint) {
        const QPoint at = ImagePoint(kLarge, BoardToStage(boardPoint));
        const QRect box(at - QPoint(12, 12), QSize(25, 25));
        return MeanDifference(plain, box, marked, box, false);
    };
    for (int k = 0; k < NumCells; ++k) {
        if (rig.board().cell(k).isBall) {
            EXPECT_GT(differs(CellPosition(k)), 15) << "c" << k;
        } else if (!rig.board().cell(k).Ball &&
                   std::hypot(CellPosition(k).x - rig.board().carrier().MBall->x,
                              CellPosition(k).y - rig.board().carrier().MBall->y) > 100) {
            EXPECT_EQ(differs(CellPosition(k)), 0) << "c" << k;
        }
    }
    const CarriedBall& carried = *rig.board().carrier().MBall;
    EXPECT_GT(differs({carried.x, carried.y}), 15);
}

TEST(KeyboardArt, TheMarkBouncesWithItsBall) {
    StageRig rig;
    rig.Frames(5);
    rig.CloseHelp();
    rig.scene().ToggleColourMarks();
    const int k = rig.BallWithFreeNeighbour(East);
    ASSERT_NE(k, kNoCell);
    const QImage standing = rig.Render(kLarge);
    rig.SelectAndRunTo(k, 15); // the bottom of the bounce, squashed
    const QImage low = rig.Render(kLarge);
    rig.scene().ToggleColourMarks();
    const QImage lowPlain = rig.Render(kLarge);
    const QPoint at = ImagePoint(kLarge, BoardToStage(CellPosition(k)));
    const QRect box(at - QPoint(12, 0), QSize(25, 25));
    EXPECT_GT(MeanDifference(low, box, lowPlain, box, false), 15);
    EXPECT_GT(MeanDifference(low, box, standing, box, false), 5); // the mark moved down with it
}

} // namespace
} // namespace hexhive::test
