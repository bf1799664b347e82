#pragma once
// A store's database connections, each lent to one request thread at a time and
// given back when the request is done. One that says it broke is dropped instead,
// so the next request connects afresh after the database restarts.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace hexhive::results {

template <class Connection> class ConnectionPool {
  public:
    using Open = std::function<std::unique_ptr<Connection>()>;

    explicit ConnectionPool(Open open) : open_(std::move(open)) {}

    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() {
            if (connection_ && !Broken(*connection_)) {
                pool_.Keep(std::move(connection_));
            }
        }
        Lease(Lease&& other) noexcept
            : pool_(other.pool_), connection_(std::move(other.connection_)) {}
        Lease& operator=(Lease&&) = delete;
        Connection* operator->() const { return connection_.get(); }

      private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

    // An idle connection, or a new one when every connection is lent.
    [[nodiscard]] Lease Borrow() {
        {
            const std::lock_guard lock(lock_);
            if (!idle_.empty()) {
                std::unique_ptr<Connection> connection = std::move(idle_.back());
                idle_.pop_back();
                return Lease(*this, std::move(connection));
            }
        }
        return Lease(*this, open_());
    }
    // Adds a connection to the idle ones, such as the first, opened up front so that
    // a bad database is reported when the store is made.
    void Keep(std::unique_ptr<Connection> connection) {
        const std::lock_guard lock(lock_);
        idle_.push_back(std::move(connection));
    }

  private:
    static bool Broken(const Connection& connection) {
        if constexpr (requires { connection.Broken(); }) {
            return connection.Broken();
        } else {
            return false;
        }
    }

    Open open_;
    std::mutex lock_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

} // namespace hexhive::results
