#include "results/SqliteStore.h"

#include "results/NameKey.h"
#include "results/StoreSql.h"

#include <sqlite3.h>

#include <optional>
#include <utility>

namespace hexhive::results {

namespace {

constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS results ("
    " id INTEGER PRIMARY KEY,"
    " level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 3),"
    " score INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " arrived INTEGER NOT NULL,"
    " name_key TEXT NOT NULL,"
    " UNIQUE (level, score, name));"
    "CREATE INDEX IF NOT EXISTS results_best ON results (level, score DESC, arrived, id);"
    "CREATE INDEX IF NOT EXISTS results_recent ON results (level, arrived);"
    "CREATE INDEX IF NOT EXISTS results_names ON results (name_key, level, score DESC, id);"
    "CREATE TABLE IF NOT EXISTS removed_results ("
    " id INTEGER PRIMARY KEY, level INTEGER NOT NULL, score INTEGER NOT NULL,"
    " name TEXT NOT NULL, arrived INTEGER NOT NULL, removed INTEGER NOT NULL,"
    " reason TEXT NOT NULL);";

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError("SQLite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// A prepared statement, reset and unbound after each use.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view query) : db_(db) {
        const std::string text = sql::ForSqlite(query);
        if (sqlite3_prepare_v3(db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement_,
                               nullptr) != SQLITE_OK) {
            Fail(db, "preparing a query");
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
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
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(
                          text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    void Reset() {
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

void Execute(sqlite3* db, const char* script) {
    if (sqlite3_exec(db, script, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(db, std::string("running \"") + script + "\"");
    }
}

} // namespace

class SqliteStore::Connection {
  public:
    explicit Connection(const std::filesystem::path& file) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("SQLite: cannot open " + file.string() + ": " + message);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        Execute(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
        Execute(db_, kSchema);
        insert.emplace(db_, sql::kInsert);
        find.emplace(db_, sql::kFind);
        place.emplace(db_, sql::kPlace);
        best.emplace(db_, sql::kBest);
        count.emplace(db_, sql::kCount);
        bestSince.emplace(db_, sql::kBestSince);
        countSince.emplace(db_, sql::kCountSince);
        byId.emplace(db_, sql::kById);
        named.emplace(db_, sql::kNamed);
        ofPlayer.emplace(db_, sql::kOfPlayer);
    }
    ~Connection() {
        insert.reset();
        find.reset();
        place.reset();
        best.reset();
        count.reset();
        bestSince.reset();
        countSince.reset();
        byId.reset();
        named.reset();
        ofPlayer.reset();
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] sqlite3* db() const { return db_; }

    std::optional<Statement> insert;
    std::optional<Statement> find;
    std::optional<Statement> place;
    std::optional<Statement> best;
    std::optional<Statement> count;
    std::optional<Statement> bestSince;
    std::optional<Statement> countSince;
    std::optional<Statement> byId;
    std::optional<Statement> named;
    std::optional<Statement> ofPlayer;

  private:
    sqlite3* db_ = nullptr;
};

SqliteStore::SqliteStore(std::filesystem::path file)
    : file_(std::move(file)), pool_([this] { return std::make_unique<Connection>(file_); }) {
    pool_.Keep(std::make_unique<Connection>(file_)); // creates the table, or says why not
}

SqliteStore::~SqliteStore() = default;

Placement SqliteStore::Record(const Submission& submission, std::int64_t arrivedMs) {
    auto connection = pool_.Borrow();
    Placement placement;
    placement.result = {0, submission.level, submission.score, submission.name, arrivedMs};
    {
        const std::lock_guard lock(writeLock_);
        Execute(connection->db(), "BEGIN IMMEDIATE");
        try {
            Use insert(*connection->insert);
            insert->Bind(1, submission.level)
                .Bind(2, submission.score)
                .Bind(3, submission.name)
                .Bind(4, arrivedMs)
                .Bind(5, NameKey(submission.name));
            insert->Step();
            placement.added = sqlite3_changes(connection->db()) > 0;
            Execute(connection->db(), "COMMIT");
        } catch (const StoreError&) {
            sqlite3_exec(connection->db(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    Use find(*connection->find);
    find->Bind(1, submission.level).Bind(2, submission.score).Bind(3, submission.name);
    if (!find->Step()) {
        throw StoreError("SQLite: a recorded result is missing");
    }
    placement.result.id = find->Int(0);
    placement.result.arrivedMs = find->Int(1);

    Use place(*connection->place);
    place->Bind(1, submission.level)
        .Bind(2, submission.score)
        .Bind(3, placement.result.arrivedMs)
        .Bind(4, placement.result.id);
    place->Step();
    placement.rank = place->Int(0) + 1;
    placement.total = place->Int(1);
    return placement;
}

std::vector<StoredResult> SqliteStore::Best(int level, std::int64_t offset, int limit) {
    auto connection = pool_.Borrow();
    Use best(*connection->best);
    best->Bind(1, level).Bind(2, offset).Bind(3, limit);
    std::vector<StoredResult> results;
    while (best->Step()) {
        results.push_back({best->Int(0), level, best->Int(1), best->Text(2), best->Int(3)});
    }
    return results;
}

std::int64_t SqliteStore::Count(int level) {
    auto connection = pool_.Borrow();
    Use count(*connection->count);
    count->Bind(1, level);
    count->Step();
    return count->Int(0);
}

std::vector<StoredResult> SqliteStore::BestSince(int level, std::int64_t sinceMs,
                                                 std::int64_t offset, int limit) {
    auto connection = pool_.Borrow();
    Use best(*connection->bestSince);
    best->Bind(1, level).Bind(2, sinceMs).Bind(3, offset).Bind(4, limit);
    std::vector<StoredResult> results;
    while (best->Step()) {
        results.push_back({best->Int(0), level, best->Int(1), best->Text(2), best->Int(3)});
    }
    return results;
}

std::int64_t SqliteStore::CountSince(int level, std::int64_t sinceMs) {
    auto connection = pool_.Borrow();
    Use count(*connection->countSince);
    count->Bind(1, level).Bind(2, sinceMs);
    count->Step();
    return count->Int(0);
}

std::optional<Placement> SqliteStore::Find(std::int64_t id) {
    auto connection = pool_.Borrow();
    Placement placement;
    {
        Use row(*connection->byId);
        row->Bind(1, id);
        if (!row->Step()) {
            return std::nullopt;
        }
        placement.result = {id, static_cast<int>(row->Int(0)), row->Int(1), row->Text(2),
                            row->Int(3)};
    }
    Use place(*connection->place);
    place->Bind(1, placement.result.level)
        .Bind(2, placement.result.score)
        .Bind(3, placement.result.arrivedMs)
        .Bind(4, id);
    place->Step();
    placement.rank = place->Int(0) + 1;
    placement.total = place->Int(1);
    return placement;
}

namespace {

std::vector<StoredResult> ReadRows(Statement& statement) {
    std::vector<StoredResult> results;
    while (statement.Step()) {
        results.push_back({statement.Int(0), static_cast<int>(statement.Int(1)), statement.Int(2),
                           statement.Text(3), statement.Int(4)});
    }
    return results;
}

} // namespace

std::vector<StoredResult> SqliteStore::Named(std::string_view prefix, int limit) {
    auto connection = pool_.Borrow();
    const std::string key = NameKey(prefix);
    Use named(*connection->named);
    named->Bind(1, key).Bind(2, PrefixEnd(key)).Bind(3, limit);
    return ReadRows(*connection->named);
}

std::vector<StoredResult> SqliteStore::OfPlayer(const std::string& name, int limit) {
    auto connection = pool_.Borrow();
    Use ofPlayer(*connection->ofPlayer);
    ofPlayer->Bind(1, NameKey(name)).Bind(2, name).Bind(3, limit);
    return ReadRows(*connection->ofPlayer);
}

std::optional<StoredResult> SqliteStore::Remove(std::int64_t id, std::int64_t nowMs,
                                                const std::string& reason) {
    std::optional<Placement> found = Find(id);
    if (!found) {
        return std::nullopt;
    }
    auto connection = pool_.Borrow();
    const std::lock_guard lock(writeLock_);
    Execute(connection->db(), "BEGIN IMMEDIATE");
    try {
        Statement log(connection->db(), sql::kLogRemoval);
        log.Bind(1, id).Bind(2, nowMs).Bind(3, reason);
        log.Step();
        Statement remove(connection->db(), sql::kRemove);
        remove.Bind(1, id);
        remove.Step();
        const bool removed = sqlite3_changes(connection->db()) > 0;
        Execute(connection->db(), "COMMIT");
        return removed ? std::optional(found->result) : std::nullopt;
    } catch (const StoreError&) {
        sqlite3_exec(connection->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool SqliteStore::Healthy() {
    try {
        (void)Count(1);
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace hexhive::results
