#pragma once
// The generator behind a game's deal. SplitMix64 (Steele, Lea and Flood): the
// state steps by 0x9E3779B97F4A7C15 and each output is that state mixed by two
// xor-shift-multiply rounds. Whole numbers below a bound are taken by rejection,
// never through a library distribution, so one seed gives the same balls with
// every compiler and on every platform, and a record replays anywhere.

#include <cstdint>

namespace hexhive {

class DealRandom {
  public:
    constexpr DealRandom() = default;
    constexpr explicit DealRandom(std::uint64_t seed) : state_(seed) {}

    [[nodiscard]] constexpr std::uint64_t Next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }

    // A whole number from 0 to bound - 1, each equally likely. A bound of 1 or
    // less gives 0 and draws nothing, so a caller that skips such draws agrees.
    [[nodiscard]] constexpr int Below(int bound) {
        if (bound <= 1) {
            return 0;
        }
        const auto n = static_cast<std::uint64_t>(bound);
        // Outputs below 2^64 mod n would make the low remainders likelier.
        const std::uint64_t floor = (0 - n) % n;
        std::uint64_t x = Next();
        while (x < floor) {
            x = Next();
        }
        return static_cast<int>(x % n);
    }

    // The whole state: a generator made from it draws on exactly where this one is.
    [[nodiscard]] constexpr std::uint64_t State() const { return state_; }
    constexpr bool operator==(const DealRandom&) const = default;

  private:
    std::uint64_t state_ = 0;
};

} // namespace hexhive
