/*
 * Picks the storage backend from the prefix of the database text and returns it as a Store; text
 * that fits neither kind throws StoreError.
 */
#include "results/SqliteStore.h"
#if HEXHIVE_RESULTS_POSTGRES
#include "results/PostgresStore.h"
#endif

namespace hexhive::results {

std::unique_ptr<Store> OpenStore(const std::string& database, const StoreOptions& options) {
    constexpr std::string_view kSqlite = "sqlite:";
    // A bare "sqlite:" has no path, so it falls through to the last error.
    if (database.starts_with(kSqlite) && database.size() > kSqlite.size()) {
        return std::make_unique<SqliteStore>(database.substr(kSqlite.size()), options.connections);
    }
    if (database.starts_with("postgresql://") || database.starts_with("postgres://")) {
#if HEXHIVE_RESULTS_POSTGRES
        return std::make_unique<PostgresStore>(database, options);
#else
        throw StoreError("this build keeps results in SQLite only (built without libpq)");
#endif
    }
    throw StoreError("the database must be sqlite:PATH or postgresql://...");
}

} // namespace hexhive::results
