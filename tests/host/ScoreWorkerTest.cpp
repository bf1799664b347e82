// The score commands' own thread: answers come back in order on the caller's
// thread, an overtaken listing is dropped, every "score" is answered, and a
// result sent before the worker goes is still stored.

#include "host/ScoreWorker.h"
#include "channel/CommandChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hexhive::test {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

class ScoreWorkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "hexhive-worker-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        store_.file = folder_ / "table.dat";
        store_.problems = nullptr;
        store_.checksumReport = nullptr;
        store_.lockWait.limit = std::chrono::milliseconds(50);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    static bool Settle(const ScoreWorker& worker) {
        QElapsedTimer waited;
        waited.start();
        while (worker.Pending() > 0 && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return worker.Pending() == 0;
    }

    std::filesystem::path folder_;
    ScoreStore store_;
};

TEST_F(ScoreWorkerTest, AnOvertakenListingIsDroppedAndEachSaveIsAnsweredInOrder) {
    for (const char* result : {"d\t(n) Ann\t30", "d\t(e) Bob\t20"}) {
        ASSERT_TRUE(CommandScore(store_, result).ok());
    }
    Writes got;
    ScoreWorker worker(store_, [&](const std::string& path, const std::string& value) {
        got.emplace_back(path, value);
    });
    // Nothing is delivered until the event loop runs: the later asks overtake.
    EXPECT_TRUE(worker.Run("getscore", "n"));
    EXPECT_TRUE(worker.Run("names", "n"));
    EXPECT_TRUE(worker.Run("getscore", "e"));
    EXPECT_TRUE(worker.Run("names", "e"));
    EXPECT_FALSE(worker.Run("paint", ""));
    EXPECT_EQ(worker.Pending(), 4);
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(Settle(worker));
    EXPECT_EQ(got, (Writes{{channel::TableFieldPath(channel::kRowDate, 1), "d"},
                           {channel::TableFieldPath(channel::kRowName, 1), "Bob"},
                           {channel::TableFieldPath(channel::kRowScore, 1), "20"},
                           {channel::NameFieldPath(), "Bob"}}));

    // A save that finds the lock held is answered with why, the next one with "".
    got.clear();
    const int held = open((folder_ / "table.dat.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    worker.Run("score", "d\t(n) Cy\t10");
    ASSERT_TRUE(Settle(worker));
    close(held);
    worker.Run("score", "d\t(n) Cy\t10");
    ASSERT_TRUE(Settle(worker));
    // Stored, it stands second of its level, after Bob's 20.
    EXPECT_EQ(got, (Writes{{channel::SaveResultPath(), "another game is saving"},
                           {channel::SavePlacePath(), "2"},
                           {channel::SaveResultPath(), ""}}));
}

// Cancel while a save waits for the lock: "stopsave" ends the wait at once and
// the save is answered as stopped, however long the wait would have lasted.
TEST_F(ScoreWorkerTest, AStoppedSaveEndsItsWaitAndStoresNothing) {
    store_.lockWait.limit = std::chrono::minutes(2);
    const int held = open((folder_ / "table.dat.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    Writes got;
    std::vector<ScoreAnswer> answers;
    ScoreWorker worker(
        store_,
        [&](const std::string& path, const std::string& value) { got.emplace_back(path, value); },
        [&](ScoreAnswer answer) { answers.push_back(answer); });
    worker.Run("score", "d\t(n) Cy\t10");
    EXPECT_EQ(worker.SavesWaiting(), 1);
    EXPECT_TRUE(worker.Run("stopsave", ""));
    ASSERT_TRUE(Settle(worker));
    close(held);
    EXPECT_EQ(got, (Writes{{channel::SaveResultPath(), std::string(channel::kSaveStopped)}}));
    EXPECT_EQ(answers, std::vector<ScoreAnswer>{ScoreAnswer::Stopped});
    EXPECT_EQ(worker.SavesWaiting(), 0);
    EXPECT_FALSE(std::filesystem::exists(store_.file));

    // A save sent after the stop is not stopped.
    worker.Run("score", "d\t(n) Di\t20");
    ASSERT_TRUE(Settle(worker));
    EXPECT_EQ(answers.back(), ScoreAnswer::Stored);
    EXPECT_TRUE(std::filesystem::exists(store_.file));
}

TEST_F(ScoreWorkerTest, AResultSentJustBeforeTheWorkerGoesIsStored) {
    {
        ScoreWorker worker(store_, [](const std::string&, const std::string&) {});
        worker.Run("getscore", "n");
        worker.Run("score", "d\t(n) Last\t5");
    }
    TScoresTable table(store_.key);
    ASSERT_TRUE(table.LoadFromFile(store_.file).ok());
    ASSERT_EQ(table.Results().size(), 1u);
    EXPECT_EQ(table.Results().begin()->second.Name, "(n) Last");
}

} // namespace
} // namespace hexhive::test
