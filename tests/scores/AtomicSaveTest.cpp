/*
 * Runs a table save again and again, stopping it at a different step each time, and checks what is
 * left on disk. A first save to a probe file records the sequence of steps through the callback
 * that SaveToFile calls at each one. One test then makes the callback return false at a chosen
 * step, the other ends a forked child there, and both compare the file's listing with the listings
 * of the old and new tables.
 */
#include "ScoreFileFixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace hexhive::test {
namespace {

// Saves are interrupted at every step, by a failure and by a crash; the file
// on disk must always load to the old table or the new one.
class AtomicSave : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        TScoresTable old(kTestKey);
        old.AddResult("old\t(n) Old\t1");
        const WriteResult saved = old.SaveToFile(Path("table.dat"));
        ASSERT_TRUE(saved.ok) << saved.error;
        oldListing_ = ListingOfFile(Path("table.dat"));
    }

    // A new table big enough to be written in several pieces.
    TScoresTable NewTable() const {
        TScoresTable table(kTestKey);
        // The same rows on every call, so the steps counted on the probe file hold for the later
        // saves and the listings can be compared.
        for (int i = 0; i < 400; ++i) {
            table.AddResult("2026-Dec-15\t(e) Player " + std::to_string(i) + "\t" +
                            std::to_string(i));
        }
        return table;
    }

    std::vector<WriteStep> StepsOfASave() {
        std::vector<WriteStep> steps;
        TScoresTable table = NewTable();
        // The comma notes the step and then yields true, which tells the save to go on.
        EXPECT_TRUE(table
                        .SaveToFile(Path("probe.dat"),
                                    [&](WriteStep s) { return steps.push_back(s), true; })
                        .ok);
        // The failure test expects table.dat to be alone in the folder.
        std::filesystem::remove(Path("probe.dat"));
        return steps;
    }

    std::string oldListing_;
};

TEST_F(AtomicSave, AFailureAtAnyStepLeavesTheOldFileWholeAndNoTemporary) {
    const std::vector<WriteStep> steps = StepsOfASave();
    ASSERT_GT(std::count(steps.begin(), steps.end(), WriteStep::Write), 2);
    const auto rename = std::find(steps.begin(), steps.end(), WriteStep::Rename);
    // The rename is the last step whose failure must leave the old table, so the loop below
    // includes it; after it the new file is in place.
    const auto lastStepBeforeReplacing = static_cast<std::size_t>(rename - steps.begin());
    for (std::size_t failAt = 0; failAt <= lastStepBeforeReplacing; ++failAt) {
        std::size_t step = 0;
        TScoresTable table = NewTable();
        // False at one step only: with failAt 2, steps 0 and 1 pass and the third call stops the
        // save.
        const WriteResult saved =
            table.SaveToFile(Path("table.dat"), [&](WriteStep) { return step++ != failAt; });
        EXPECT_FALSE(saved.ok) << "step " << failAt;
        EXPECT_FALSE(saved.error.empty());
        EXPECT_EQ(ListingOfFile(Path("table.dat")), oldListing_) << "step " << failAt;
        EXPECT_EQ(FileNames(), std::vector<std::string>{"table.dat"}) << "step " << failAt;
    }
}

TEST_F(AtomicSave, ACrashAtAnyStepLeavesTheOldFileOrTheNewOne) {
    const std::size_t stepCount = StepsOfASave().size();
    const std::string newListing = Listing(NewTable());
    bool sawNew = false;
    for (std::size_t crashAt = 0; crashAt < stepCount; ++crashAt) {
        // The crash has to end a whole process, so each one happens in a child while the test
        // lives on to look at the file.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::size_t step = 0;
            TScoresTable table = NewTable();
            table.SaveToFile(Path("table.dat"), [&](WriteStep) {
                if (step++ == crashAt) {
                    _exit(0); // dies on the spot: no clean-up runs
                }
                return true;
            });
            // Reached if the save ends without the crash; the child must not return into its copy
            // of the test runner.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string listing = ListingOfFile(Path("table.dat"));
        EXPECT_TRUE(listing == oldListing_ || listing == newListing) << "step " << crashAt;
        // Nothing is put back between rounds, so each save starts from what the last crash left.
        sawNew = sawNew || listing == newListing;
    }
    // Without this the loop would also pass if no save ever got as far as replacing the file.
    EXPECT_TRUE(sawNew);
}

} // namespace
} // namespace hexhive::test
