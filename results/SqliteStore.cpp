/*
 * Keeps results in a SQLite file and derives ranks and table pages from it. A method borrows a
 * connection, which carries its own prepared statements, then binds, steps and reads; small guard
 * objects reset the statement and end the transaction even when something throws. Reads made of
 * several queries share one snapshot, and changes go through Write, which lets one thread write at
 * a time. Triggers in the schema keep the tally table in step with the rows, so no method here
 * updates it. SQLite errors surface as StoreError.
 */
#include "results/SqliteStore.h"

#include "results/NameKey.h"
#include "results/Ranking.h"
#include "results/SqliteSql.h"

#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <utility>

namespace hexhive::results {

namespace {

// How long a call waits for a lock held by another connection or process before it fails with
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

// Reads the handle's latest error, so it must run before any other call on that handle. The handle
// is null when SQLite could not even allocate it.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError("SQLite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// A prepared statement, reset and unbound after each use.
class Statement {
  public:
    // The length is passed because a string_view need not end in a zero byte. Only the first
    // statement of the text is compiled. On failure SQLite leaves statement_ null, so the
    // destructor that a throwing constructor skips would have had nothing to free.
    Statement(sqlite3* db, std::string_view query) : db_(db) {
        if (sqlite3_prepare_v3(db, query.data(), static_cast<int>(query.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) {
            Fail(db, "preparing a query");
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, columns in Int and Text from 0. A statement that has been stepped
    // must be reset before it is bound again, or SQLite refuses the value.
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary such as NameKey(name)
    // may be gone by the time Step runs.
    Statement& Bind(int index, const std::string& text) {
        Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is there to read.
    bool Step() {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) {
            return true;
        }
        if (status != SQLITE_DONE) {
            Fail(db_, "running a query");
        }
        return false;
    }
    [[nodiscard]] std::int64_t Int(int column) const {
        return sqlite3_column_int64(statement_, column);
    }
    [[nodiscard]] std::string Text(int column) const {
        // The text must be fetched before its byte count, because the fetch may convert the value
        // and the count refers to the converted form. A NULL column reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(
                          text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    void Reset() {
        // A query left unreset can keep its read snapshot open and hold back checkpoints of the
        // log. The returned status is ignored because it only repeats the error that Step has
        // already thrown.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

  private:
    void Check(int status) {
        if (status != SQLITE_OK) {
            Fail(db_, "binding a value");
        }
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Resets the statement however the use ends.
class Use {
  public:
    explicit Use(Statement& statement) : statement_(statement) {}
    ~Use() { statement_.Reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Statement* operator->() { return &statement_; }

  private:
    Statement& statement_;
};

// sqlite3_exec needs a terminated string, hence the copy. It runs the statements in order and
// stops at the first failure; the message quotes 60 characters because a migration script is long.
void Execute(sqlite3* db, std::string_view script) {
    const std::string text(script);
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(db, "running \"" + text.substr(0, 60) + "\"");
    }
}

// Commits at the end of a scope that did not throw, rolls back otherwise.
class Transaction {
  public:
    Transaction(sqlite3* db, const char* begin) : db_(db) { Execute(db, begin); }
    ~Transaction() {
        if (db_ != nullptr) {
            // The result is ignored: a destructor must not throw, and after some errors SQLite has
            // already rolled back by itself.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Execute(db_, "COMMIT");
        // Cleared only after COMMIT succeeded. If it throws, db_ is still set and the destructor
        // rolls back.
        db_ = nullptr;
    }

  private:
    sqlite3* db_;
};

// Expects the columns id, score, name, arrived. The level comes from the caller because these
// queries are bound to one level and do not select it. Resetting is left to the caller's Use.
std::vector<StoredResult> ReadRows(Statement& statement, int level) {
    std::vector<StoredResult> results;
    while (statement.Step()) {
        results.push_back(
            {statement.Int(0), level, statement.Int(1), statement.Text(2), statement.Int(3)});
    }
    return results;
}

// A stored 0 is ambiguous: a new file has it, and so has one from the first release. The results
// table tells them apart, so the old file counts as version 1 and starts at the second migration.
int Version(sqlite3* db) {
    Statement version(db, "PRAGMA user_version");
    version.Step();
    const auto stored = static_cast<int>(version.Int(0));
    if (stored != 0) {
        return stored;
    }
    Statement tables(db, sqlite_sql::kHasResults);
    tables.Step();
    return tables.Int(0) > 0 ? 1 : 0;
}

// name_key(name) in SQL, for the migration that gives each stored name its key.
void NameKeyFunction(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const std::string key = NameKey(
        text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(values[0])))
             : std::string_view());
    sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Brings the file to the newest schema, one step per transaction.
void Migrate(sqlite3* db) {
    // The function exists only on this connection and must be registered before the loop, since
    // the third migration calls it for each stored row.
    if (sqlite3_create_function_v2(db, "name_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   NameKeyFunction, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(db, "offering name_key()");
    }
    for (;;) {
        // The write lock is taken before the version is read. If two processes start together, the
        // second waits here and then sees the raised version, so no step runs twice.
        Transaction transaction(db, "BEGIN IMMEDIATE");
        const int version = Version(db);
        if (version >= static_cast<int>(sqlite_sql::kMigrations.size())) {
            // Leaving without Commit rolls back a transaction that changed nothing. A file with a
            // higher version than this list is left as it is.
            return;
        }
        Execute(db, sqlite_sql::kMigrations[static_cast<std::size_t>(version)]);
        Execute(db, "PRAGMA user_version = " + std::to_string(version + 1));
        transaction.Commit();
    }
}

} // namespace

class SqliteStore::Connection {
  public:
    explicit Connection(const std::filesystem::path& file, bool migrate) {
        // NOMUTEX drops SQLite's own lock around a connection, so two threads must never use one
        // at the same time. Each method therefore borrows one for its whole run.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // The message belongs to the handle and has to be copied before the close. A failed
            // open usually still yields a handle that must be closed.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("SQLite: cannot open " + file.string() + ": " + message);
        }
        try {
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
            // The journal mode cannot change inside a transaction, so this precedes Migrate. WAL
            // is remembered in the file, but synchronous is a setting of the connection and is
            // needed on each one. With NORMAL a power cut may lose the latest commits without
            // corrupting the file.
            Execute(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
            if (migrate) {
                Migrate(db_);
            }
            // Preparing checks the tables and columns by name, so these lines must follow Migrate
            // and fail on a file with an older schema.
            insert.emplace(db_, sqlite_sql::kInsert);
            find.emplace(db_, sqlite_sql::kFind);
            place.emplace(db_, sqlite_sql::kPlace);
            tallies.emplace(db_, sqlite_sql::kTallies);
            from.emplace(db_, sqlite_sql::kFrom);
            after.emplace(db_, sqlite_sql::kAfter);
            count.emplace(db_, sqlite_sql::kCount);
            probe.emplace(db_, sqlite_sql::kProbe);
            bestSince.emplace(db_, sqlite_sql::kBestSince);
            countSince.emplace(db_, sqlite_sql::kCountSince);
            byId.emplace(db_, sqlite_sql::kById);
            named.emplace(db_, sqlite_sql::kNamed);
            ofPlayer.emplace(db_, sqlite_sql::kOfPlayer);
            logRemoval.emplace(db_, sqlite_sql::kLogRemoval);
            remove.emplace(db_, sqlite_sql::kRemove);
            barred.emplace(db_, sqlite_sql::kBarred);
            allowAgain.emplace(db_, sqlite_sql::kAllowAgain);
        } catch (...) {
            // The destructor does not run for a constructor that throws, so the handle and the
            // statements prepared so far are released here.
            Close();
            throw;
        }
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] sqlite3* db() const { return db_; }

    std::optional<Statement> insert, find, place, tallies, from, after, count, probe;
    std::optional<Statement> bestSince, countSince, byId, named, ofPlayer, logRemoval, remove;
    std::optional<Statement> barred, allowAgain;

  private:
    // Statements must be finalized first: sqlite3_close refuses with SQLITE_BUSY while one is
    // left, and the connection would stay open. A new statement member therefore needs a line
    // here. Resetting an empty optional does nothing, so this also works on a half-built
    // connection.
    void Close() {
        insert.reset();
        find.reset();
        place.reset();
        tallies.reset();
        from.reset();
        after.reset();
        count.reset();
        probe.reset();
        bestSince.reset();
        countSince.reset();
        byId.reset();
        named.reset();
        ofPlayer.reset();
        logRemoval.reset();
        remove.reset();
        barred.reset();
        allowAgain.reset();
        sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3* db_ = nullptr;
};

// The pool's factory reads file_ through this, so the store must stay at its address. Its
// connections do not migrate, and they can only prepare their queries once the tables exist.
SqliteStore::SqliteStore(std::filesystem::path file, int connections)
    : file_(std::move(file)), pool_(static_cast<std::size_t>(connections),
                                    [this] { return std::make_unique<Connection>(file_, false); }) {
    // The first connection creates or upgrades the tables, or says why it cannot.
    Connection first(file_, true);
}

SqliteStore::~SqliteStore() = default;

// Runs work in one transaction and returns its result only after the commit, so a caller never
// gets an answer that was not saved. Writers in this process queue on writeLock_ instead of
// retrying against SQLite's lock; BEGIN IMMEDIATE covers other processes. work must return a
// value.
template <class Work> auto SqliteStore::Write(Work work) {
    auto connection = pool_.Borrow();
    const std::lock_guard lock(writeLock_);
    try {
        Transaction transaction(connection->db(), "BEGIN IMMEDIATE");
        auto result = work(*connection);
        transaction.Commit();
        return result;
    } catch (const StoreError&) {
        // The transaction has been rolled back by now, which lets the checkpoint run. It empties
        // the write-ahead log and gives its space back, which helps when the disk was full. Its
        // own result is ignored and the first error is passed on.
        sqlite3_wal_checkpoint_v2(connection->db(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                  nullptr);
        throw;
    }
}

Placement SqliteStore::Record(const Submission& submission, std::int64_t arrivedMs) {
    return Write([&](Connection& connection) {
        Placement placement;
        placement.result = {0, submission.level, submission.score, submission.name, arrivedMs};
        {
            Use barred(*connection.barred);
            barred->Bind(1, submission.level).Bind(2, submission.score).Bind(3, submission.name);
            barred->Step();
            // A barred result returns before the insert, with id 0 and nothing written. The check
            // shares the transaction with the insert, so a removal cannot slip in between.
            if (barred->Int(0) > 0) {
                placement.barred = true;
                return placement;
            }
        }
        {
            Use insert(*connection.insert);
            insert->Bind(1, submission.level)
                .Bind(2, submission.score)
                .Bind(3, submission.name)
                .Bind(4, arrivedMs)
                .Bind(5, NameKey(submission.name));
            insert->Step();
            // A result already there hits ON CONFLICT DO NOTHING and counts as 0 changes. The
            // tally rows written by the trigger are not included in this count.
            placement.added = sqlite3_changes(connection.db()) > 0;
        }
        // Looks the row up even after an insert, because a repeat must report the first one's id
        // and arrival. Sent at 1000 and again at 5000, it keeps 1000 and its place among equal
        // scores.
        Use find(*connection.find);
        find->Bind(1, submission.level).Bind(2, submission.score).Bind(3, submission.name);
        if (!find->Step()) {
            throw StoreError("SQLite: a recorded result is missing");
        }
        placement.result.id = find->Int(0);
        placement.result.arrivedMs = find->Int(1);

        Use place(*connection.place);
        place->Bind(1, submission.level)
            .Bind(2, submission.score)
            .Bind(3, placement.result.arrivedMs)
            .Bind(4, placement.result.id);
        place->Step();
        // The query counts the results ahead, so the rank is one more: with 500, 400, 400 the
        // later 400 has two ahead and is third of 3.
        placement.rank = place->Int(0) + 1;
        placement.total = place->Int(1);
        return placement;
    });
}

// Avoids a long OFFSET, which would walk over each skipped row. Locate uses the tallies to turn
// the offset into a score and a number of equals to skip. With 900, 700, 700, 700, 500 and offset
// 2, reading starts at score 700 and skips one row. Without a position the list is empty.
std::vector<StoredResult> SqliteStore::Best(int level, std::int64_t offset, int limit) {
    auto connection = pool_.Borrow();
    // One snapshot, so that the counts and the rows agree.
    Transaction snapshot(connection->db(), "BEGIN");
    const TallyReader tallies = [&](int bits, std::int64_t low, std::int64_t high) {
        // Use is local to the lambda, so the statement is reset after each call and Locate can ask
        // again with other bounds.
        Use read(*connection->tallies);
        read->Bind(1, level).Bind(2, bits).Bind(3, low).Bind(4, high);
        std::vector<Tally> found;
        while (read->Step()) {
            found.push_back({read->Int(0), read->Int(1)});
        }
        return found;
    };
    const std::optional<Position> position = Locate(tallies, offset);
    std::vector<StoredResult> rows;
    if (position) {
        Use from(*connection->from);
        from->Bind(1, level).Bind(2, position->score).Bind(3, position->skip).Bind(4, limit);
        rows = ReadRows(*connection->from, level);
    }
    snapshot.Commit();
    return rows;
}

// Continues strictly after the cursor in table order, so the cost does not grow with depth as it
// does with an offset. A single query sees one snapshot by itself and needs no transaction.
std::vector<StoredResult> SqliteStore::After(int level, const Cursor& after, int limit) {
    auto connection = pool_.Borrow();
    Use read(*connection->after);
    read->Bind(1, level)
        .Bind(2, after.score)
        .Bind(3, after.arrivedMs)
        .Bind(4, after.id)
        .Bind(5, limit);
    return ReadRows(*connection->after, level);
}

std::int64_t SqliteStore::Count(int level) {
    auto connection = pool_.Borrow();
    Use count(*connection->count);
    count->Bind(1, level);
    // An aggregate without GROUP BY yields exactly one row, even for an empty level, so the result
    // of Step need not be tested.
    count->Step();
    return count->Int(0);
}

// The tallies know nothing of arrival times, so this query sorts and skips real rows, and a deeper
// offset costs more.
std::vector<StoredResult> SqliteStore::BestSince(int level, std::int64_t sinceMs,
                                                 std::int64_t offset, int limit) {
    auto connection = pool_.Borrow();
    Use best(*connection->bestSince);
    best->Bind(1, level).Bind(2, sinceMs).Bind(3, offset).Bind(4, limit);
    return ReadRows(*connection->bestSince, level);
}

std::int64_t SqliteStore::CountSince(int level, std::int64_t sinceMs) {
    auto connection = pool_.Borrow();
    Use count(*connection->countSince);
    count->Bind(1, level).Bind(2, sinceMs);
    count->Step();
    return count->Int(0);
}

namespace {

std::optional<Placement> PlaceById(SqliteStore::Connection& connection, std::int64_t id);

// Rows of id, level, score, name, arrived.
std::vector<StoredResult> ReadAnyLevel(Statement& statement) {
    std::vector<StoredResult> results;
    while (statement.Step()) {
        results.push_back({statement.Int(0), static_cast<int>(statement.Int(1)), statement.Int(2),
                           statement.Text(3), statement.Int(4)});
    }
    return results;
}

} // namespace

std::optional<Placement> SqliteStore::Find(std::int64_t id) {
    auto connection = pool_.Borrow();
    // The row and its rank come from two queries. The shared snapshot keeps a removal or a new
    // result from falling between them.
    Transaction snapshot(connection->db(), "BEGIN");
    std::optional<Placement> placement = PlaceById(*connection, id);
    snapshot.Commit();
    return placement;
}

std::vector<StoredResult> SqliteStore::Named(std::string_view prefix, int limit) {
    auto connection = pool_.Borrow();
    const std::string key = NameKey(prefix);
    Use named(*connection->named);
    // Keys from key up to but not including PrefixEnd(key) are those that begin with it, so the
    // search is a range on the name index.
    named->Bind(1, key).Bind(2, PrefixEnd(key)).Bind(3, limit);
    return ReadAnyLevel(*connection->named);
}

std::vector<StoredResult> SqliteStore::OfPlayer(const std::string& name, int limit) {
    auto connection = pool_.Borrow();
    Use ofPlayer(*connection->ofPlayer);
    // The key narrows the search through the index, and the exact name then separates players
    // whose names share a key.
    ofPlayer->Bind(1, NameKey(name)).Bind(2, name).Bind(3, limit);
    return ReadAnyLevel(*connection->ofPlayer);
}

std::optional<StoredResult> SqliteStore::Remove(std::int64_t id, std::int64_t nowMs,
                                                const std::string& reason) {
    return Write([&](Connection& connection) -> std::optional<StoredResult> {
        const std::optional<Placement> found = PlaceById(connection, id);
        if (!found) {
            return std::nullopt;
        }
        {
            // The log copies the row out of results, so it must be written before the delete. Its
            // barred column defaults to 1, which makes Record refuse the same result from then on.
            // The delete's trigger lowers the tallies.
            Use log(*connection.logRemoval);
            log->Bind(1, id).Bind(2, nowMs).Bind(3, reason);
            log->Step();
        }
        Use remove(*connection.remove);
        remove->Bind(1, id);
        remove->Step();
        return found->result;
    });
}

namespace {

// Opens no transaction itself; Find and Remove call it inside theirs so that both queries agree.
// It does not set added, which has meaning only for a submission.
std::optional<Placement> PlaceById(SqliteStore::Connection& connection, std::int64_t id) {
    Placement placement;
    {
        Use row(*connection.byId);
        row->Bind(1, id);
        if (!row->Step()) {
            return std::nullopt;
        }
        placement.result = {id, static_cast<int>(row->Int(0)), row->Int(1), row->Text(2),
                            row->Int(3)};
    }
    Use place(*connection.place);
    // The query adds up higher prefixes tier by tier. Score 70000 has the prefixes 0, 1 and 273,
    // so it sums 24-bit prefixes above 0, 16-bit ones from 2 to 255, 8-bit ones from 274 to 511
    // and single scores from 70001 to 70143, then adds earlier equals.
    place->Bind(1, placement.result.level)
        .Bind(2, placement.result.score)
        .Bind(3, placement.result.arrivedMs)
        .Bind(4, id);
    place->Step();
    placement.rank = place->Int(0) + 1;
    placement.total = place->Int(1);
    return placement;
}

} // namespace

// Keeps the given ids and arrival times. The insert has no conflict clause, so one duplicate id or
// result throws and the whole import is rolled back.
void SqliteStore::Import(const std::vector<StoredResult>& rows) {
    (void)Write([&](Connection& connection) {
        Statement insert(connection.db(), sqlite_sql::kImport);
        for (const StoredResult& row : rows) {
            Use use(insert);
            use->Bind(1, row.id)
                .Bind(2, row.level)
                .Bind(3, row.score)
                .Bind(4, row.name)
                .Bind(5, row.arrivedMs)
                .Bind(6, NameKey(row.name));
            use->Step();
        }
        return true;
    });
}

// Lifts the refusal but does not restore the row; the result has to be sent again. False when the
// id was never removed or is already allowed.
bool SqliteStore::AllowAgain(std::int64_t id) {
    return Write([&](Connection& connection) {
        Use allow(*connection.allowAgain);
        allow->Bind(1, id);
        allow->Step();
        return sqlite3_changes(connection.db()) > 0;
    });
}

namespace {

// A connection closed at the end of its scope.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close(db); }
};

} // namespace

void BackUp(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!std::filesystem::exists(from)) {
        throw StoreError("SQLite: no store at " + from.string());
    }
    // Both checks stand before the try block because its handler deletes the target, which must
    // not happen to a file that was there before.
    if (std::filesystem::exists(to)) {
        throw StoreError("SQLite: " + to.string() +
                         " is there already; the backup makes a new file");
    }
    try {
        Handle source;
        Handle copy;
        if (sqlite3_open_v2(from.c_str(), &source.db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            Fail(source.db, "opening " + from.string());
        }
        sqlite3_busy_timeout(source.db, kBusyTimeoutMs);
        if (sqlite3_open_v2(to.c_str(), &copy.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            Fail(copy.db, "making " + to.string());
        }
        sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", source.db, "main");
        if (backup == nullptr) {
            Fail(copy.db, "starting the backup");
        }
        // All pages in one step: one read snapshot, which under write-ahead
        // logging does not hold the server's writers back.
        int status = SQLITE_OK;
        do {
            // Busy and locked are passing states, retried every 50 ms without a limit. Any other
            // error ends the loop.
            status = sqlite3_backup_step(backup, -1);
            if (status == SQLITE_BUSY || status == SQLITE_LOCKED) {
                sqlite3_sleep(50);
            }
        } while (status == SQLITE_OK || status == SQLITE_BUSY || status == SQLITE_LOCKED);
        // Must come before Fail and the closing of the handles: it frees the backup and leaves its
        // error on the copy's handle, where Fail reads it.
        sqlite3_backup_finish(backup);
        if (status != SQLITE_DONE) {
            Fail(copy.db, "copying the pages");
        }
        Statement check(copy.db, "PRAGMA integrity_check");
        // A sound database answers with the single row "ok"; otherwise the rows describe problems,
        // so the first one decides.
        if (!check.Step() || check.Text(0) != "ok") {
            throw StoreError("SQLite: the copy does not check out");
        }
    } catch (const StoreError&) {
        // The handles were closed when the try block was left, so the partial copy can be removed.
        std::filesystem::remove(to);
        throw;
    }
}

int SqliteStore::SchemaVersion() {
    auto connection = pool_.Borrow();
    return Version(connection->db());
}

// Takes the same path as a real write, so it throws StoreError when the file can be read but not
// written. The upsert reuses row 1, and the table never grows.
void SqliteStore::ProbeWrite() {
    (void)Write([](Connection& connection) {
        using namespace std::chrono;
        Use probe(*connection.probe);
        probe->Bind(1, duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
        probe->Step();
        return true;
    });
}

} // namespace hexhive::results
