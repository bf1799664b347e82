#include "results/PostgresStore.h"

#include "results/NameKey.h"
#include "results/StoreSql.h"

#include <libpq-fe.h>

#include <array>
#include <utility>

namespace hexhive::results {

namespace {

constexpr const char* kSchema =
    "SELECT pg_advisory_lock(7317013);"
    "CREATE TABLE IF NOT EXISTS results ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " level SMALLINT NOT NULL CHECK (level BETWEEN 1 AND 3),"
    " score BIGINT NOT NULL,"
    " name TEXT NOT NULL,"
    " arrived BIGINT NOT NULL,"
    " name_key TEXT COLLATE \"C\" NOT NULL,"
    " UNIQUE (level, score, name));"
    "CREATE INDEX IF NOT EXISTS results_best ON results (level, score DESC, arrived, id);"
    "CREATE INDEX IF NOT EXISTS results_recent ON results (level, arrived);"
    "CREATE INDEX IF NOT EXISTS results_names ON results (name_key, level, score DESC, id);"
    "CREATE TABLE IF NOT EXISTS removed_results ("
    " id BIGINT PRIMARY KEY, level SMALLINT NOT NULL, score BIGINT NOT NULL,"
    " name TEXT NOT NULL, arrived BIGINT NOT NULL, removed BIGINT NOT NULL,"
    " reason TEXT NOT NULL);"
    "SELECT pg_advisory_unlock(7317013);";

// A new row and the one a concurrent publish of the same result stored first are
// both found by this one statement: the insert's RETURNING, else the existing row.
constexpr std::string_view kRecord =
    "WITH added AS (INSERT INTO results (level, score, name, arrived, name_key)"
    " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (level, score, name) DO NOTHING"
    " RETURNING id, arrived)"
    " SELECT id, arrived, true FROM added"
    " UNION ALL SELECT id, arrived, false FROM results"
    " WHERE level = $1 AND score = $2 AND name = $3 LIMIT 1";

struct Query {
    const char* name;
    std::string_view text;
};
// Removal in one statement: the row is logged and deleted together or not at all.
constexpr std::string_view kRemove =
    "WITH gone AS (DELETE FROM results WHERE id = $1 RETURNING id, level, score, name, arrived),"
    " logged AS (INSERT INTO removed_results (id, level, score, name, arrived, removed, reason)"
    " SELECT id, level, score, name, arrived, $2, $3 FROM gone)"
    " SELECT id, level, score, name, arrived FROM gone";

constexpr std::array<Query, 10> kQueries{{
    {"record", kRecord},
    {"place", sql::kPlace},
    {"best", sql::kBest},
    {"count", sql::kCount},
    {"best_since", sql::kBestSince},
    {"count_since", sql::kCountSince},
    {"by_id", sql::kById},
    {"named", sql::kNamed},
    {"of_player", sql::kOfPlayer},
    {"remove", kRemove},
}};

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::int64_t Int(const PGresult* result, int row, int column) {
    return std::stoll(PQgetvalue(result, row, column));
}

} // namespace

class PostgresStore::Connection {
  public:
    explicit Connection(const std::string& conninfo) : db_(PQconnectdb(conninfo.c_str())) {
        if (db_ == nullptr || PQstatus(db_) != CONNECTION_OK) {
            const std::string message = db_ ? PQerrorMessage(db_) : "out of memory";
            PQfinish(db_);
            throw StoreError("PostgreSQL: cannot connect: " + message);
        }
        // A result lost to a crash in the last moment costs its player one more press
        // of Publish; waiting for the disk on every publish would cost everyone.
        Script("SET synchronous_commit TO off; SET client_min_messages TO warning");
    }
    ~Connection() { PQfinish(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Script(const char* script) {
        const ResultPtr result(PQexec(db_, script), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK &&
            PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            Fail("setting up the connection");
        }
    }
    void Prepare() {
        for (const Query& query : kQueries) {
            const ResultPtr result(
                PQprepare(db_, query.name, std::string(query.text).c_str(), 0, nullptr), &PQclear);
            if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
                Fail(std::string("preparing ") + query.name);
            }
        }
    }
    // Runs a prepared query with text parameters; every value is sent apart from
    // the query, never spliced into it.
    template <std::size_t N>
    ResultPtr Run(const char* name, const std::array<std::string, N>& values) {
        std::array<const char*, N> texts{};
        for (std::size_t i = 0; i < N; ++i) {
            texts[i] = values[i].c_str();
        }
        ResultPtr result(
            PQexecPrepared(db_, name, static_cast<int>(N), texts.data(), nullptr, nullptr, 0),
            &PQclear);
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            Fail(std::string("running ") + name);
        }
        return result;
    }
    [[nodiscard]] bool Broken() const { return PQstatus(db_) != CONNECTION_OK; }

