#pragma once
// Whether the last write of a result failed. A probe of the store can succeed
// while a result's larger write still fails (a nearly full disk), so /healthz
// stays unhealthy from a failed write until a result is stored again.

#include <mutex>
#include <optional>
#include <string>

namespace hexhive::results {

class WriteHealth {
  public:
    void Failed(std::string reason) {
        const std::lock_guard lock(lock_);
        failure_ = std::move(reason);
    }
    void Succeeded() {
        const std::lock_guard lock(lock_);
        failure_.reset();
    }
    // Why the last write failed, when it did.
    [[nodiscard]] std::optional<std::string> Failure() const {
        const std::lock_guard lock(lock_);
        return failure_;
    }

  private:
    mutable std::mutex lock_;
    std::optional<std::string> failure_;
};

} // namespace hexhive::results
