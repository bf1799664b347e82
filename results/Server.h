#pragma once
// The results server's HTTP face: the address that Publish opens, the level
// tables as pages and as JSON, and a health check. Keeps no state beyond its
// publish rate limiter, so several can serve one PostgreSQL database.

#include "results/RateLimiter.h"
#include "results/Store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace hexhive::results {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080; // 0 takes any free port
    int publishesPerMinute = 30;
    int threads = 64; // each open connection holds one while it lives
    // A reverse proxy at this address passes the client's address as the last entry
    // of X-Forwarded-For; from anyone else the header is ignored.
    std::string trustedProxy;
    bool logRequests = true;
};

// Unix time in milliseconds; a test fixes it.
using WallClock = std::function<std::int64_t()>;
[[nodiscard]] std::int64_t SystemNowMs();

class ResultsServer {
  public:
    ResultsServer(Store& store, ServerOptions options, WallClock clock = SystemNowMs);
    ~ResultsServer();
    ResultsServer(const ResultsServer&) = delete;
    ResultsServer& operator=(const ResultsServer&) = delete;

    // Binds the listening socket; false when the address cannot be had.
    [[nodiscard]] bool Bind();
    [[nodiscard]] int Port() const;
    // Serves until Stop, from any thread.
    void Run();
    void Stop();

  private:
    class Routes;
    std::unique_ptr<Routes> routes_;
};

} // namespace hexhive::results
