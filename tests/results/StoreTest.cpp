// One table of cases run against both stores: SQLite in a scratch file and a real
// PostgreSQL server that the test command started (see with_postgres.sh).
#include "results/PostgresStore.h"
#include "results/SqliteStore.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(name.begin(), name.end(), '/', '_');
            file_ = std::filesystem::temp_directory_path() /
                    ("hexhive_results_" + std::to_string(::getpid()) + "_" + name + ".sqlite");
            RemoveFiles();
            if (!UpgradeTest()) {
                store_ = Open();
            }
            return;
        }
        const char* conninfo = std::getenv("HEXHIVE_TEST_POSTGRES");
        if (conninfo == nullptr || *conninfo == '\0') {
            GTEST_SKIP() << "PostgreSQL half skipped: no server was started for this run "
                            "(see with_postgres.sh)";
        }
        conninfo_ = conninfo;
        PGconn* db = PQconnectdb(conninfo);
        ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
        PQclear(PQexec(db, "SET client_min_messages TO warning; DROP SCHEMA public CASCADE; "
                           "CREATE SCHEMA public"));
        PQfinish(db);
        if (!UpgradeTest()) {
            store_ = Open();
        }
    }
    // That test makes the store's tables itself, as an older release did.
    static bool UpgradeTest() {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
            .starts_with("UpgradesAStore");
    }
    void TearDown() override {
        store_.reset();
        RemoveFiles();
    }
    [[nodiscard]] std::unique_ptr<Store> Open(int connections = 4) const {
        if (GetParam() == "sqlite") {
            return std::make_unique<SqliteStore>(file_, connections);
        }
        StoreOptions options;
        options.connections = connections;
        return std::make_unique<PostgresStore>(conninfo_, options);
    }
    // Runs SQL beside the store, as an operator would.
    void Admin(const std::string& script) const {
        if (GetParam() == "sqlite") {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK)
                << (error ? error : "");
            sqlite3_free(error);
            sqlite3_close(db);
            return;
        }
        PGconn* db = PQconnectdb(conninfo_.c_str());
        ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
        PGresult* result = PQexec(db, script.c_str());
        EXPECT_TRUE(PQresultStatus(result) == PGRES_COMMAND_OK ||
                    PQresultStatus(result) == PGRES_TUPLES_OK)
            << PQerrorMessage(db);
        PQclear(result);
        PQfinish(db);
    }
    // The database connections that stores hold open right now.
    [[nodiscard]] int OpenConnections() const {
        if (GetParam() == "sqlite") {
            int count = 0;
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
                std::error_code error;
                if (std::filesystem::read_symlink(entry.path(), error) == file_) {
                    ++count;
                }
            }
            return count;
        }
        PGconn* db = PQconnectdb(conninfo_.c_str());
        PGresult* result = PQexec(db, "SELECT count(*) FROM pg_stat_activity"
                                      " WHERE application_name = 'hexhive-results'");
        const int count =
            PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        PQfinish(db);
        return count;
    }
    void RemoveFiles() const {
        if (file_.empty()) {
            return;
        }
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
    }
    [[nodiscard]] std::vector<std::string> Names(int level) const {
        std::vector<std::string> names;
        for (const StoredResult& row : store_->Best(level, 0, 100)) {
            names.push_back(row.name);
        }
        return names;
    }

    std::filesystem::path file_;
    std::string conninfo_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, RecordsRanksAndListsBestFirst) {
    struct Step {
        Submission submission;
        std::int64_t at;
        std::int64_t rank;
        std::int64_t total;
        bool added;
    };
    const Step steps[] = {
        {{2, 500, "Ann"}, 1000, 1, 1, true},
        {{2, 900, "Bo"}, 2000, 1, 2, true},
        {{2, 700, "Cy"}, 3000, 2, 3, true},
        {{2, 500, "Ann"}, 4000, 3, 3, false}, // the same result again: nothing new
        {{2, 500, "Di"}, 5000, 4, 4, true},   // an equal score ranks after the earlier
        {{1, 500, "Ann"}, 6000, 1, 1, true},  // another level is another table
        {{2, 0, ""}, 7000, 5, 5, true},       // an empty name stands with its score
        {{2, 2147483647, "Robert'); DROP TABLE results;--"}, 8000, 1, 6, true},
        {{2, 100, "Zo\xC3\xAB \"&<script>"}, 9000, 6, 7, true},
    };
    for (const Step& step : steps) {
        const Placement placement = store_->Record(step.submission, step.at);
        SCOPED_TRACE(step.submission.name + " at " + std::to_string(step.at));
        EXPECT_EQ(placement.added, step.added);
        EXPECT_EQ(placement.rank, step.rank);
        EXPECT_EQ(placement.total, step.total);
        EXPECT_EQ(placement.result.name, step.submission.name);
        EXPECT_EQ(placement.result.arrivedMs, step.added ? step.at : 1000); // first arrival kept
    }
    EXPECT_EQ(Names(2), (std::vector<std::string>{"Robert'); DROP TABLE results;--", "Bo", "Cy",
                                                  "Ann", "Di", "Zo\xC3\xAB \"&<script>", ""}));
    EXPECT_EQ(store_->Count(2), 7);
    EXPECT_EQ(store_->Count(1), 1);
    EXPECT_EQ(store_->Count(3), 0);
    EXPECT_TRUE(store_->Best(3, 0, 50).empty());

    const auto page = store_->Best(2, 3, 2);
    ASSERT_EQ(page.size(), 2U);
    EXPECT_EQ(page[0].name, "Ann");
    EXPECT_EQ(page[0].score, 500);
    EXPECT_EQ(page[0].level, 2);
    EXPECT_EQ(page[1].name, "Di");
    EXPECT_TRUE(store_->Best(2, 7, 50).empty());
    EXPECT_TRUE(store_->Healthy().ok);

    // Everything is still there for the next process.
    store_ = Open();
    EXPECT_EQ(store_->Count(2), 7);
    EXPECT_EQ(store_->Best(2, 0, 1)[0].score, 2147483647);
}

