/*
 * Checks the two files a player's games are kept in: one unfinished game, and the records that
 * belong to results in the score table. The fixture points both at a temporary folder and collects
 * complaints in a string stream, so tests can check what is said as well as what is stored. The
 * saved game is written, read back, removed and set aside; records are kept by their table row and
 * looked up by level, date, name and score.
 */
#include "ScoreFileFixture.h"

#include "scores/GameFiles.h"

#include <sstream>

namespace hexhive::test {
namespace {

class GameFilesTest : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        files_.game = Path("game.rec");
        files_.records = Path("records.dat");
        files_.problems = &problems_;
    }
    GameFiles files_;
    std::ostringstream problems_;
};

TEST_F(GameFilesTest, TheKeptGameIsReplacedWholeAndRemovedByAnEmptyText) {
    EXPECT_FALSE(ReadSavedGame(files_));
    ASSERT_TRUE(WriteSavedGame(files_, "first\n"));
    ASSERT_TRUE(WriteSavedGame(files_, "second\noptions 1 0\n"));
    EXPECT_EQ(ReadSavedGame(files_), "second\noptions 1 0\n");
    EXPECT_EQ(FileNames(), std::vector<std::string>{"game.rec"}); // no temporary left
    ASSERT_TRUE(WriteSavedGame(files_, ""));
    EXPECT_FALSE(ReadSavedGame(files_));
    // Neither reading a game that is not there nor removing one counts as a problem to report.
    EXPECT_TRUE(problems_.str().empty());
}

TEST_F(GameFilesTest, AnOversizedFileIsReadCutAndASetAsideGameIsSaidInOneLine) {
    ASSERT_TRUE(WriteSavedGame(files_, std::string(100000, 'A')));
    const auto read = ReadSavedGame(files_);
    ASSERT_TRUE(read);
    // The read stops at a bound below the file's size and still returns text, so a caller can get
    // a game that is cut short.
    EXPECT_LT(read->size(), 100000U);
    SetSavedGameAside(files_, "its check does not match");
    EXPECT_FALSE(ReadSavedGame(files_));
    EXPECT_EQ(FileNames(), std::vector<std::string>{"game.rec.damaged"});
    const std::string said = problems_.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_NE(said.find("its check does not match"), std::string::npos);
    EXPECT_NE(said.find("game.rec.damaged"), std::string::npos);
}

TEST_F(GameFilesTest, AResultsRecordIsFoundByItsRowAndTheOldestGoFirst) {
    // Small enough that the fourth record kept below pushes out the first.
    files_.keptRecords = 3;
    // The rows differ only in the level tag, which the lookup takes as a number: (n) is 0, (e) is
    // 1 and (m) is 2.
    ASSERT_TRUE(KeepResultRecord(files_, "2026-Dec-18\t(e) Ann\t120", "RecA"));
    ASSERT_TRUE(KeepResultRecord(files_, "2026-Dec-18\t(n) Ann\t120", "RecB"));
    EXPECT_EQ(FindResultRecord(files_, 1, "2026-Dec-18", "Ann", "120"), "RecA");
    EXPECT_EQ(FindResultRecord(files_, 0, "2026-Dec-18", "Ann", "120"), "RecB");
    EXPECT_EQ(FindResultRecord(files_, 2, "2026-Dec-18", "Ann", "120"), "");
    EXPECT_EQ(FindResultRecord(files_, 1, "2026-Dec-18", "Ann", "121"), "");
    EXPECT_EQ(FindResultRecord(files_, 1, "2026-Dec-18", "Bob", "120"), "");
    // A level that does not exist finds nothing, just like a wrong score or name.
    EXPECT_EQ(FindResultRecord(files_, 7, "2026-Dec-18", "Ann", "120"), "");

    // Refused: no level tag, a record that would break its line, no record.
    EXPECT_FALSE(KeepResultRecord(files_, "2026-Dec-18\tAnn\t5", "RecC"));
    EXPECT_FALSE(KeepResultRecord(files_, "2026-Dec-18\t(e) Ann\t5", "Rec\nX"));
    EXPECT_FALSE(KeepResultRecord(files_, "2026-Dec-18\t(e) Ann\t5", ""));

    ASSERT_TRUE(KeepResultRecord(files_, "2026-Dec-19\t(m) Cy\t9", "RecC"));
    // The same row again is added, not merged: RecA, RecB, RecC and RecD make four, so RecA goes.
    ASSERT_TRUE(KeepResultRecord(files_, "2026-Dec-19\t(m) Cy\t9", "RecD"));
    EXPECT_EQ(FindResultRecord(files_, 2, "2026-Dec-19", "Cy", "9"), "RecD"); // newest wins
    EXPECT_EQ(FindResultRecord(files_, 1, "2026-Dec-18", "Ann", "120"), "");  // dropped
    // Also shows that the refused records took no place: one more kept and RecB would be gone too.
    EXPECT_EQ(FindResultRecord(files_, 0, "2026-Dec-18", "Ann", "120"), "RecB");
}

} // namespace
} // namespace hexhive::test
