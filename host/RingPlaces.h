#pragma once
// Where the next pixels go in a ring of memory the display server reads from.
// The server reads a put's pixels only when it gets to the request, some time
// after it was sent; until then they must stay as they are. Places are handed
// out one after another round the ring, and only when the ring comes round to
// the start again must the caller wait for the server to catch up: one round
// trip a lap instead of one a put.

#include <cstddef>
#include <optional>

namespace hexhive {

class RingPlaces {
  public:
    explicit RingPlaces(std::size_t capacity) : capacity_(capacity) {}

    struct Place {
        std::size_t offset = 0;
        // The server must have read every put sent so far before this place is
        // written: it may hold pixels of the lap before.
        bool catchUpFirst = false;
    };
    // Null when the pixels cannot fit in the ring at all.
    [[nodiscard]] std::optional<Place> Next(std::size_t bytes);

    [[nodiscard]] std::size_t capacity() const { return capacity_; }

    // Places start on cache lines, for the copy into them.
    static constexpr std::size_t kAlignment = 64;

  private:
    std::size_t capacity_;
    std::size_t next_ = 0;
    bool lapStarted_ = false;
};

} // namespace hexhive
