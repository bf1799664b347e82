#pragma once
// The results server's wiring: sockets, deadlines and connection caps on a few
// event-loop threads, and a bounded pool of workers for everything that waits
// for the store. The answers themselves come from Handlers.

#include "results/Handlers.h"
#include "results/Store.h"

#include <cstdint>
#include <memory>
#include <string>

namespace hexhive::results {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;     // 0 takes any free port
    int threads = 2;     // event-loop threads, which never wait for the store
    int workers = 4;     // threads that ask the store; one database connection each
    int maxQueued = 512; // requests at or waiting for a worker; more are told to come back
    int maxConnections = 10000;
    int maxPerAddress = 64; // not counted for the trusted proxy
    // From the moment the server waits for a request until its headers and body
    // are in; also the longest a kept-alive connection may sit idle.
    int requestTimeoutMs = 10000;
    int writeTimeoutMs = 10000;
    // On Drain, how long the requests under way may take before the server stops.
    int drainMs = 10000;
    bool logRequests = true;
    HandlerOptions handlers;
};

class ResultsServer {
  public:
    ResultsServer(Store& store, ServerOptions options, WallClock clock = SystemNowMs);
    ~ResultsServer();
    ResultsServer(const ResultsServer&) = delete;
    ResultsServer& operator=(const ResultsServer&) = delete;

    // Binds the listening socket; false when the address cannot be had.
    [[nodiscard]] bool Bind();
    [[nodiscard]] int Port() const;
    // Serves until Stop or a drain ends, from any thread.
    void Run();
    void Stop();
    // Takes no more connections or requests, lets those under way be answered
    // (for drainMs at most), then stops. From any thread.
    void Drain();
    // Takes the settings that can change while serving: the request log, the
    // caps on connections, the request timeout, the drain's bound, the trusted
    // proxy and the publish limit. From any thread.
    void Reload(const ServerOptions& options);

    class Wiring;

  private:
    std::unique_ptr<Wiring> wiring_;
};

} // namespace hexhive::results
