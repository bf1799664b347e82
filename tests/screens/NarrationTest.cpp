// The words a listening player hears for each thing the board does, and that a
// whole move played by keys is heard once, in order.
#include "SceneHarness.h"

#include "game/CellNames.h"
#include "screens/Narration.h"

#include <gmock/gmock.h>

namespace hexhive::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Cells by their names ("E5").
std::vector<int> Named(std::initializer_list<const char*> names) {
    // Each name has to match exactly one cell. An unknown name adds nothing, so the size check
    // below fails for it, and a test that uses the list still runs on.
    std::vector<int> cells;
    for (const char* name : names) {
        // Searching all cells once per name keeps the order of the names, so a case can pass its
        // cells unsorted on purpose.
        for (int k = 0; k < NumCells; ++k) {
            if (CellName(k) == name) {
                cells.push_back(k);
            }
        }
    }
    EXPECT_EQ(cells.size(), names.size());
    return cells;
}

TEST(Narration, EachEventInShortWords) {
    // The expected words rest on the numbering: cell 0 is the one named E5, and its East neighbour
    // is E6.
    const int e5 = 0;
    const int e6 = NearTable()[0][East];
    // A line's size number is one less than the count spoken: 4 is heard as "five", 8 as "nine". A
    // ring with 5 is "of six", and with 6 its centre went too. The line listed as C7, C3, C5, C4,
    // C6 must be heard as C3 to C7, and star and diamond cells in name order, so the given order
    // must not leak into the words. Total points are the sum over the shapes, 4 + 2 + 2 = 8, and a
    // star without cells is named without a place.
    const struct {
        BoardEvent event;
        const char* words;
    } cases[] = {
        {BallSelected{e5, 2}, "Red ball selected"},
        {SelectionDropped{e5, 7}, "Light blue ball let go"},
        {NoPathTo{e6}, "No free path to E6"},
        {BallLanded{e6, 9}, "Black ball moved to E6"},
        {BallsAdded{{{e5, 3}}}, "1 new ball: Green E5"},
        {BallsAdded{{{e5, 3}, {e6, 1}}}, "2 new balls: Green E5, Blue E6"},
        {ShapesCleared{{{ShapeKind::Line, 4, 4, Named({"C7", "C3", "C5", "C4", "C6"})}}, 5, 4, 66},
         "Line of five cleared from C3 to C7, 4 points, score 66"},
        {ShapesCleared{{{ShapeKind::Line, 8, 256,
                         Named({"E5", "E1", "E9", "E2", "E8", "E3", "E7", "E4", "E6"})}},
                       9,
                       256,
                       256},
         "Line of nine cleared from E1 to E9, 256 points, score 256"},
        {ShapesCleared{{{ShapeKind::Ring, 6, 32, {}, e5}}, 7, 32, 40},
         "Ring of six and its centre cleared around E5, 32 points, score 40"},
        {ShapesCleared{{{ShapeKind::Line, 4, 4, Named({"E1", "E2", "E3", "E4", "E5"})},
                        {ShapeKind::Star, 3, 2, Named({"E5", "D5", "F5", "E6"})},
                        {ShapeKind::Diamond, 3, 2, Named({"E5", "D4", "D5", "E4"})}},
                       11,
                       8,
                       8},
         "Line of five cleared from E1 to E5, star cleared at D5, E5, E6, F5 and diamond "
         "cleared at D4, D5, E4, E5, 8 points, score 8"},
        {ShapesCleared{{{ShapeKind::Ring, 5, 8, {}, e6}, {ShapeKind::Star, 3, 2, {}}}, 9, 10, 12},
         "Ring of six cleared around E6 and star cleared, 10 points, score 12"},
        {BoardEmptied{100, 180}, "Board empty, 100 bonus points, score 180"},
        {GameEnded{66}, "Game over, your score is 66"},
    };
    // EXPECT rather than ASSERT lets the remaining sentences be checked after one is wrong.
    for (const auto& c : cases) {
        EXPECT_EQ(Narrate(c.event), c.words);
    }
    // No event above uses colour 0, so its name is checked directly.
    EXPECT_EQ(ColourName(0), "Vanishing");
}

// Adds only a suite name, which also becomes part of the temporary score file's name.
class HeardSession : public SceneHarness {};

