#pragma once
// Where results are kept. One interface, two stores: SQLite in a file for one
// machine, PostgreSQL for several server processes sharing one database.
// Every call may come from any worker thread at the same time. No call costs
// more as the table grows: counts are kept, ranks and pages come from indexes.

#include "results/Submission.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hexhive::results {

struct StoredResult {
    std::int64_t id = 0;
    int level = 1;
    std::int64_t score = 0;
    std::string name;           // whole, however long; shortening is for the page to do
    std::int64_t arrivedMs = 0; // Unix time in milliseconds, UTC

    bool operator==(const StoredResult&) const = default;
};

// A place in a level's order (score descending, then arrival, then id): the rows
// after it are the next page. Taken from the last row of the page before.
struct Cursor {
    std::int64_t score = 0;
    std::int64_t arrivedMs = 0;
    std::int64_t id = 0;

    [[nodiscard]] static Cursor Of(const StoredResult& row) {
        return {row.score, row.arrivedMs, row.id};
    }
    bool operator==(const Cursor&) const = default;
};

// Where a recorded result stands in its level: rank 1 is the best. Equal scores
// rank by arrival, the earlier first.
struct Placement {
    StoredResult result;
    std::int64_t rank = 0;
    std::int64_t total = 0;
    bool added = false; // false when the same level, score and name were there already
    // The maker removed this very result and refuses it: nothing was stored, and
    // only `result` (without an id) is set.
    bool barred = false;
};

// Whether a publish could be stored right now, and if not, why.
struct Health {
    bool ok = true;
    std::string reason;
};

// A store that cannot answer; the request gets a plain "try later" page.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Store {
  public:
    virtual ~Store() = default;

    // Records the result unless the same (level, score, name) is stored; either way
    // returns the stored one with its place. Safe to repeat: the key makes it so.
    // A result the maker removed is not stored again (`barred`) until AllowAgain.
    virtual Placement Record(const Submission& submission, std::int64_t arrivedMs) = 0;
    // The level's results best first from the 0-based offset, found through the
    // kept counts: the last page costs what the first does.
    [[nodiscard]] virtual std::vector<StoredResult> Best(int level, std::int64_t offset,
                                                         int limit) = 0;
    // The level's results that come after `after`, best first.
    [[nodiscard]] virtual std::vector<StoredResult> After(int level, const Cursor& after,
                                                          int limit) = 0;
    [[nodiscard]] virtual std::int64_t Count(int level) = 0;
    // The level's results that arrived at `sinceMs` or later, best first, and how
    // many there are.
    [[nodiscard]] virtual std::vector<StoredResult> BestSince(int level, std::int64_t sinceMs,
                                                              std::int64_t offset, int limit) = 0;
    [[nodiscard]] virtual std::int64_t CountSince(int level, std::int64_t sinceMs) = 0;
    // The stored result with this id and its place in its level, if it is there.
    [[nodiscard]] virtual std::optional<Placement> Find(std::int64_t id) = 0;
    // Results whose name starts with `prefix`, capitals or not (see NameKey): by
    // name, then level, each level's best first.
    [[nodiscard]] virtual std::vector<StoredResult> Named(std::string_view prefix, int limit) = 0;
    // The results of exactly this name: by level, each level's best first.
    [[nodiscard]] virtual std::vector<StoredResult> OfPlayer(const std::string& name,
                                                             int limit) = 0;
    // For the maker only, never from the web: moves the result out of the tables
    // into the table of removals with the time and the reason; nothing when no
    // result has this id.
    virtual std::optional<StoredResult> Remove(std::int64_t id, std::int64_t nowMs,
                                               const std::string& reason) = 0;
    // For a copy of a whole store: stores the rows with their own ids, all or
    // none; the ids must be free. Later results get ids above them.
    virtual void Import(const std::vector<StoredResult>& rows) = 0;
    // A removed result may be sent and stored again; false when no refused
    // removal has this id.
    virtual bool AllowAgain(std::int64_t id) = 0;
    // The version of the tables this store keeps; a store made by an older release
    // is upgraded when it is opened.
    [[nodiscard]] virtual int SchemaVersion() = 0;

    // Tries a small write of its own, so that a full disk or a database that went
    // away shows here before a player's publish fails.
    [[nodiscard]] Health Healthy();

  protected:
    // One write that changes nothing a player sees; throws StoreError.
    virtual void ProbeWrite() = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); throws StoreError
// when the address is of neither kind or the store cannot be opened.
struct StoreOptions {
    int connections = 4;      // database connections kept by this process, at most
    std::string passwordFile; // PostgreSQL: read the password from here
    int connectTimeoutSeconds = 5;
    int statementTimeoutMs = 5000;
};
[[nodiscard]] std::unique_ptr<Store> OpenStore(const std::string& database,
                                               const StoreOptions& options = {});

} // namespace hexhive::results
