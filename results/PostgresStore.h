#pragma once
// Results in a PostgreSQL database, for a maker whose players outgrow one machine:
// any number of server processes can share it, each keeping a small fixed number
// of connections with the queries prepared on them once.

#include "results/ConnectionPool.h"
#include "results/Store.h"

#include <memory>
#include <string>
#include <vector>

namespace hexhive::results {

class PostgresStore final : public Store {
  public:
    // Connects with a libpq connection string or URI and creates or upgrades the
    // tables; throws StoreError. The password comes from options.passwordFile, or
    // as libpq finds it (PGPASSWORD, PGPASSFILE, ~/.pgpass).
    explicit PostgresStore(std::string conninfo, const StoreOptions& options = {});
    ~PostgresStore() override;

    Placement Record(const Submission& submission, std::int64_t arrivedMs) override;
    [[nodiscard]] std::vector<StoredResult> Best(int level, std::int64_t offset,
                                                 int limit) override;
    [[nodiscard]] std::vector<StoredResult> After(int level, const Cursor& after,
                                                  int limit) override;
    [[nodiscard]] std::int64_t Count(int level) override;
    [[nodiscard]] std::vector<StoredResult> BestSince(int level, std::int64_t sinceMs,
                                                      std::int64_t offset, int limit) override;
    [[nodiscard]] std::int64_t CountSince(int level, std::int64_t sinceMs) override;
    [[nodiscard]] std::optional<Placement> Find(std::int64_t id) override;
    [[nodiscard]] std::vector<StoredResult> Named(std::string_view prefix, int limit) override;
    [[nodiscard]] std::vector<StoredResult> OfPlayer(const std::string& name, int limit) override;
    std::optional<StoredResult> Remove(std::int64_t id, std::int64_t nowMs,
                                       const std::string& reason) override;
    bool AllowAgain(std::int64_t id) override;
    void Import(const std::vector<StoredResult>& rows) override;
    [[nodiscard]] int SchemaVersion() override;

    class Connection;

  protected:
    void ProbeWrite() override;

  private:
    // Runs the work on a borrowed connection. Every piece of work here is safe
    // to repeat, so when the connection turns out broken (the database restarted)
    // it is replaced and the work runs once more.
    template <class Work> auto WithConnection(Work work);

    std::string conninfo_;
    StoreOptions options_;
    std::string password_;
    ConnectionPool<Connection> pool_;
};

} // namespace hexhive::results