TEST_F(HeardSession, AMoveByKeysIsHeardOnceInOrder) {
    scene_.Key(SceneKey::Enter);      // Play: the help window closes
    (void)scene_.TakeAnnouncements(); // the first game's balls
    const int ball = FirstBallCell();
    int free = kNoCell;
    // The last free neighbour wins. A neighbouring cell keeps the move to one hop, so no path can
    // be blocked.
    for (const int n : NearTable()[static_cast<std::size_t>(ball)]) {
        if (n != kNoCell && !scene_.Board().cell(n).isBall) {
            free = n;
        }
    }
    // A ball with no free neighbour ends the test here, before kNoCell could be used as a cursor
    // cell or an index.
    ASSERT_NE(free, kNoCell);
    const std::string colour(ColourName(scene_.Board().cell(ball).Ball->color));

    scene_.PlaceCursor(ball);
    scene_.Key(SceneKey::Space);
    EXPECT_THAT(scene_.TakeAnnouncements(), ElementsAre(colour + " ball selected"));
    // With no window open, Escape drops the selected ball.
    scene_.Key(SceneKey::Escape);
    EXPECT_EQ(scene_.Board().vars().Checked, kNoCell);
    EXPECT_THAT(scene_.TakeAnnouncements(), ElementsAre(colour + " ball let go"));

    // This selection is left untaken, so it comes first in the list read after the move.
    scene_.Key(SceneKey::Space);
    scene_.PlaceCursor(free);
    scene_.Key(SceneKey::Enter);
    FinishMove();
    // FinishMove returns on the frame that ends the move; two more frames let what follows the
    // landing be announced too.
    RunFrames(2);
    const auto heard = scene_.TakeAnnouncements();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[0], colour + " ball selected");
    EXPECT_EQ(heard[1], colour + " ball moved to " + CellName(free));
    // The move may complete a shape, in which case a clearing is heard instead of new balls, so
    // either is accepted.
    EXPECT_THAT(heard[2],
                ::testing::AnyOf(StartsWith("3 new balls: "), ::testing::HasSubstr(" cleared, ")));
    EXPECT_TRUE(scene_.TakeAnnouncements().empty());
}

TEST_F(HeardSession, OptionChangesAreHeard) {
    ClickButton(ButtonId::HelpPlay);
    ClickButton(ButtonId::Options);
    (void)scene_.TakeAnnouncements();
    // One click on each line flips it once from its starting value, and each flip must give its
    // own announcement.
    ClickButton(ButtonId::OptionsSound);
    ClickButton(ButtonId::OptionsLevel);
    ClickButton(ButtonId::OptionsAutoClear);
    EXPECT_THAT(scene_.TakeAnnouncements(),
                ElementsAre("Sound Off", "Level Expert", "Auto Clear Off"));
}

TEST_F(HeardSession, ASaveIsHeardWithItsOutcome) {
    ClickButton(ButtonId::HelpPlay);
    // With answers held back, the harness only stores the outcome of "score", and the test plays
    // the host by writing the result itself.
    deferSaveAnswers_ = true;
    scene_.ShowScoreSaveWnd(12);
    ASSERT_TRUE(scene_.EditNameField("Kay"));
    (void)scene_.TakeAnnouncements();
    ClickButton(ButtonId::ScoreSaveOk);
    // Not stored: why, and what to do; stored: where it stands.
    (void)scene_.SetVariable(channel::SaveResultPath(), "another game is saving");
    EXPECT_THAT(scene_.TakeAnnouncements(),
                ElementsAre("Not saved: another game is saving. Ok tries again."));
    // The second click needs the save window still open after the refusal. The place is written
    // before the empty result, so that the 3 is there when the save counts as stored.
    ClickButton(ButtonId::ScoreSaveOk);
    (void)scene_.SetVariable(channel::SavePlacePath(), "3");
    (void)scene_.SetVariable(channel::SaveResultPath(), "");
    const auto heard = scene_.TakeAnnouncements();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[0], "Saved: Kay, 12, number 3 at level Novice");
    EXPECT_EQ(heard[1], "New game");
    EXPECT_THAT(heard[2], StartsWith("10 new balls: "));
}

} // namespace
} // namespace hexhive::test
