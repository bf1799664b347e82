#pragma once
// Results in one SQLite file. Write-ahead logging lets readers go on while a
// result is written; each worker borrows a connection of its own, and writers of
// this process take turns on a lock instead of spinning on SQLite's.

#include "results/ConnectionPool.h"
#include "results/Store.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace hexhive::results {

class SqliteStore final : public Store {
  public:
    // Opens or creates the file and upgrades its tables; throws StoreError.
    explicit SqliteStore(std::filesystem::path file, int connections = 4);
    ~SqliteStore() override;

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
    // Runs a write transaction; after a failed one the log is checkpointed, so
    // that space freed on a full disk is used again.
    template <class Work> auto Write(Work work);

    std::filesystem::path file_;
    ConnectionPool<Connection> pool_;
    std::mutex writeLock_;
};

// Copies the store at `from` into the new file `to` with SQLite's online backup,
// page by page in one read snapshot: a server may go on writing meanwhile. The
// copy is checked before it is kept; throws StoreError, leaving no file behind.
void BackUp(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace hexhive::results
