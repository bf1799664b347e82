#pragma once
// Results in one SQLite file. Write-ahead logging lets readers go on while a
// result is written; each request thread borrows a connection of its own.

#include "results/ConnectionPool.h"
#include "results/Store.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace hexhive::results {

class SqliteStore final : public Store {
  public:
    // Opens or creates the file and its table; throws StoreError.
    explicit SqliteStore(std::filesystem::path file);
    ~SqliteStore() override;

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
    std::filesystem::path file_;
    ConnectionPool<Connection> pool_;
    // Writers of this process take turns here instead of spinning on SQLite's lock;
    // the busy timeout still covers other processes on the same file.
    std::mutex writeLock_;
};

} // namespace hexhive::results