  private:
    [[noreturn]] void Fail(const std::string& what) {
        throw StoreError("PostgreSQL: " + what + ": " + PQerrorMessage(db_));
    }
    PGconn* db_;
};

PostgresStore::PostgresStore(std::string conninfo)
    : conninfo_(std::move(conninfo)), pool_([this] {
          auto connection = std::make_unique<Connection>(conninfo_);
          connection->Prepare();
          return connection;
      }) {
    auto first = std::make_unique<Connection>(conninfo_);
    first->Script(kSchema);
    first->Prepare();
    pool_.Keep(std::move(first));
}

PostgresStore::~PostgresStore() = default;

Placement PostgresStore::Record(const Submission& submission, std::int64_t arrivedMs) {
    auto connection = pool_.Borrow();
    const std::string level = std::to_string(submission.level);
    const std::string score = std::to_string(submission.score);
    Placement placement;
    placement.result = {0, submission.level, submission.score, submission.name, arrivedMs};
    // A publish of the same result that commits while this one runs is invisible to
    // this statement's snapshot; the second try sees it.
    for (int attempt = 0; attempt < 2 && placement.result.id == 0; ++attempt) {
        const ResultPtr row =
            connection->Run<5>("record", {level, score, submission.name, std::to_string(arrivedMs),
                                          NameKey(submission.name)});
        if (PQntuples(row.get()) == 1) {
            placement.result.id = Int(row.get(), 0, 0);
            placement.result.arrivedMs = Int(row.get(), 0, 1);
            placement.added = PQgetvalue(row.get(), 0, 2)[0] == 't';
        }
    }
    if (placement.result.id == 0) {
        throw StoreError("PostgreSQL: a recorded result is missing");
    }
    const ResultPtr place =
        connection->Run<4>("place", {level, score, std::to_string(placement.result.arrivedMs),
                                     std::to_string(placement.result.id)});
    placement.rank = Int(place.get(), 0, 0) + 1;
    placement.total = Int(place.get(), 0, 1);
    return placement;
}

std::vector<StoredResult> PostgresStore::Best(int level, std::int64_t offset, int limit) {
    auto connection = pool_.Borrow();
    const ResultPtr rows = connection->Run<3>(
        "best", {std::to_string(level), std::to_string(offset), std::to_string(limit)});
    std::vector<StoredResult> results;
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
        results.push_back({Int(rows.get(), row, 0), level, Int(rows.get(), row, 1),
                           PQgetvalue(rows.get(), row, 2), Int(rows.get(), row, 3)});
    }
    return results;
}

std::int64_t PostgresStore::Count(int level) {
    auto connection = pool_.Borrow();
    const ResultPtr rows = connection->Run<1>("count", {std::to_string(level)});
    return Int(rows.get(), 0, 0);
}

std::vector<StoredResult> PostgresStore::BestSince(int level, std::int64_t sinceMs,
                                                   std::int64_t offset, int limit) {
    auto connection = pool_.Borrow();
    const ResultPtr rows =
        connection->Run<4>("best_since", {std::to_string(level), std::to_string(sinceMs),
                                          std::to_string(offset), std::to_string(limit)});
    std::vector<StoredResult> results;
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
        results.push_back({Int(rows.get(), row, 0), level, Int(rows.get(), row, 1),
                           PQgetvalue(rows.get(), row, 2), Int(rows.get(), row, 3)});
    }
    return results;
}

std::int64_t PostgresStore::CountSince(int level, std::int64_t sinceMs) {
    auto connection = pool_.Borrow();
    const ResultPtr rows =
        connection->Run<2>("count_since", {std::to_string(level), std::to_string(sinceMs)});
    return Int(rows.get(), 0, 0);
}

std::optional<Placement> PostgresStore::Find(std::int64_t id) {
    auto connection = pool_.Borrow();
    const ResultPtr row = connection->Run<1>("by_id", {std::to_string(id)});
    if (PQntuples(row.get()) != 1) {
        return std::nullopt;
    }
    Placement placement;
    placement.result = {id, static_cast<int>(Int(row.get(), 0, 0)), Int(row.get(), 0, 1),
                        PQgetvalue(row.get(), 0, 2), Int(row.get(), 0, 3)};
    const ResultPtr place = connection->Run<4>(
        "place", {std::to_string(placement.result.level), std::to_string(placement.result.score),
                  std::to_string(placement.result.arrivedMs), std::to_string(id)});
    placement.rank = Int(place.get(), 0, 0) + 1;
    placement.total = Int(place.get(), 0, 1);
    return placement;
}

namespace {

std::vector<StoredResult> ReadRows(const PGresult* rows) {
    std::vector<StoredResult> results;
    for (int row = 0; row < PQntuples(rows); ++row) {
        results.push_back({Int(rows, row, 0), static_cast<int>(Int(rows, row, 1)),
                           Int(rows, row, 2), PQgetvalue(rows, row, 3), Int(rows, row, 4)});
    }
    return results;
}

} // namespace

std::vector<StoredResult> PostgresStore::Named(std::string_view prefix, int limit) {
    auto connection = pool_.Borrow();
    const std::string key = NameKey(prefix);
    return ReadRows(
        connection->Run<3>("named", {key, PrefixEnd(key), std::to_string(limit)}).get());
}

std::vector<StoredResult> PostgresStore::OfPlayer(const std::string& name, int limit) {
    auto connection = pool_.Borrow();
    return ReadRows(
        connection->Run<3>("of_player", {NameKey(name), name, std::to_string(limit)}).get());
}

std::optional<StoredResult> PostgresStore::Remove(std::int64_t id, std::int64_t nowMs,
                                                  const std::string& reason) {
    auto connection = pool_.Borrow();
    const std::vector<StoredResult> gone = ReadRows(
        connection->Run<3>("remove", {std::to_string(id), std::to_string(nowMs), reason}).get());
    return gone.empty() ? std::nullopt : std::optional(gone.front());
}

bool PostgresStore::Healthy() {
    try {
        (void)Count(1);
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace hexhive::results
