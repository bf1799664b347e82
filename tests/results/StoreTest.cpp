// One table of cases run against both stores: SQLite in a scratch file and a real
// PostgreSQL server that the test command started (see with_postgres.sh).
#include "results/Moderation.h"
#include "results/PostgresStore.h"
#include "results/SqliteStore.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

// Each test runs once per store name, with GetParam() being "sqlite" or else PostgreSQL. SetUp
// gives it an empty database and puts the store in store_; only one of file_ and conninfo_ is
// filled in a run. Tests may replace store_ through Open to act as a new process, and use Admin to
// reach the same database behind the store's back.
class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            // A parameterised test's name holds a slash, as in
            // "RecordsRanksAndListsBestFirst/sqlite", which would read as a folder in the path
            // below.
            std::replace(name.begin(), name.end(), '/', '_');
            // The process id and the test's name keep the files of tests that run side by side
            // apart.
            file_ = std::filesystem::temp_directory_path() /
                    ("hexhive_results_" + std::to_string(::getpid()) + "_" + name + ".sqlite");
            // A run that died before TearDown may have left files under the same name, and the
            // test must begin with no rows.
            RemoveFiles();
            // For the upgrade test store_ stays null here, so that test has to call Open itself
            // before it uses the store.
            if (!UpgradeTest()) {
                store_ = Open();
            }
            return;
        }
        const char* conninfo = std::getenv("HEXHIVE_TEST_POSTGRES");
        if (conninfo == nullptr || *conninfo == '\0') {
            // Skipping in SetUp means the test's body does not run, but TearDown still does. That
            // works because store_ is null and file_ is empty at this point.
            GTEST_SKIP() << "PostgreSQL half skipped: no server was started for this run "
                            "(see with_postgres.sh)";
        }
        conninfo_ = conninfo;
        PGconn* db = PQconnectdb(conninfo);
        ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
        // This wipes the whole public schema, so the variable must name a database that is kept
        // for tests alone. Raising the message level silences the notices that a cascading drop
        // prints for the objects it takes along.
        PQclear(PQexec(db, "SET client_min_messages TO warning; DROP SCHEMA public CASCADE; "
                           "CREATE SCHEMA public"));
        PQfinish(db);
        if (!UpgradeTest()) {
            store_ = Open();
        }
    }
    // That test makes the store's tables itself, as an older release did.
    static bool UpgradeTest() {
        // The name ends in "/sqlite" or "/postgresql", hence the test on its beginning. Renaming
        // that test without changing this prefix would make SetUp open a store before the test has
        // laid down its old tables.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
            .starts_with("UpgradesAStore");
    }
    void TearDown() override {
        // The store is destroyed first, so that its files are not deleted from under it.
        store_.reset();
        RemoveFiles();
    }
    // Builds another store on the same database, leaving store_ alone. In "store_ = Open()" the
    // new store is made before the old one is destroyed, so both exist for a moment; reset store_
    // first where that matters.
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
        // A failed ASSERT in here leaves only this helper, not the test that called it; the
        // failure is recorded all the same.
        if (GetParam() == "sqlite") {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
            char* error = nullptr;
            // sqlite3_exec runs every statement of the script and stops at the first error. The
            // message it allocates then must be released with sqlite3_free, which accepts null
            // when there was none.
            EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK)
                << (error ? error : "");
            sqlite3_free(error);
            sqlite3_close(db);
            return;
        }
        PGconn* db = PQconnectdb(conninfo_.c_str());
        ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
        PGresult* result = PQexec(db, script.c_str());
        // Both outcomes count as success, since a script may end in a SELECT, which returns rows,
        // or in a statement that returns none. For a script of several statements PQexec hands
        // back the last result, or the error that stopped it.
        EXPECT_TRUE(PQresultStatus(result) == PGRES_COMMAND_OK ||
                    PQresultStatus(result) == PGRES_TUPLES_OK)
            << PQerrorMessage(db);
        PQclear(result);
        PQfinish(db);
    }
    // The database connections that stores hold open right now.
    [[nodiscard]] int OpenConnections() const {
        // SQLite has no list of its connections, so the process's open descriptors that point at
        // the database file are counted instead. The "-wal" and "-shm" files have other paths and
        // do not count. This relies on Linux's /proc.
        if (GetParam() == "sqlite") {
            int count = 0;
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
                std::error_code error;
                // A descriptor can be closed by another thread between the listing and this read.
                // The overload with an error code then returns an empty path, which matches
                // nothing, where the other one would throw.
                if (std::filesystem::read_symlink(entry.path(), error) == file_) {
                    ++count;
                }
            }
            return count;
        }
        PGconn* db = PQconnectdb(conninfo_.c_str());
        // Stores are recognised by their application name, which the connection made here for
        // counting does not set.
        PGresult* result = PQexec(db, "SELECT count(*) FROM pg_stat_activity"
                                      " WHERE application_name = 'hexhive-results'");
        // A failed query gives -1 and not 0, so it cannot pass for "no connections" in a test that
        // waits for zero.
        const int count =
            PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        PQfinish(db);
        return count;
    }
    void RemoveFiles() const {
        // file_ is empty in PostgreSQL runs; without this return the loop would go for files
        // called "-wal" and "-shm" in the working folder.
        if (file_.empty()) {
            return;
        }
        // SQLite keeps the other two beside the database in write-ahead mode. A leftover log must
        // not meet a new database of the same name. Removing a file that is not there is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
    }
    // Lists at most the first 100 names of a level, best first, so it suits tests with small
    // tables only.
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
    // One publication and what Record must answer to it: the rank and total are those of its level
    // just after the step.
    struct Step {
        Submission submission;
        std::int64_t at;
        std::int64_t rank;
        std::int64_t total;
        bool added;
    };
    // The steps build on each other, so their order matters. When Di arrives with 500, level 2
    // holds 900, 700 and Ann's earlier 500, which makes her fourth of four. The 100 near the end
    // has five better scores above it and only the 0 below: sixth of seven.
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
        // The literal 1000 is Ann's first arrival and fits because hers is the only repeated step;
        // another repeat would need its own expected time.
        EXPECT_EQ(placement.result.arrivedMs, step.added ? step.at : 1000); // first arrival kept
    }
    EXPECT_EQ(Names(2), (std::vector<std::string>{"Robert'); DROP TABLE results;--", "Bo", "Cy",
                                                  "Ann", "Di", "Zo\xC3\xAB \"&<script>", ""}));
    EXPECT_EQ(store_->Count(2), 7);
    EXPECT_EQ(store_->Count(1), 1);
    EXPECT_EQ(store_->Count(3), 0);
    EXPECT_TRUE(store_->Best(3, 0, 50).empty());

    // Offset 3 skips the top score, Bo and Cy, so a page of two holds the equal scores of Ann and
    // Di, the earlier one first.
    const auto page = store_->Best(2, 3, 2);
    ASSERT_EQ(page.size(), 2U);
    EXPECT_EQ(page[0].name, "Ann");
    EXPECT_EQ(page[0].score, 500);
    EXPECT_EQ(page[0].level, 2);
    EXPECT_EQ(page[1].name, "Di");
    // An offset equal to the count is just past the last row and gives an empty page, not an
    // error.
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
                // The level follows the same remainder as the sharing, so the shared results all
                // lie in level 1 and each thread's own ones in levels 2 and 3.
                const Submission submission{1 + i % 3, i,
                                            shared ? "shared" : "t" + std::to_string(t)};
                // An exception that left the thread's function would end the whole test program,
                // so it is turned into a recorded failure here.
                try {
                    const Placement placement = store_->Record(submission, 1000 + i);
                    added += placement.added ? 1 : 0;
                    // The rank and total must fit together even while other threads are adding
                    // rows; a rank above the total would mean they were taken from different
                    // states of the table.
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
    // Of the 60 rounds, 20 are shared and 40 are a thread's own: 8 * 40 + 20 = 340. The added
    // count comes to 340 only if each shared result was reported as new to exactly one of the
    // eight threads.
    const int distinct = kThreads * (kEach - kEach / 3) + kEach / 3;
    EXPECT_EQ(added, distinct);
    EXPECT_EQ(store_->Count(1) + store_->Count(2) + store_->Count(3), distinct);
}

