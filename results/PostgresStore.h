#pragma once
// Results in a PostgreSQL database, for a maker whose players outgrow one machine:
// any number of server processes can share it. Each request thread borrows a
// connection of its own, with the queries prepared on it once.

#include "results/ConnectionPool.h"
#include "results/Store.h"

#include <memory>
#include <string>
#include <vector>

namespace hexhive::results {

class PostgresStore final : public Store {
  public:
    // Connects with a libpq connection string or URI and creates the table when it
    // is missing; throws StoreError.
    explicit PostgresStore(std::string conninfo);
    ~PostgresStore() override;

    Placement Record(const Submission& submission, std::int64_t arrivedMs) override;
    [[nodiscard]] std::vector<StoredResult> Best(int level, std::int64_t offset,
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
    [[nodiscard]] bool Healthy() override;

    class Connection;

  private:
    std::string conninfo_;
    ConnectionPool<Connection> pool_;
};

} // namespace hexhive::results
