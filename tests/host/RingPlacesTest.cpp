/*
 * Replays sequences of put sizes through RingPlaces and keeps its own list of byte spans the
 * server may still be reading. A place that asks to catch up first empties that list; every new
 * span must then be aligned, inside the ring and clear of those left.
 */
#include "host/RingPlaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexhive::test {
namespace {

// Half-open, so spans that only touch do not overlap.
struct Span {
    std::size_t begin, end;
};

TEST(RingPlaces, NeverWritesOverPixelsTheServerMayNotHaveReadAndWaitsOnlyOnceALap) {
    struct Case {
        const char* what;
        std::size_t capacity;
        std::vector<std::size_t> puts;
        int expectedWaits;
    };
    // With 1000-byte puts the offsets run 0, 1024, 2048, 3072; a fifth would pass 4096, so puts
    // five and nine wait.
    const std::vector<Case> cases = {
        {"four a lap", 4096, std::vector<std::size_t>(10, 1000), 2},
        {"one that fills the ring", 4096, {4096, 4096, 4096}, 2},
        {"unaligned sizes", 4096, {100, 3000, 900, 1, 4000, 64, 65}, 2},
        {"a large one after small ones", 4096, {64, 64, 4000, 64}, 1},
        {"a capacity off the alignment", 1000, {600, 300, 300, 999, 1, 1000}, 4},
        {"a single put", 4096, {5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RingPlaces places(c.capacity);
        std::vector<Span> unread; // puts sent since the server last caught up
        int waits = 0;
        for (const std::size_t bytes : c.puts) {
            const std::optional<RingPlaces::Place> place = places.Next(bytes);
            ASSERT_TRUE(place.has_value()) << bytes;
            if (place->catchUpFirst) {
                ++waits;
                unread.clear();
            }
            const Span span{place->offset, place->offset + bytes};
            EXPECT_EQ(span.begin % RingPlaces::kAlignment, 0U);
            EXPECT_LE(span.end, c.capacity);
            for (const Span& other : unread) {
                EXPECT_TRUE(span.end <= other.begin || other.end <= span.begin)
                    << "wrote over [" << other.begin << ", " << other.end << ")";
            }
            unread.push_back(span);
        }
        // An exact count also fails a ring that waits more often than it must.
        EXPECT_EQ(waits, c.expectedWaits);
    }
}

TEST(RingPlaces, PixelsLargerThanTheRingGetNoPlaceAndTakeNothingFromIt) {
    RingPlaces places(4096);
    ASSERT_EQ(places.Next(100)->offset, 0U);
    EXPECT_FALSE(places.Next(4097).has_value());
    const std::optional<RingPlaces::Place> next = places.Next(100);
    // 100 rounded up to the alignment: the refused 4097 bytes moved nothing.
    EXPECT_EQ(next->offset, 128U);
    EXPECT_FALSE(next->catchUpFirst);
}

} // namespace
} // namespace hexhive::test
