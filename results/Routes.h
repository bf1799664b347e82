#pragma once
// Every address the server answers, read once into a typed route: a request is
// parsed where it arrives and the route travels on to whoever answers it.

#include "results/Exchange.h"
#include "results/Pages.h"
#include "results/Period.h"

#include <cstdint>
#include <string>
#include <variant>

namespace hexhive::results {

// An address longer than this is refused with 414; it holds a name of more than
// 2,700 characters, longer than any the game's field is likely to be given.
inline constexpr std::size_t kMaxTarget = 8192;

namespace route {

// Answered while reading the address: a refusal or a move to its one spelling.
struct Answered {
    Reply reply;
};
struct Style {};
struct Icon {};
struct Robots {};
struct Health {};
struct Metrics {};
struct Front {};
struct Level {
    int level = 1;
    Period period = Period::AllTime;
    std::int64_t page = 1;
    std::int64_t mine = 0; // the player's own row after Publish; such a page is never kept
    bool again = false;    // the player's result was there before this publish
};
struct Feed {
    int level = 1;
};
struct Api {
    int level = 1;
    std::int64_t offset = 0;
    std::int64_t limit = kPageSize;
};
struct Search {
    std::string name;
};
struct Player {
    std::string name;
};
struct Result {
    std::int64_t id = 0;
};
struct Publish {
    std::string digits;
};

} // namespace route

using Route = std::variant<route::Answered, route::Style, route::Icon, route::Robots, route::Health,
                           route::Metrics, route::Front, route::Level, route::Feed, route::Api,
                           route::Search, route::Player, route::Result, route::Publish>;

[[nodiscard]] Route ParseRoute(const Request& request);

// The one address under which the route's page is kept; empty when it never is.
[[nodiscard]] std::string KeptAddress(const Route& route);

} // namespace hexhive::results
