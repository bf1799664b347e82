#pragma once
// A store's database connections: at most `size` of them, each lent to one
// worker at a time. A borrower waits while all are lent. A connection that broke
// is dropped when it comes back (or replaced at once by Renew), so a database
// restart costs no more than a reconnect.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace hexhive::results {

template <class Connection> class ConnectionPool {
  public:
    using Open = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(std::size_t size, Open open)
        : size_(size < 1 ? 1 : size), open_(std::move(open)) {}

    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        ~Lease() {
            if (pool_ != nullptr) {
                pool_->Return(std::move(connection_));
            }
        }
        Lease(Lease&& other) noexcept
            : pool_(std::exchange(other.pool_, nullptr)),
              connection_(std::move(other.connection_)) {}
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Connection* operator->() const { return connection_.get(); }
        Connection& operator*() const { return *connection_; }
        // Drops this connection and opens another in its place; throws what
        // opening throws, and the place is then given up.
        void Renew() {
            connection_.reset();
            connection_ = pool_->open_();
        }

      private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> connection_;
    };

    // An idle connection, or a new one while fewer than `size` are open; waits
    // otherwise. Throws what opening throws.
    [[nodiscard]] Lease Borrow() {
        std::unique_lock lock(lock_);
        returned_.wait(lock, [this] { return !idle_.empty() || open_count_ < size_; });
        if (!idle_.empty()) {
            std::unique_ptr<Connection> connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        ++open_count_;
        lock.unlock();
        try {
            return Lease(*this, open_());
        } catch (...) {
            Return(nullptr);
            throw;
        }
    }

    [[nodiscard]] std::size_t Size() const { return size_; }

  private:
    void Return(std::unique_ptr<Connection> connection) {
        {
            const std::lock_guard lock(lock_);
            if (connection && !Broken(*connection)) {
                idle_.push_back(std::move(connection));
            } else {
                --open_count_;
            }
        }
        returned_.notify_one();
    }
    static bool Broken(const Connection& connection) {
        if constexpr (requires { connection.Broken(); }) {
            return connection.Broken();
        } else {
            return false;
        }
    }

    const std::size_t size_;
    Open open_;
    std::mutex lock_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_count_ = 0;
};

} // namespace hexhive::results
