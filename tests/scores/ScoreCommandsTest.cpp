/*
 * Drives the score commands against a real encrypted file in a fresh folder, checking both the
 * path and value pairs a command hands back and what lands on disk. The fixture points one store
 * at that folder and at two string streams, one for checksum reports and one for other problems.
 * Score records results through Run, so a later listing reads back what earlier commands saved.
 * Other tests first put damaged bytes, a folder, a FIFO or a link under the table's name.
 */
#include "ScoreFileFixture.h"

#include "scores/ScoreCommands.h"

#include <gmock/gmock.h>

#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace hexhive::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

using Writes = std::vector<std::pair<std::string, std::string>>;

class ScoreCommands : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        store_.file = Path("table.dat");
        store_.key = kTestKey;
        store_.checksumReport = &report_;
        store_.problems = &problems_;
    }
    // Fails the test if the name is not recognised, but does not look at the outcome's ok(), so a
    // recognised command that fails still returns its writes here.
    Writes Run(std::string_view name, std::string_view argument) {
        Writes writes;
        EXPECT_TRUE(RunScoreCommand(store_, name, argument,
                                    [&](const std::string& path, const std::string& value) {
                                        writes.emplace_back(path, value);
                                    })
                        .has_value());
        return writes;
    }
    void Score(const std::string& date, const std::string& name, int score) {
        EXPECT_THAT(Run("score", date + "\t" + name + "\t" + std::to_string(score)), IsEmpty());
    }
    static std::string Row(const char* field, int n) {
        return std::string("HexBoard.wndScoreTableUp.") + field + std::to_string(n);
    }

    ScoreStore store_;
    std::ostringstream report_;
    std::ostringstream problems_;
};

TEST_F(ScoreCommands, ScoreOnAMissingFileCreatesItWithOneResult) {
    Score("2001-Dec-5", "(e) Ann", 1200);
    EXPECT_EQ(ListingOfFile(store_.file), "1200 2001-Dec-5 (e) Ann\n");
}

TEST_F(ScoreCommands, GetScoreListsTheTenBestOfTheLevelOnly) {
    // Scores run from 100 to 1200, so the ten best are 1200 down to 300. Three writes a row make
    // 30, and index 29 is the score of row 10: (12 - 9) * 100 = 300.
    for (int i = 1; i <= 12; ++i) {
        Score("e" + std::to_string(i), "(e) P" + std::to_string(i), i * 100);
    }
    // This beats every (e) score, so it would take row 1 if the level were not filtered.
    Score("n1", "(n) Novice", 5000);
    const Writes writes = Run("getscore", "e");
    ASSERT_EQ(writes.size(), 30u);
    EXPECT_EQ(writes[0], Writes::value_type(Row("stDate", 1), "e12"));
    EXPECT_EQ(writes[1], Writes::value_type(Row("stName", 1), "P12"));
    EXPECT_EQ(writes[2], Writes::value_type(Row("stScore", 1), "1200"));
    EXPECT_EQ(writes[29], Writes::value_type(Row("stScore", 10), "300"));
}

TEST_F(ScoreCommands, ListingsMatchOnlyAOneCharacterLevelLetter) {
    Score("a", "(n) Bob", 30);
    Score("b", "(n) ", -5);
    Score("c", "(m) Cy", 10);
    Score("d", "x", 99);
    EXPECT_THAT(Run("getscore", "n"),
                ElementsAre(Pair(Row("stDate", 1), "a"), Pair(Row("stName", 1), "Bob"),
                            Pair(Row("stScore", 1), "30"), Pair(Row("stDate", 2), "b"),
                            Pair(Row("stName", 2), ""), Pair(Row("stScore", 2), "-5")));
    // No result is tagged (e), the letter's case counts, and an empty or two-letter argument is no
    // level, so each of these lists nothing.
    for (const char* argument : {"e", "N", "", "nn"}) {
        EXPECT_THAT(Run("getscore", argument), IsEmpty()) << argument;
        EXPECT_THAT(Run("names", argument), IsEmpty()) << argument;
    }
}

TEST_F(ScoreCommands, NamesOffersTheNameOfTheLevelsBestResult) {
    Score("a", "(m) Best", 500);
    Score("b", "(m) Latest", 100);
    Score("c", "(n) Other", 900);
    // Best was recorded before Latest, so choosing by recency would fail here; the 900 belongs to
    // another level.
    EXPECT_THAT(Run("names", "m"), ElementsAre(Pair("HexBoard.wndScoreSaveUp.stName", "Best")));
    Score("d", "(e) ", 1);
    // An empty name is still handed back as one write, unlike a level with no results, which
    // yields none.
    EXPECT_THAT(Run("names", "e"), ElementsAre(Pair("HexBoard.wndScoreSaveUp.stName", "")));
}

