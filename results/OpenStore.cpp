#include "results/PostgresStore.h"
#include "results/SqliteStore.h"

namespace hexhive::results {

std::unique_ptr<Store> OpenStore(const std::string& database, const StoreOptions& options) {
    constexpr std::string_view kSqlite = "sqlite:";
    if (database.starts_with(kSqlite) && database.size() > kSqlite.size()) {
        return std::make_unique<SqliteStore>(database.substr(kSqlite.size()), options.connections);
    }
    if (database.starts_with("postgresql://") || database.starts_with("postgres://")) {
        return std::make_unique<PostgresStore>(database, options);
    }
    throw StoreError("the database must be sqlite:PATH or postgresql://...");
}

} // namespace hexhive::results
