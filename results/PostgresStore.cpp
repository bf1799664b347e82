/*
 * Keeps game results in PostgreSQL through libpq: store methods turn their arguments into text
 * parameters, run prepared queries on a pooled connection and read the rows back into results. The
 * constructor brings the tables up to date on a connection of its own, while pool connections
 * prepare the queries when they are made. Store calls go through WithConnection, which settles or
 * replaces a failed connection; libpq failures travel as StoreError, the one type it catches. Work
 * passed to it may run twice, so it must build its answer afresh on each run.
 */
#include "results/PostgresStore.h"

#include "results/NameKey.h"
#include "results/PostgresSql.h"

#include <libpq-fe.h>

#include <array>
#include <chrono>
#include <fstream>
#include <optional>
#include <utility>

namespace hexhive::results {

namespace {

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Parses a field in libpq's text form. SQL NULL arrives as an empty string, on which std::stoll
// throws std::invalid_argument, not StoreError, so the column must hold a number.
std::int64_t Int(const PGresult* result, int row, int column) {
    return std::stoll(PQgetvalue(result, row, column));
}

// No file gives an empty password, which Connection leaves out so that libpq looks for one itself.
// With a file only the first line counts, without its newline; a file with no content at all
// throws.
std::string ReadPassword(const std::string& file) {
    if (file.empty()) {
        return {};
    }
    std::ifstream in(file);
    std::string password;
    if (!in || !std::getline(in, password)) {
        throw StoreError("PostgreSQL: cannot read the password file " + file);
    }
    return password;
}

// Expects the columns id, score, name, arrived. The level is not among them: it is filled in from
// the caller, who asked for just that one.
std::vector<StoredResult> ReadRows(const PGresult* rows, int level) {
    std::vector<StoredResult> results;
    for (int row = 0; row < PQntuples(rows); ++row) {
        results.push_back({Int(rows, row, 0), level, Int(rows, row, 1), PQgetvalue(rows, row, 2),
                           Int(rows, row, 3)});
    }
    return results;
}

} // namespace

// Owns one libpq session, which the destructor closes; a copy would close the same handle twice.
// libpq allows one thread at a time on a session, hence borrowing from a pool.
class PostgresStore::Connection {
  public:
    Connection(const std::string& conninfo, const std::string& password,
               const StoreOptions& options) {
        const std::string timeout = std::to_string(options.connectTimeoutSeconds);
        // Order matters: libpq lets the later of two settings win. The timeout and application
        // name before dbname are defaults that the connection string may override, while the
        // password added after it overrides one in the string.
        std::vector<const char*> keys{"connect_timeout", "application_name", "dbname"};
        std::vector<const char*> values{timeout.c_str(), "hexhive-results", conninfo.c_str()};
        if (!password.empty()) {
            keys.push_back("password");
            values.push_back(password.c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        // The final 1 lets libpq expand dbname as a whole connection string or URI; with 0 it
        // would be taken as a plain database name.
        db_ = PQconnectdbParams(keys.data(), values.data(), 1);
        if (db_ == nullptr || PQstatus(db_) != CONNECTION_OK) {
            // Copied out first, because PQfinish frees the buffer that PQerrorMessage points to.
            const std::string message = db_ ? PQerrorMessage(db_) : "out of memory";
            PQfinish(db_);
            throw StoreError("PostgreSQL: cannot connect: " + message);
        }
        // A result lost to a crash in the last moment costs its player one more press
        // of Publish; waiting for the disk on every publish would cost everyone.
        Script("SET synchronous_commit TO off; SET client_min_messages TO warning; "
               "SET statement_timeout TO " +
               std::to_string(options.statementTimeoutMs));
    }
    ~Connection() { PQfinish(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or more statements separated by semicolons; libpq reports the last one, or the
    // first that fails. Rows are accepted but dropped, so a script may end in a query.
    void Script(const std::string& script) {
        const ResultPtr result(PQexec(db_, script.c_str()), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK &&
            PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            Fail("running \"" + script.substr(0, 60) + "\"");
        }
    }
    // Prepared queries live in the server session, not in the database, so each new pool
    // connection needs this before its first Run.
    void Prepare() {
        for (const postgres_sql::Query& query : postgres_sql::kQueries) {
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
    ResultPtr Run(const postgres_sql::Query& query, const std::array<std::string, N>& values) {
        // These pointers borrow from values, which must stay alive until the call below returns.
        std::array<const char*, N> texts{};
        for (std::size_t i = 0; i < N; ++i) {
            texts[i] = values[i].c_str();
        }
        // The null lengths and formats mark the parameters as text, and the final 0 asks for text
        // results, which Int and the readers depend on.
        ResultPtr result(
            PQexecPrepared(db_, query.name, static_cast<int>(N), texts.data(), nullptr, nullptr, 0),
            &PQclear);
        // Only a result that can carry rows passes, even with zero of them. A query run here must
        // therefore return rows; a bare INSERT without RETURNING would count as failed.
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            Fail(std::string("running ") + query.name);
        }
        return result;
    }
    // The counterpart of Run for an unprepared statement with one parameter. It expects a command
    // without rows, and serves the constructor's connection, on which Prepare is not called.
    ResultPtr RunText(std::string_view query, const std::string& value) {
        const char* texts[] = {value.c_str()};
        ResultPtr result(
            PQexecParams(db_, std::string(query).c_str(), 1, nullptr, texts, nullptr, nullptr, 0),
            &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            Fail("running \"" + std::string(query.substr(0, 60)) + "\"");
        }
        return result;
    }
    // The one number that a plain query without parameters answers.
    std::int64_t Value(std::string_view query) {
        const ResultPtr result(PQexec(db_, std::string(query).c_str()), &PQclear);
        // No row is a failure here, not a zero.
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) {
            Fail("running \"" + std::string(query.substr(0, 60)) + "\"");
        }
        return Int(result.get(), 0, 0);
    }
    // Reads libpq's own view of the session without asking the server, so a lost connection shows
    // only after a call on it has failed.
    [[nodiscard]] bool Broken() const { return PQstatus(db_) != CONNECTION_OK; }
    // Leaves a transaction that a failed statement left open.
    void Settle() {
        // A ROLLBACK outside a transaction would only draw a warning from the server, and on a
        // broken session it could not be sent.
        if (!Broken() && PQtransactionStatus(db_) != PQTRANS_IDLE) {
            PQclear(PQexec(db_, "ROLLBACK"));
        }
    }

  private:
    [[noreturn]] void Fail(const std::string& what) {
        // PQerrorMessage describes the latest operation on the connection, so call this before
        // running anything else on it.
        throw StoreError("PostgreSQL: " + what + ": " + PQerrorMessage(db_));
    }
    PGconn* db_ = nullptr;
};

PostgresStore::PostgresStore(std::string conninfo, const StoreOptions& options)
    : conninfo_(std::move(conninfo)), options_(options),
      password_(ReadPassword(options.passwordFile)),
      pool_(static_cast<std::size_t>(options.connections), [this] {
          // Uses the members through this; they are declared before pool_ and so are initialised
          // before it. Keep that order in the class.
          auto connection = std::make_unique<Connection>(conninfo_, password_, options_);
          connection->Prepare();
          return connection;
      }) {
    // The first connection creates or upgrades the tables in one transaction.
    Connection first(conninfo_, password_, options_);
    // This connection stays unprepared, since the tables that the queries name may not exist until
    // the migrations have run.
    try {
        first.Script("BEGIN");
        // Comes before the version is read; otherwise two processes starting together could both
        // see the old number and run the same migrations.
        first.Script(std::string(postgres_sql::kLock));
        first.Script(std::string(postgres_sql::kVersionTable));
        auto version = static_cast<std::size_t>(first.Value(postgres_sql::kVersion));
        // The version counts the migrations already applied and so is the index of the next. With
        // three known and version 1, entries 1 and 2 run and 3 is stored. A version at or above
        // the known count changes nothing.
        if (version < postgres_sql::kMigrations.size()) {
            for (; version < postgres_sql::kMigrations.size(); ++version) {
                first.Script(std::string(postgres_sql::kMigrations[version]));
            }
            first.Script(std::string(postgres_sql::kClearVersion));
            (void)first.RunText(postgres_sql::kSetVersion, std::to_string(version));
        }
        first.Script("COMMIT");
    } catch (...) {
        // PostgreSQL rolls back table changes too, so a failed migration leaves the old tables and
        // the old version together.
        first.Settle();
        throw;
    }
}

PostgresStore::~PostgresStore() = default;

template <class Work> auto PostgresStore::WithConnection(Work work) {
    auto connection = pool_.Borrow();
    try {
        return work(*connection);
    } catch (const StoreError&) {
        // The session still works, so the statement itself failed and a repeat is not tried.
        // Rolling back first keeps the next borrower out of an aborted transaction.
        if (!connection->Broken()) {
            connection->Settle();
            throw;
        }
    }
    // Reached only with a broken session, whose open transaction ended with it. The second run
    // below is the last: its failure goes to the caller.
    connection.Renew();
    try {
        return work(*connection);
    } catch (const StoreError&) {
        connection->Settle();
        throw;
    }
}

Placement PostgresStore::Record(const Submission& submission, std::int64_t arrivedMs) {
    return WithConnection([&](Connection& connection) {
        const std::string level = std::to_string(submission.level);
        const std::string score = std::to_string(submission.score);
        Placement placement;
        // Id 0 stands for not recorded yet. It drives the loop and the check after it, and a
        // barred submission returns with it, without a rank or total being set.
        placement.result = {0, submission.level, submission.score, submission.name, arrivedMs};
        // A publish of the same result that commits while this one runs is invisible
        // to this statement's snapshot; the second try sees it.
        if (Int(connection.Run<3>(postgres_sql::kBarred, {level, score, submission.name}).get(), 0,
                0) > 0) {
            placement.barred = true;
            return placement;
        }
        // A try that returns no row leaves the id at 0 and goes round once more; a row ends the
        // loop.
        for (int attempt = 0; attempt < 2 && placement.result.id == 0; ++attempt) {
            const ResultPtr row = connection.Run<5>(
                postgres_sql::kRecord, {level, score, submission.name, std::to_string(arrivedMs),
                                        NameKey(submission.name)});
            if (PQntuples(row.get()) == 1) {
                placement.result.id = Int(row.get(), 0, 0);
                // The stored arrival time replaces the one passed in, so that the place below is
                // worked out from the row the database holds.
                placement.result.arrivedMs = Int(row.get(), 0, 1);
                placement.added = PQgetvalue(row.get(), 0, 2)[0] == 't';
            }
        }
        if (placement.result.id == 0) {
            throw StoreError("PostgreSQL: a recorded result is missing");
        }
        const ResultPtr place = connection.Run<4>(
            postgres_sql::kPlace, {level, score, std::to_string(placement.result.arrivedMs),
                                   std::to_string(placement.result.id)});
        // The query's first number is 0-based and ranks start at 1, so 0 becomes rank 1.
        placement.rank = Int(place.get(), 0, 0) + 1;
        placement.total = Int(place.get(), 0, 1);
        return placement;
    });
}

std::vector<StoredResult> PostgresStore::Best(int level, std::int64_t offset, int limit) {
    return WithConnection([&](Connection& connection) {
        const ResultPtr rows =
            connection.Run<3>(postgres_sql::kPage, {std::to_string(level), std::to_string(offset),
                                                    std::to_string(limit)});
        return ReadRows(rows.get(), level);
    });
}

// Sends the cursor's score, arrival time and id instead of an offset, so the page is located by
// values and not by a number of rows to skip.
std::vector<StoredResult> PostgresStore::After(int level, const Cursor& after, int limit) {
    return WithConnection([&](Connection& connection) {
        const ResultPtr rows = connection.Run<5>(
            postgres_sql::kAfter,
            {std::to_string(level), std::to_string(after.score), std::to_string(after.arrivedMs),
             std::to_string(after.id), std::to_string(limit)});
        return ReadRows(rows.get(), level);
    });
}

std::int64_t PostgresStore::Count(int level) {
    return WithConnection([&](Connection& connection) {
        const ResultPtr rows = connection.Run<1>(postgres_sql::kCount, {std::to_string(level)});
        return Int(rows.get(), 0, 0);
    });
}

std::vector<StoredResult> PostgresStore::BestSince(int level, std::int64_t sinceMs,
                                                   std::int64_t offset, int limit) {
    return WithConnection([&](Connection& connection) {
        const ResultPtr rows = connection.Run<4>(postgres_sql::kBestSince,
                                                 {std::to_string(level), std::to_string(sinceMs),
                                                  std::to_string(offset), std::to_string(limit)});
        return ReadRows(rows.get(), level);
    });
}

std::int64_t PostgresStore::CountSince(int level, std::int64_t sinceMs) {
    return WithConnection([&](Connection& connection) {
        const ResultPtr rows = connection.Run<2>(postgres_sql::kCountSince,
                                                 {std::to_string(level), std::to_string(sinceMs)});
        return Int(rows.get(), 0, 0);
    });
}

namespace {

// Rows of id, level, score, name, arrived.
std::vector<StoredResult> ReadAnyLevel(const PGresult* rows) {
    std::vector<StoredResult> results;
    for (int row = 0; row < PQntuples(rows); ++row) {
        // The level is read from the row, as callers search across levels, which moves score, name
        // and arrival one column along from ReadRows.
        results.push_back({Int(rows, row, 0), static_cast<int>(Int(rows, row, 1)),
                           Int(rows, row, 2), PQgetvalue(rows, row, 3), Int(rows, row, 4)});
    }
    return results;
}

} // namespace

std::optional<Placement> PostgresStore::Find(std::int64_t id) {
    return WithConnection([&](Connection& connection) -> std::optional<Placement> {
        const std::string idText = std::to_string(id);
        // Both queries read one snapshot, so the result and its rank agree even if others are
        // recorded or removed between them.
        connection.Script("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        const ResultPtr row = connection.Run<1>(postgres_sql::kById, {idText});
        if (PQntuples(row.get()) != 1) {
            // Ends the transaction on a miss too, or the connection would go back with it still
            // open.
            connection.Script("COMMIT");
            return std::nullopt;
        }
        Placement placement;
        placement.result = {id, static_cast<int>(Int(row.get(), 0, 0)), Int(row.get(), 0, 1),
                            PQgetvalue(row.get(), 0, 2), Int(row.get(), 0, 3)};
        const ResultPtr place = connection.Run<4>(
            postgres_sql::kPlace,
            {std::to_string(placement.result.level), std::to_string(placement.result.score),
             std::to_string(placement.result.arrivedMs), idText});
        // The rows already sit in client memory, so they can be read after the transaction has
        // ended.
        connection.Script("COMMIT");
        placement.rank = Int(place.get(), 0, 0) + 1;
        placement.total = Int(place.get(), 0, 1);
        return placement;
    });
}

std::vector<StoredResult> PostgresStore::Named(std::string_view prefix, int limit) {
    // Record stores names with their NameKey, so the prefix has to take the same form to match.
    const std::string key = NameKey(prefix);
    return WithConnection([&](Connection& connection) {
        // The temporary result lives until the end of this full expression, by which time the
        // names have been copied out.
        return ReadAnyLevel(
            connection.Run<3>(postgres_sql::kNamed, {key, PrefixEnd(key), std::to_string(limit)})
                .get());
    });
}

std::vector<StoredResult> PostgresStore::OfPlayer(const std::string& name, int limit) {
    return WithConnection([&](Connection& connection) {
        return ReadAnyLevel(
            connection.Run<3>(postgres_sql::kOfPlayer, {NameKey(name), name, std::to_string(limit)})
                .get());
    });
}

std::optional<StoredResult> PostgresStore::Remove(std::int64_t id, std::int64_t nowMs,
                                                  const std::string& reason) {
    return WithConnection([&](Connection& connection) -> std::optional<StoredResult> {
        const std::vector<StoredResult> gone = ReadAnyLevel(
            connection
                .Run<3>(postgres_sql::kRemove, {std::to_string(id), std::to_string(nowMs), reason})
                .get());
        // The query hands back the row it removed; no row means there was nothing to remove, and
        // that is not an error.
        return gone.empty() ? std::nullopt : std::optional(gone.front());
    });
}

void PostgresStore::Import(const std::vector<StoredResult>& rows) {
    WithConnection([&](Connection& connection) {
        // One transaction covers the whole list: a failure at any row undoes the earlier ones, and
        // a run on a new connection starts again from the first.
        connection.Script("BEGIN");
        for (const StoredResult& row : rows) {
            (void)connection.Run<6>(postgres_sql::kImport,
                                    {std::to_string(row.id), std::to_string(row.level),
                                     std::to_string(row.score), row.name,
                                     std::to_string(row.arrivedMs), NameKey(row.name)});
        }
        (void)connection.Value(postgres_sql::kIdsAfterImport);
        connection.Script("COMMIT");
    });
}

bool PostgresStore::AllowAgain(std::int64_t id) {
    return WithConnection([&](Connection& connection) {
        // The returned rows are the answer: one or more means true, none means false.
        return PQntuples(connection.Run<1>(postgres_sql::kAllowAgain, {std::to_string(id)}).get()) >
               0;
    });
}

int PostgresStore::SchemaVersion() {
    return WithConnection([](Connection& connection) {
        return static_cast<int>(connection.Value(postgres_sql::kVersion));
    });
}

// Success is the absence of a StoreError. The probe shares the second run of WithConnection, so a
// session lost to a database restart does not fail it by itself.
void PostgresStore::ProbeWrite() {
    (void)WithConnection([](Connection& connection) {
        using namespace std::chrono;
        const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
        (void)connection.Run<1>(postgres_sql::kProbe, {std::to_string(now.count())});
        return true;
    });
}

} // namespace hexhive::results