TEST_P(StoreTest, ManyThreadsPublishingAtOnceLoseNothingAndDuplicateNothing) {
    constexpr int kThreads = 8;
    constexpr int kEach = 60;
    std::atomic<int> failures{0};
    std::atomic<int> added{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Every thread also publishes results the others publish.
                const bool shared = i % 3 == 0;
                const Submission submission{1 + i % 3, i,
                                            shared ? "shared" : "t" + std::to_string(t)};
                try {
                    const Placement placement = store_->Record(submission, 1000 + i);
                    added += placement.added ? 1 : 0;
                    if (placement.rank < 1 || placement.rank > placement.total) {
                        ++failures;
                    }
                    (void)store_->Best(submission.level, 0, 50);
                } catch (const StoreError& e) {
                    ADD_FAILURE() << e.what();
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    const int distinct = kThreads * (kEach - kEach / 3) + kEach / 3;
    EXPECT_EQ(added, distinct);
    EXPECT_EQ(store_->Count(1) + store_->Count(2) + store_->Count(3), distinct);
}

TEST_P(StoreTest, PagesByOffsetAndByKeysetAgreeWithTheWholeOrder) {
    // Many equal scores, and scores that differ only in low or only in high bits.
    std::vector<Submission> all;
    for (int i = 0; i < 230; ++i) {
        const std::int64_t score = i % 7 == 0 ? 500 : (i * 7919) % 1000 + (i % 3) * 16'777'216;
        all.push_back({2, score, "n" + std::to_string(i)});
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        store_->Record(all[i], 1000 + static_cast<std::int64_t>(i) / 2); // ties in arrival too
    }
    const std::vector<StoredResult> whole = store_->Best(2, 0, 1000);
    ASSERT_EQ(whole.size(), all.size());
    for (std::size_t i = 1; i < whole.size(); ++i) {
        const auto& a = whole[i - 1];
        const auto& b = whole[i];
        ASSERT_TRUE(a.score > b.score ||
                    (a.score == b.score &&
                     (a.arrivedMs < b.arrivedMs || (a.arrivedMs == b.arrivedMs && a.id < b.id))))
            << i;
    }
    for (const int size : {1, 7, 50}) {
        std::vector<StoredResult> byKeyset = store_->Best(2, 0, size);
        while (true) {
            const auto next = store_->After(2, Cursor::Of(byKeyset.back()), size);
            if (next.empty()) {
                break;
            }
            byKeyset.insert(byKeyset.end(), next.begin(), next.end());
        }
        EXPECT_EQ(byKeyset, whole) << "keyset pages of " << size;
        for (std::size_t offset = 0; offset < whole.size();
             offset += static_cast<std::size_t>(size)) {
            const auto page = store_->Best(2, static_cast<std::int64_t>(offset), size);
            const auto end = std::min(whole.size(), offset + static_cast<std::size_t>(size));
            ASSERT_EQ(page, std::vector<StoredResult>(whole.begin() + static_cast<long>(offset),
                                                      whole.begin() + static_cast<long>(end)))
                << "offset " << offset << " size " << size;
        }
    }
    EXPECT_TRUE(store_->Best(2, static_cast<std::int64_t>(whole.size()), 50).empty());
    // Each result's rank is its place in the whole order.
    for (std::size_t i = 0; i < whole.size(); i += 13) {
        const Placement again = store_->Record({2, whole[i].score, whole[i].name}, 99999);
        EXPECT_FALSE(again.added);
        EXPECT_EQ(again.rank, static_cast<std::int64_t>(i) + 1) << whole[i].name;
        EXPECT_EQ(again.total, static_cast<std::int64_t>(whole.size()));
    }
}

TEST_P(StoreTest, UpgradesAStoreMadeByTheFirstRelease) {
    // The tables exactly as the first release made them, with its rows.
    const char* first = "CREATE TABLE results ("
                        " id INTEGER PRIMARY KEY,"
                        " level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 3),"
                        " score INTEGER NOT NULL,"
                        " name TEXT NOT NULL,"
                        " arrived INTEGER NOT NULL,"
                        " UNIQUE (level, score, name));"
                        "CREATE INDEX results_best ON results (level, score DESC, arrived, id);";
    const char* firstPostgres =
        "CREATE TABLE results ("
        " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
        " level SMALLINT NOT NULL CHECK (level BETWEEN 1 AND 3),"
        " score BIGINT NOT NULL,"
        " name TEXT NOT NULL,"
        " arrived BIGINT NOT NULL,"
        " UNIQUE (level, score, name));"
        "CREATE INDEX results_best ON results (level, score DESC, arrived, id);";
    Admin(GetParam() == "sqlite" ? first : firstPostgres);
    Admin("INSERT INTO results (level, score, name, arrived) VALUES"
          " (1, 300, 'Ann', 1), (1, 70000, 'Bo', 2), (1, 300, 'Cy', 3), (2, 5, 'Di', 4)");
    store_ = Open();
    EXPECT_EQ(store_->SchemaVersion(), 2);
    EXPECT_EQ(store_->Count(1), 3);
    EXPECT_EQ(store_->Count(2), 1);
    const Placement placement = store_->Record({1, 300, "Eve"}, 10);
    EXPECT_EQ(placement.rank, 4);
    EXPECT_EQ(placement.total, 4);
    EXPECT_EQ(Names(1), (std::vector<std::string>{"Bo", "Ann", "Cy", "Eve"}));
    EXPECT_FALSE(store_->Record({1, 300, "Ann"}, 11).added);
    // Opening it again changes nothing.
    store_ = Open();
    EXPECT_EQ(store_->SchemaVersion(), 2);
    EXPECT_EQ(store_->Count(1), 4);
}

TEST_P(StoreTest, KeepsNoMoreConnectionsThanItsPool) {
    store_ = Open(2);
    std::atomic<bool> done{false};
    std::atomic<int> most{0};
    std::thread watcher([&] {
        while (!done) {
            most = std::max(most.load(), OpenConnections());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                try {
                    (void)store_->Record({1, i, "t" + std::to_string(t)}, i);
                    (void)store_->Best(1, i, 50);
                } catch (const StoreError& e) {
                    ADD_FAILURE() << e.what();
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    done = true;
    watcher.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 2);
    EXPECT_EQ(store_->Count(1), 8 * 40);
}

TEST_P(StoreTest, ABrokenConnectionIsReplacedWithoutFailingTheRequest) {
    if (GetParam() == "sqlite") {
        GTEST_SKIP() << "a SQLite connection is a file, which does not break off";
    }
    store_ = Open(2);
    ASSERT_EQ(store_->Record({3, 10, "before"}, 1).rank, 1);
    ASSERT_EQ(store_->Best(3, 0, 10).size(), 1U);
    // The database drops every connection of the store, as a restart would.
    Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
          " WHERE application_name = 'hexhive-results'");
    for (int i = 0; i < 200 && OpenConnections() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(OpenConnections(), 0);
    const Placement placement = store_->Record({3, 20, "after"}, 2);
    EXPECT_EQ(placement.rank, 1);
    EXPECT_EQ(placement.total, 2);
    EXPECT_EQ(Names(3), (std::vector<std::string>{"after", "before"}));
    EXPECT_TRUE(store_->Healthy().ok);
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

TEST(OpenStore, ChoosesByTheAddressAndRefusesOthers) {
    EXPECT_THROW((void)OpenStore("mysql://x"), StoreError);
    EXPECT_THROW((void)OpenStore("sqlite:"), StoreError);
    EXPECT_THROW((void)OpenStore("sqlite:/nonexistent-folder/x.sqlite"), StoreError);
    EXPECT_THROW((void)OpenStore("postgresql://nobody@/none?host=/nonexistent-folder"), StoreError);
}

} // namespace
} // namespace hexhive::test
