#pragma once
// Counters of what the server does, read by a monitor at /metrics in the
// Prometheus text format. Counting is a few atomic additions, from any thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace hexhive::results {

class Metrics {
  public:
    // What a request asked for, by its path; a few kinds, so that an address
    // made up by a client adds no series.
    enum class Route {
        Front,
        Level,
        Api,
        Publish,
        Search,
        Player,
        Result,
        Feed,
        Health,
        Metrics,
        Files,
        Other,
        Unread // no request could be read
    };
    static constexpr std::size_t kRoutes = 13;
    [[nodiscard]] static Route RouteOf(std::string_view path);

    enum class Publish { Stored, AlreadyStored, RefusedLimit, RefusedInvalid, RefusedRemoved };
    static constexpr std::size_t kPublishes = 5;

    void Answered(Route route, int status, double seconds);
    void Published(Publish outcome) { Add(publishes_[static_cast<std::size_t>(outcome)]); }
    void StoreFailed() { Add(storeErrors_); }
    void ReadRefused() { Add(readsRefused_); }
    void CacheHit() { Add(cacheHits_); }
    void CacheMiss() { Add(cacheMisses_); }
    void ConnectionOpened() {
        Add(accepted_);
        open_.fetch_add(1, std::memory_order_relaxed);
    }
    void ConnectionClosed() { open_.fetch_sub(1, std::memory_order_relaxed); }
    void ConnectionRefused() { Add(refused_); }
    void RequestStarted() { inFlight_.fetch_add(1, std::memory_order_relaxed); }
    void RequestEnded() { inFlight_.fetch_sub(1, std::memory_order_relaxed); }
    void SetWriteFailing(bool failing) { writeFailing_.store(failing, std::memory_order_relaxed); }
    [[nodiscard]] std::int64_t InFlight() const { return inFlight_.load(); }

    [[nodiscard]] std::string Render() const;

  private:
    using Counter = std::atomic<std::uint64_t>;
    static void Add(Counter& counter, std::uint64_t n = 1) {
        counter.fetch_add(n, std::memory_order_relaxed);
    }
    // Statuses the server sends, and one slot for any other.
    static constexpr std::array<int, 16> kStatuses{200, 301, 303, 304, 400, 403, 404, 405,
                                                   408, 413, 414, 429, 431, 500, 503, 0};
    // Upper bounds of the latency buckets, in seconds.
    static constexpr std::array<double, 12> kBuckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                     0.1,   0.25,   0.5,   1,    2.5,   10};
    struct Latency {
        std::array<Counter, kBuckets.size()> buckets{};
        Counter count{0};
        Counter microseconds{0};
    };

    std::array<std::array<Counter, kStatuses.size()>, kRoutes> requests_{};
    std::array<Latency, kRoutes> latency_{};
    std::array<Counter, kPublishes> publishes_{};
    Counter storeErrors_{0};
    Counter readsRefused_{0};
    Counter cacheHits_{0};
    Counter cacheMisses_{0};
    Counter accepted_{0};
    Counter refused_{0};
    std::atomic<std::int64_t> open_{0};
    std::atomic<std::int64_t> inFlight_{0};
    std::atomic<bool> writeFailing_{false};
};

} // namespace hexhive::results
