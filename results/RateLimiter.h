#pragma once
// Publishes allowed per client address: a bucket of `perMinute` tokens per
// address that refills evenly over a minute. The only state a server process keeps.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace hexhive::results {

class RateLimiter {
  public:
    explicit RateLimiter(int perMinute, std::size_t maxAddresses = 100000);

    // Takes one token for the address at the given time (milliseconds of any steady
    // clock); false when its bucket is empty.
    [[nodiscard]] bool Allow(const std::string& address, std::int64_t nowMs);

    // A new allowance from now on; buckets fuller than it are cut to it.
    void SetPerMinute(int perMinute);

  private:
    struct Bucket {
        double tokens = 0;
        std::int64_t lastMs = 0;
    };
    void ForgetIdle(std::int64_t nowMs);

    double capacity_;
    double perMs_;
    std::size_t maxAddresses_;
    std::mutex lock_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace hexhive::results
