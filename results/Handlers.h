#pragma once
// What the server answers: plain functions of a request value to a reply value.
// Quick answers what needs no database (refusals, redirects, the style sheet,
// pages kept in memory) and is called on the thread that reads sockets; Answer
// answers everything and runs on a worker, where it may wait for the store.

#include "results/ErrorLog.h"
#include "results/Exchange.h"
#include "results/Metrics.h"
#include "results/PageCache.h"
#include "results/Pages.h"
#include "results/RateLimiter.h"
#include "results/Store.h"
#include "results/WriteHealth.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace hexhive::results {

// An address longer than this is refused with 414; it holds a name of more than
// 2,700 characters, longer than any the game's field is likely to be given.
inline constexpr std::size_t kMaxTarget = 8192;

struct HandlerOptions {
    int publishesPerMinute = 30;
    // A reverse proxy at this address passes the client's address as the last entry
    // of X-Forwarded-For; from anyone else the header is ignored.
    std::string trustedProxy;
    // Seconds a public page may be kept by us and by a proxy.
    int pageSeconds = 5;
    std::size_t cacheBytes = 64U << 20;
};

// Milliseconds: Unix time for what is stored, any steady clock for the rest.
using WallClock = std::function<std::int64_t()>;
using SteadyClock = std::function<std::int64_t()>;
[[nodiscard]] std::int64_t SystemNowMs();
[[nodiscard]] std::int64_t SteadyNowMs();

// A kept page's answer to a GET or HEAD of its own address, ready to send: the
// page's head (or its 304 head), then its body unless `omitBody`.
struct KeptAnswer {
    std::shared_ptr<const CachedPage> page;
    bool notModified = false;
    bool omitBody = false;

    [[nodiscard]] const std::string& Head() const {
        return notModified ? page->notModified : page->head;
    }
    [[nodiscard]] int Status() const { return notModified ? 304 : 200; }
};

class Handlers {
  public:
    Handlers(Store& store, HandlerOptions options, ErrorLog& errors, WallClock wall = SystemNowMs,
             SteadyClock steady = SteadyNowMs);

    // A kept page, asked for by its one address, for a kept-alive HTTP/1.1
    // connection: nothing is built. Else Quick.
    [[nodiscard]] std::optional<KeptAnswer> Kept(const Request& request);
    // The reply, when it needs no database.
    [[nodiscard]] std::optional<Reply> Quick(const Request& request);
    // The reply; may wait for the store, so never on the thread that reads sockets.
    [[nodiscard]] Reply Answer(const Request& request);
    // The client's address: the connection's peer, or the one a trusted proxy names.
    [[nodiscard]] std::string ClientAddress(const Request& request) const;
    // Takes the settings that may change while serving (a reload); the others
    // keep the values the handlers were made with.
    void Reload(const HandlerOptions& options);
    // Counted by the handlers and by the wiring, shown at /metrics.
    [[nodiscard]] Metrics& metrics() { return metrics_; }
    // The reply when the workers are all busy and their queue is full.
    [[nodiscard]] static Reply Busy();
    // The reply to a request that could not be read: 400, 413, 414 or 431.
    [[nodiscard]] static Reply Unreadable(int status);

  private:
    struct Route;
    [[nodiscard]] Route Find(const Request& request) const;
    [[nodiscard]] std::optional<Reply> Early(const Request& request, PageCache::Stale stale);
    [[nodiscard]] Reply KeepPage(const Request& request, const std::string& key,
                                 PageCache::Levels levels, PageCache::Stamp stamp, std::string body,
                                 std::string type);
    [[nodiscard]] Route LevelRoute(const Request& request, std::string_view rest,
                                   const std::vector<QueryField>& fields) const;
    [[nodiscard]] std::optional<LevelPage> LevelView(const Route& route);
    [[nodiscard]] Reply FromStore(const Request& request, const Route& route);
    [[nodiscard]] Reply Publish(const Request& request, const Route& route);
    [[nodiscard]] Reply Page(const Request& request, const Route& route);

    Store& store_;
    HandlerOptions options_;
    mutable std::mutex reloadLock_; // over the reloadable settings in options_
    ErrorLog& errors_;
    WallClock wall_;
    SteadyClock steady_;
    RateLimiter limiter_;
    PageCache cache_;
    Metrics metrics_;
    WriteHealth writes_;
};

} // namespace hexhive::results