// The second command loads "first", adds "second" and saves them newest first; reading that file
// back in order flips the pair. Index 3, the date of row 2, is therefore "second".
TEST_F(ScoreCommands, NewResultListsLastAmongItsEqualScores) {
    Score("first", "(n) A", 50);
    Score("second", "(n) B", 50);
    const Writes writes = Run("getscore", "n");
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[3].second, "second");
}

TEST_F(ScoreCommands, ScoreOnADamagedFileKeepsItAsideAndSaysSo) {
    WriteBytes(store_.file, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    Score("d", "(n) New", 7);
    EXPECT_EQ(ReadBytes(Path("table.dat.damaged")),
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(ListingOfFile(store_.file), "7 d (n) New\n");
    EXPECT_NE(problems_.str().find("table.dat.damaged"), std::string::npos);

    // A second damaged file never replaces the first copy.
    WriteBytes(store_.file, {42, 42, 42, 42, 42});
    Score("d", "(n) Newer", 8);
    // Thirteen bytes show that the first copy is still there; the later five go to a name with a
    // number added.
    EXPECT_EQ(ReadBytes(Path("table.dat.damaged")).size(), 13u);
    EXPECT_EQ(ReadBytes(Path("table.dat.damaged-2")), (Bytes{42, 42, 42, 42, 42}));
    EXPECT_EQ(ListingOfFile(store_.file), "8 d (n) Newer\n");
}

TEST_F(ScoreCommands, ANameThatIsNoFileListsNothingAndSaysSoOnce) {
    std::filesystem::create_directory(store_.file);
    for (const char* command : {"getscore", "names"}) {
        // Cleared for each command, so the exact comparison below also proves that the message
        // comes once per command.
        problems_.str("");
        std::optional<CommandOutcome> outcome;
        Writes writes;
        outcome = RunScoreCommand(store_, command, "n", [&](const auto& path, const auto& value) {
            writes.emplace_back(path, value);
        });
        ASSERT_TRUE(outcome.has_value());
        EXPECT_FALSE(outcome->ok()) << command;
        EXPECT_THAT(writes, IsEmpty()) << command;
        EXPECT_EQ(problems_.str(), "score file " + store_.file.string() +
                                       " could not be read (not a regular file); it counts as "
                                       "empty\n")
            << command;
    }
}

TEST_F(ScoreCommands, ScoreMovesANameThatIsNoFileAsideButNeverWhatALinkNames) {
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        std::filesystem::file_type movedAside;
    } cases[] = {
        {"a folder", [](const auto& p) { std::filesystem::create_directory(p); },
         std::filesystem::file_type::directory},
        {"a FIFO", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         std::filesystem::file_type::fifo},
        {"a link to /dev/zero",
         [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         std::filesystem::file_type::symlink},
    };
    for (const auto& c : cases) {
        // Starts each case with an empty folder, since a .damaged copy left by the case before
        // would push the next one to another name.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
        c.make(store_.file);
        problems_.str("");
        const CommandOutcome outcome = CommandScore(store_, "d\t(n) New\t7");
        EXPECT_TRUE(outcome.saved) << c.what << ": " << problems_.str();
        // symlink_status does not follow links, so the third case proves that the link itself was
        // moved, not the device it names.
        EXPECT_EQ(std::filesystem::symlink_status(Path("table.dat.damaged")).type(), c.movedAside)
            << c.what;
        EXPECT_EQ(ListingOfFile(store_.file), "7 d (n) New\n") << c.what;
        EXPECT_NE(problems_.str().find("moved it to"), std::string::npos) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero"));
    EXPECT_FALSE(std::filesystem::exists("/dev/zero.lock"));
    EXPECT_FALSE(std::filesystem::exists("/dev/zero.damaged"));
}

TEST_F(ScoreCommands, ChecksumMismatchIsReportedAndListsNothing) {
    Score("d", "(n) A", 7);
    Bytes file = ReadBytes(store_.file);
    // The last four bytes are the checksum, so flipping one leaves the encrypted text intact and
    // makes just the comparison fail.
    file.back() ^= 0xFF;
    WriteBytes(store_.file, file);
    EXPECT_THAT(Run("getscore", "n"), IsEmpty());
    EXPECT_THAT(report_.str(), ::testing::MatchesRegex("CRC error! [0-9]+ != [0-9]+\n"));
}

TEST_F(ScoreCommands, UnknownCommandsAreNotScoreCommands) {
    // Names match by exact case. An unknown one returns no outcome at all, as opposed to a failed
    // one, and must not create the file.
    EXPECT_FALSE(RunScoreCommand(store_, "Score", "", {}).has_value());
    EXPECT_FALSE(std::filesystem::exists(store_.file));
}

} // namespace
} // namespace hexhive::test