TEST_P(StoreTest, PagesByOffsetAndByKeysetAgreeWithTheWholeOrder) {
    // Many equal scores, and scores that differ only in low or only in high bits.
    std::vector<Submission> all;
    for (int i = 0; i < 230; ++i) {
        // Every seventh score is 500, which gives 33 equal ones. The others add a multiple of 2^24
        // to a number below 1000: i = 3 gives 757, and i = 1 gives 919 + 16,777,216 = 16,778,135.
        // An order that looked at only part of the number would show up.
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
        // The order is score downwards, then arrival, then id. The comparison is strict, so a row
        // listed twice fails it as well.
        ASSERT_TRUE(a.score > b.score ||
                    (a.score == b.score &&
                     (a.arrivedMs < b.arrivedMs || (a.arrivedMs == b.arrivedMs && a.id < b.id))))
            << i;
    }
    // With size 1 every pair of neighbours is split by a page boundary. Neither 7 nor 50 divides
    // 230, so those runs end in a short page of 6 and 30 rows.
    for (const int size : {1, 7, 50}) {
        std::vector<StoredResult> byKeyset = store_->Best(2, 0, size);
        while (true) {
            // Each page starts after the last row gathered so far, and the first empty page ends
            // the walk. back() needs at least one row, which the size check above has ensured.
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
            // Clamps the last page to the rows there are: offset 200 with size 50 ends at 230, not
            // 250.
            const auto end = std::min(whole.size(), offset + static_cast<std::size_t>(size));
            ASSERT_EQ(page, std::vector<StoredResult>(whole.begin() + static_cast<long>(offset),
                                                      whole.begin() + static_cast<long>(end)))
                << "offset " << offset << " size " << size;
        }
    }
    EXPECT_TRUE(store_->Best(2, static_cast<std::int64_t>(whole.size()), 50).empty());
    // Each result's rank is its place in the whole order.
    for (std::size_t i = 0; i < whole.size(); i += 13) {
        // Publishing a stored result again adds nothing and reports where the first one stands, so
        // the list in whole stays true throughout the loop. Index 13, for instance, must come back
        // as rank 14.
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
    // The old tables must be in place before any store is opened on this database, which is why
    // SetUp leaves the opening to this test.
    Admin(GetParam() == "sqlite" ? first : firstPostgres);
    Admin("INSERT INTO results (level, score, name, arrived) VALUES"
          " (1, 300, 'Ann', 1), (1, 70000, 'Bo', 2), (1, 300, 'Cy', 3), (2, 5, 'Di', 4),"
          " (3, 9, '\xC3\x89LO\xC3\x8FSE', 5)");
    // Opening is what upgrades: nothing else is called before the new version, the search by name
    // and the counts are expected to work on the old rows.
    store_ = Open();
    EXPECT_EQ(store_->SchemaVersion(), 4);
    // Names stored before search was there are found too, capitals or not.
    ASSERT_EQ(store_->Named("\xC3\xA9lo\xC3\xAF", 5).size(), 1U);
    EXPECT_EQ(store_->Named("b", 5).at(0).name, "Bo");
    EXPECT_EQ(store_->Count(1), 3);
    EXPECT_EQ(store_->Count(2), 1);
    const Placement placement = store_->Record({1, 300, "Eve"}, 10);
    // Eve's 300 equals those of Ann and Cy, who arrived at 1 and 3. She arrives at 10 and so comes
    // after them and Bo, fourth of four.
    EXPECT_EQ(placement.rank, 4);
    EXPECT_EQ(placement.total, 4);
    EXPECT_EQ(Names(1), (std::vector<std::string>{"Bo", "Ann", "Cy", "Eve"}));
    EXPECT_FALSE(store_->Record({1, 300, "Ann"}, 11).added);
    // Opening it again changes nothing.
    store_ = Open();
    EXPECT_EQ(store_->SchemaVersion(), 4);
    EXPECT_EQ(store_->Count(1), 4);
}

TEST_P(StoreTest, KeepsNoMoreConnectionsThanItsPool) {
    // The store from SetUp, opened with up to four connections, must be replaced before the
    // watcher starts, or its connections would be counted too.
    store_ = Open(2);
    std::atomic<bool> done{false};
    std::atomic<int> most{0};
    std::thread watcher([&] {
        while (!done) {
            // Only this thread writes the maximum, so reading it and storing it again loses no
            // update. It is a sample about every 5 ms, not a record of every moment.
            most = std::max(most.load(), OpenConnections());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t) {
        // Eight threads share two connections, so a call that finds both busy has to wait for one
        // and must not throw.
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
    // The watcher loops until this is set, and it must be joined before its maximum is read.
    done = true;
    watcher.join();
    EXPECT_EQ(failures, 0);
    // The lower bound shows that the counting works at all. If OpenConnections found nothing or
    // failed, the limit of two would hold for no good reason.
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 2);
    EXPECT_EQ(store_->Count(1), 8 * 40);
}

TEST_P(StoreTest, ABrokenConnectionIsReplacedWithoutFailingTheRequest) {
    if (GetParam() == "sqlite") {
        GTEST_SKIP() << "a SQLite connection is a file, which does not break off";
    }
    store_ = Open(2);
    // These two calls make sure the store has a connection that was in use before the database
    // cuts it off.
    ASSERT_EQ(store_->Record({3, 10, "before"}, 1).rank, 1);
    ASSERT_EQ(store_->Best(3, 0, 10).size(), 1U);
    // The database drops every connection of the store, as a restart would.
    Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
          " WHERE application_name = 'hexhive-results'");
    // pg_terminate_backend only sends a signal, and the connections vanish a little later. The
    // loop pauses for up to 200 * 10 ms, two seconds in all, before the check below gives up.
    for (int i = 0; i < 200 && OpenConnections() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(OpenConnections(), 0);
    // The store was not reopened, so this call meets the dead connection and has to get a new one
    // by itself. The row from before the break still counts: 20 beats 10, first of two.
    const Placement placement = store_->Record({3, 20, "after"}, 2);
    EXPECT_EQ(placement.rank, 1);
    EXPECT_EQ(placement.total, 2);
    EXPECT_EQ(Names(3), (std::vector<std::string>{"after", "before"}));
    EXPECT_TRUE(store_->Healthy().ok);
}

TEST_P(StoreTest, FindsByNameIdAndTimeAndRemovesIntoTheLog) {
    constexpr std::int64_t kDay = 86'400'000;
    // Later checks pick rows by their place here, ids[1] being ANNA and ids[4] being Bob, so new
    // rows belong at the end.
    const struct {
        int level;
        std::int64_t score;
        std::string name;
        std::int64_t arrived;
    } rows[] = {
        {1, 300, "Ann", 1 * kDay},   {2, 500, "ANNA", 2 * kDay},
        {2, 400, "Ann", 3 * kDay},   {2, 200, "annika", 9 * kDay},
        {2, 900, "Bob", 10 * kDay},  {3, 100, "\xC3\x89lo\xC3\xAFse", 10 * kDay},
        {2, 150, "an_%", 10 * kDay},
    };
    std::vector<std::int64_t> ids;
    for (const auto& row : rows) {
        ids.push_back(store_->Record({row.level, row.score, row.name}, row.arrived).result.id);
    }
    const auto names = [](const std::vector<StoredResult>& found) {
        std::vector<std::string> out;
        for (const StoredResult& row : found) {
            out.push_back(row.name + "/" + std::to_string(row.level) + "/" +
                          std::to_string(row.score));
        }
        return out;
    };
    using Names = std::vector<std::string>;
    // By name key, then level, each level's best first; the exact key comes first.
    EXPECT_EQ(names(store_->Named("aNn", 10)),
              (Names{"Ann/1/300", "Ann/2/400", "ANNA/2/500", "annika/2/200"}));
    EXPECT_EQ(names(store_->Named("ann", 2)), (Names{"Ann/1/300", "Ann/2/400"}));
    EXPECT_EQ(names(store_->Named("\xC3\xA9l", 10)), (Names{"\xC3\x89lo\xC3\xAFse/3/100"}));
    // In an SQL LIKE pattern the underscore stands for any character, and "an_" would also find
    // Ann, ANNA and annika. It must be matched as a plain character.
    EXPECT_EQ(names(store_->Named("an_", 10)), (Names{"an_%/2/150"})); // no wildcards
    EXPECT_TRUE(store_->Named("zz", 10).empty());
    // Unlike the search, this takes the whole name with its capitals as they are, so "ann" in the
    // next line finds nobody.
    EXPECT_EQ(names(store_->OfPlayer("Ann", 10)), (Names{"Ann/1/300", "Ann/2/400"}));
    EXPECT_TRUE(store_->OfPlayer("ann", 10).empty());

    // The starting time is included: annika arrived exactly at day 9 and is listed, while ANNA and
    // Ann from days 2 and 3 are not.
    EXPECT_EQ(names(store_->BestSince(2, 9 * kDay, 0, 10)),
              (Names{"Bob/2/900", "annika/2/200", "an_%/2/150"}));
    EXPECT_EQ(names(store_->BestSince(2, 9 * kDay, 1, 1)), (Names{"annika/2/200"}));
    EXPECT_EQ(store_->CountSince(2, 9 * kDay), 3);
    EXPECT_EQ(store_->CountSince(2, 0), 5);

    const auto anna = store_->Find(ids[1]);
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->result, (StoredResult{ids[1], 2, 500, "ANNA", 2 * kDay}));
    EXPECT_EQ(anna->rank, 2);
    EXPECT_EQ(anna->total, 5);
    EXPECT_FALSE(store_->Find(ids.back() + 1000));

    // Bob leaves; Anna moves up and the log of removals keeps him.
    const auto removed = store_->Remove(ids[4], 11 * kDay, "cheated");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->name, "Bob");
    EXPECT_FALSE(store_->Remove(ids[4], 11 * kDay, "twice"));
    EXPECT_FALSE(store_->Find(ids[4]));
    EXPECT_EQ(store_->Find(ids[1])->rank, 1);
    EXPECT_EQ(store_->Count(2), 4);
    store_.reset();
    store_ = Open(); // the log is in the database, not in this process
    EXPECT_EQ(store_->Count(2), 4);
}

TEST_P(StoreTest, TheMakerListsAndRemovesFromTheCommandLine) {
    const std::int64_t bob = store_->Record({2, 900, "Bob"}, 1'000).result.id;
    (void)store_->Record({1, 50, "bobby"}, 2'000);
    (void)store_->Record({2, 400, "Ann"}, 3'000);
    const std::string database = GetParam() == "sqlite" ? "sqlite:" + file_.string() : conninfo_;
    // Runs one command on the test's database and catches what it prints. The clock stands still
    // at one day after the epoch, which is the removal time looked for at the end of this test.
    const auto run = [&](std::vector<std::string> args, std::string& out, std::string& log) {
        args.insert(args.end(), {"--database", database});
        std::ostringstream outStream;
        std::ostringstream logStream;
        const int status = RunModeration(args, outStream, logStream, [] { return 86'400'000; });
        out = outStream.str();
        log = logStream.str();
        return status;
    };
    std::string out;
    std::string log;
    EXPECT_EQ(run({"list", "--name", "BOB"}, out, log), 0);
    // Matching ignores capitals, and the full match Bob precedes bobby. Using bob + 1 relies on
    // the two being recorded one directly after the other, with no other writer.
    EXPECT_EQ(out, std::to_string(bob) + "\tExpert\t900\t1970-01-01\tBob\n" +
                       std::to_string(bob + 1) + "\tNovice\t50\t1970-01-01\tbobby\n");

    EXPECT_EQ(run({"remove", std::to_string(bob), "--reason", "a forged result"}, out, log), 0);
    EXPECT_EQ(log, "hexhive-results: removed " + std::to_string(bob) +
                       "\tExpert\t900\t1970-01-01\tBob (a forged result)\n");
    EXPECT_EQ(run({"remove", std::to_string(bob)}, out, log), 1);
    EXPECT_EQ(log, "hexhive-results: no result " + std::to_string(bob) + "\n");
    EXPECT_EQ(run({"list", "--name", "bob"}, out, log), 0);
    EXPECT_EQ(out, std::to_string(bob + 1) + "\tNovice\t50\t1970-01-01\tbobby\n");
    EXPECT_EQ(run({"list", "--name", "zed"}, out, log), 1);
    // Misuse gives status 2 and the usage text, as opposed to 1 for a well-formed command that
    // finds nothing.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"remove", "x"},
                                                  {"remove", "0"},
                                                  {"list"},
                                                  {"list", "--reason", "r"},
                                                  {"remove", "1", "--name", "n"}}) {
        // The remainder keeps the index inside the list: for {"list"} it is 1 % 1 = 0, so the
        // message repeats the command and does not read past the end.
        EXPECT_EQ(run(wrong, out, log), 2) << wrong[0] << " " << wrong[1 % wrong.size()];
        EXPECT_TRUE(log.starts_with("usage:"));
    }
    EXPECT_EQ(store_->Count(2), 1);

    // The removal is kept with its time and reason.
    const std::string logged =
        "SELECT name || '/' || removed || '/' || reason FROM removed_results";
    std::string row;
    if (GetParam() == "sqlite") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, logged.c_str(), -1, &statement, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        // The text belongs to the statement and is gone after the next step or finalize, so it is
        // copied into a string first.
        row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    } else {
        PGconn* db = PQconnectdb(conninfo_.c_str());
        PGresult* result = PQexec(db, logged.c_str());
        ASSERT_EQ(PQntuples(result), 1) << PQerrorMessage(db);
        row = PQgetvalue(result, 0, 0);
        PQclear(result);
        PQfinish(db);
    }
    EXPECT_EQ(row, "Bob/86400000/a forged result");
}

TEST_P(StoreTest, ARemovedResultIsRefusedUntilAllowedAgain) {
    const Placement first = store_->Record({2, 900, "Bob"}, 1'000);
    ASSERT_TRUE(store_->Remove(first.result.id, 2'000, "forged"));
    // A barred result raises no error: Record returns normally and says so in the placement, with
    // nothing stored.
    const Placement again = store_->Record({2, 900, "Bob"}, 3'000);
    EXPECT_TRUE(again.barred);
    EXPECT_FALSE(again.added);
    EXPECT_EQ(store_->Count(2), 0);
    // Another score or name is another result.
    EXPECT_TRUE(store_->Record({2, 901, "Bob"}, 3'000).added);
    EXPECT_TRUE(store_->Record({2, 900, "bob"}, 3'000).added);

    const std::string database = GetParam() == "sqlite" ? "sqlite:" + file_.string() : conninfo_;
    std::ostringstream out;
    std::ostringstream log;
    const std::string id = std::to_string(first.result.id);
    // The id of the removed result still names it here, although its row is gone from the table.
    EXPECT_EQ(RunModeration({"remove", id, "--allow-again", "--database", database}, out, log,
                            [] { return 0; }),
              0)
        << log.str();
    EXPECT_FALSE(store_->AllowAgain(first.result.id)); // once is enough
    const Placement back = store_->Record({2, 900, "Bob"}, 4'000);
    EXPECT_TRUE(back.added);
    EXPECT_FALSE(back.barred);
    EXPECT_NE(back.result.id, first.result.id); // a new row, not the old one revived
    // The three are Bob with 901, bob with 900 and the Bob with 900 that was allowed back.
    EXPECT_EQ(store_->Count(2), 3);
}

TEST_P(StoreTest, CopiesIntoTheOtherStoreAndBackWithIdsAndPlacesIntact) {
    if (GetParam() == "sqlite") {
        GTEST_SKIP() << "needs both stores: runs as the PostgreSQL case";
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("hexhive_copy_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string first = "sqlite:" + (folder / "first.sqlite").string();
    const std::string back = "sqlite:" + (folder / "back.sqlite").string();
    std::int64_t gone = 0;
    {
        // The block closes this store before the copying starts from its file.
        SqliteStore source(folder / "first.sqlite");
        for (int i = 0; i < 2500; ++i) {
            (void)source.Record({1 + i % 3, (i * 7919) % 1000, "P\xC3\xA9" + std::to_string(i)}, i);
        }
        // The literal is split because a hex escape takes in every hex digit that follows;
        // unsplit, "\xA917" would be read as one number.
        gone = source
                   .Named("P\xC3\xA9"
                          "17",
                          1)
                   .at(0)
                   .id;
        // The gap tells kept ids from ids given out afresh, which would close it and shift those
        // that follow.
        ASSERT_TRUE(source.Remove(gone, 0, "a gap in the ids"));
    }
    const auto copy = [](const std::string& from, const std::string& to, std::string& log) {
        std::ostringstream out;
        std::ostringstream logStream;
        const int status =
            RunModeration({"copy", "--from", from, "--to", to}, out, logStream, [] { return 0; });
        log = logStream.str();
        return status;
    };
    std::string log;
    ASSERT_EQ(copy(first, conninfo_, log), 0) << log;
    EXPECT_EQ(copy(first, conninfo_, log), 1) << "a second copy into a full store";
    ASSERT_EQ(copy(conninfo_, back, log), 0) << log;

    SqliteStore original(folder / "first.sqlite");
    SqliteStore returned(folder / "back.sqlite");
    for (int level = 1; level <= 3; ++level) {
        // The limit is well above the roughly 830 rows of a level, so whole tables are compared,
        // ids and arrival times included.
        const auto rows = original.Best(level, 0, 5000);
        EXPECT_EQ(store_->Best(level, 0, 5000), rows) << level;
        EXPECT_EQ(returned.Best(level, 0, 5000), rows) << level;
        EXPECT_EQ(store_->Count(level), original.Count(level));
        // Pages by offset stand on the kept counts: the copy's agree.
        EXPECT_EQ(store_->Best(level, 400, 10), original.Best(level, 400, 10));
        EXPECT_EQ(returned.Best(level, 400, 10), original.Best(level, 400, 10));
    }
    const std::int64_t some = original.Best(2, 123, 1).at(0).id;
    EXPECT_EQ(store_->Find(some)->rank, original.Find(some)->rank);
    EXPECT_FALSE(store_->Find(gone));
    // New results get ids above the copied ones.
    const Placement fresh = store_->Record({1, 5, "new"}, 9'999);
    // The copied ids run up to 2500. A target that went on counting from its own start would hand
    // out an id that is already taken.
    EXPECT_GT(fresh.result.id, 2500);
    EXPECT_EQ(copy("sqlite:" + (folder / "none.sqlite").string(), back, log), 1);
    std::filesystem::remove_all(folder);
}

// The names given here are what GetParam() returns and what the tests compare with "sqlite"; they
// also become the suffix of each test's name, which allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothStores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

TEST(Moderation, NeverMakesAStoreAndBacksUpOnlySqlite) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("hexhive_moderation_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto run = [](std::vector<std::string> args, std::string& log) {
        std::ostringstream out;
        std::ostringstream logStream;
        const int status = RunModeration(args, out, logStream, [] { return 0; });
        log = logStream.str();
        return status;
    };
    std::string log;
    const std::string missing = "sqlite:" + (folder / "missing.sqlite").string();
    EXPECT_EQ(run({"list", "--name", "a", "--database", missing}, log), 1);
    EXPECT_EQ(run({"remove", "1", "--database", missing}, log), 1);
    EXPECT_TRUE(log.starts_with("hexhive-results: no store at ")) << log;
    // SQLite creates a missing file when it opens one in the usual way, so a mistyped path could
    // otherwise leave an empty store behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.sqlite"));

    // A backup while another thread goes on publishing is a whole store.
    const auto live = folder / "live.sqlite";
    {
        SqliteStore store(live);
        for (int i = 0; i < 200; ++i) {
            (void)store.Record({1 + i % 3, i, "Before " + std::to_string(i)}, i);
        }
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; !done; ++i) {
                (void)store.Record({2, 10'000 + i, "During " + std::to_string(i)}, i);
            }
        });
        const std::string database = "sqlite:" + live.string();
        const int status =
            run({"backup", (folder / "copy.sqlite").string(), "--database", database}, log);
        // The writer is stopped and joined before the status is asserted. A failed ASSERT returns
        // at once, and destroying a thread that is still joinable ends the program.
        done = true;
        writer.join();
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(run({"backup", (folder / "copy.sqlite").string(), "--database", database}, log),
                  1);
        EXPECT_NE(log.find("is there already"), std::string::npos) << log;
    }
    SqliteStore copy(folder / "copy.sqlite");
    // Of the 200 rows written first, levels 1 and 2 got 67 each. The writer adds to level 2 only,
    // so level 1 is exact and level 2 has just a lower bound.
    EXPECT_EQ(copy.Count(1), 67);
    EXPECT_GE(copy.Count(2), 67);
    // Its kept counts agree with its rows: every row of the level is reachable.
    EXPECT_EQ(static_cast<std::int64_t>(copy.Best(2, 0, 100'000).size()), copy.Count(2));
    EXPECT_EQ(run({"backup", (folder / "x.sqlite").string(), "--database", missing}, log), 1);
    EXPECT_EQ(
        run({"backup", (folder / "x.sqlite").string(), "--database", "postgresql://nobody@/none"},
            log),
        2);
    EXPECT_NE(log.find("pg_dump"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// Every refusal, whether an unknown scheme, an empty path or a database that cannot be opened,
// arrives as a StoreError. A host that starts with a slash is a socket folder to libpq, so the
// last case fails without touching the network.
TEST(OpenStore, ChoosesByTheAddressAndRefusesOthers) {
    EXPECT_THROW((void)OpenStore("mysql://x"), StoreError);
    EXPECT_THROW((void)OpenStore("sqlite:"), StoreError);
    EXPECT_THROW((void)OpenStore("sqlite:/nonexistent-folder/x.sqlite"), StoreError);
    EXPECT_THROW((void)OpenStore("postgresql://nobody@/none?host=/nonexistent-folder"), StoreError);
}

} // namespace
} // namespace hexhive::test
