#pragma once
// What the server answers: plain functions of a request value to a reply value.
// Quick reads the address once into its route and answers what needs no
// database (refusals, redirects, the style sheet, pages kept in memory) on the
// thread that reads sockets; Answer takes the route on to a worker, where it may
// wait for the store.

#include "results/Clocks.h"
#include "results/ErrorLog.h"
#include "results/Exchange.h"
#include "results/KeptPages.h"
#include "results/Metrics.h"
#include "results/RateLimiter.h"
#include "results/Routes.h"
#include "results/Store.h"
#include "results/WriteHealth.h"

#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace hexhive::results {

struct HandlerOptions {
    int publishesPerMinute = 30;
    // Pages a client may have rendered from the store a minute; kept pages are
    // not counted. 0: no limit.
    int readsPerMinute = 1200;
    // A reverse proxy at this address passes the client's address as the last entry
    // of X-Forwarded-For; from anyone else the header is ignored.
    std::string trustedProxy;
    // Seconds a public page may be kept by us and by a proxy.
    int pageSeconds = 5;
    std::size_t cacheBytes = 64U << 20;
};

class Handlers {
  public:
    Handlers(Store& store, HandlerOptions options, ErrorLog& errors, WallClock wall = SystemNowMs,
             SteadyClock steady = SteadyNowMs);

    // A kept page, asked for by its one address, for a kept-alive HTTP/1.1
    // connection: nothing is parsed or built.
    [[nodiscard]] std::optional<KeptAnswer> Kept(const Request& request);
    // The reply when it needs no database; else the request's route, for Answer.
    [[nodiscard]] std::variant<Reply, Route> Quick(const Request& request);
    // The reply to the request's route; may wait for the store, so never on the
    // thread that reads sockets.
    [[nodiscard]] Reply Answer(const Request& request, const Route& route);
    // The same from the request alone.
    [[nodiscard]] Reply Answer(const Request& request) {
        return Answer(request, ParseRoute(request));
    }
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
    [[nodiscard]] std::optional<Reply> Early(const Request& request, const Route& route,
                                             PageCache::Stale stale);
    [[nodiscard]] Reply FromStore(const Request& request, const Route& route);
    [[nodiscard]] Reply Health();
    [[nodiscard]] Reply Publish(const Request& request, const route::Publish& publish);
    [[nodiscard]] bool ReadAllowed(const Request& request);

    Store& store_;
    HandlerOptions options_;
    mutable std::mutex reloadLock_; // over the reloadable settings in options_
    ErrorLog& errors_;
    WallClock wall_;
    SteadyClock steady_;
    RateLimiter limiter_;
    RateLimiter readLimiter_;
    KeptPages pages_;
    Metrics metrics_;
    WriteHealth writes_;
};

} // namespace hexhive::results
