#include "host/RingPlaces.h"

namespace hexhive {

std::optional<RingPlaces::Place> RingPlaces::Next(std::size_t bytes) {
    if (bytes > capacity_) {
        return std::nullopt;
    }
    Place place{next_, false};
    if (next_ > capacity_ || capacity_ - next_ < bytes) {
        // Round again: the start holds the last lap's pixels.
        place = Place{0, lapStarted_};
    }
    lapStarted_ = true;
    const std::size_t end = place.offset + bytes;
    next_ = end + (kAlignment - end % kAlignment) % kAlignment;
    return place;
}

} // namespace hexhive
