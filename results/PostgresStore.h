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
    [[nodiscard]] bool Healthy() override;

    class Connection;

  private:
    std::string conninfo_;
    ConnectionPool<Connection> pool_;
};

} // namespace hexhive::results
