#include "results/RateLimiter.h"

#include <algorithm>

namespace hexhive::results {

namespace {
constexpr double kMinuteMs = 60000.0;
}

RateLimiter::RateLimiter(int perMinute, std::size_t maxAddresses)
    : capacity_(std::max(perMinute, 1)), perMs_(capacity_ / kMinuteMs),
      maxAddresses_(maxAddresses) {}

bool RateLimiter::Allow(const std::string& address, std::int64_t nowMs) {
    const std::lock_guard lock(lock_);
    auto found = buckets_.find(address);
    if (found == buckets_.end()) {
        if (buckets_.size() >= maxAddresses_) {
            ForgetIdle(nowMs);
        }
        found = buckets_.emplace(address, Bucket{capacity_, nowMs}).first;
    }
    Bucket& bucket = found->second;
    const auto elapsed = static_cast<double>(std::max<std::int64_t>(nowMs - bucket.lastMs, 0));
    bucket.tokens = std::min(capacity_, bucket.tokens + elapsed * perMs_);
    bucket.lastMs = nowMs;
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::SetPerMinute(int perMinute) {
    const std::lock_guard lock(lock_);
    capacity_ = std::max(perMinute, 1);
    perMs_ = capacity_ / kMinuteMs;
}

// A bucket that has refilled completely is the same as no bucket; dropping those
// bounds memory under many addresses. Should that not be enough, those idle half
// a minute go, and at the last all: the limit is a courtesy, memory is not.
void RateLimiter::ForgetIdle(std::int64_t nowMs) {
    const auto fullAfterMs = static_cast<std::int64_t>(kMinuteMs);
    std::erase_if(buckets_,
                  [&](const auto& entry) { return nowMs - entry.second.lastMs >= fullAfterMs; });
    if (buckets_.size() >= maxAddresses_) {
        std::erase_if(buckets_, [&](const auto& entry) {
            return nowMs - entry.second.lastMs >= fullAfterMs / 2;
        });
    }
    if (buckets_.size() >= maxAddresses_) {
        buckets_.clear();
    }
}

} // namespace hexhive::results
