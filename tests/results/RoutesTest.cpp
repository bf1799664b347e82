// Each address read once into its typed route, and answered from that route.
#include "results/Routes.h"
#include "results/Handlers.h"
#include "results/SqliteStore.h"
#include "tests/results/RequestOf.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

// One address and what reading it must give. The status stays 0 for routes that still need a page
// made, and is compared only for those already answered.
struct Case {
    const char* target;
    std::size_t alternative; // the route's index in Route
    const char* kept;        // the kept page's address, "" when never kept
    int status = 0;          // of an address answered while it is read
};

// Takes the index from a value of the type itself, so the table below stays right if the
// alternatives of Route are put in another order.
template <typename T> constexpr std::size_t Index() {
    return Route(T{}).index();
}

TEST(RoutesTest, EachAddressIsReadIntoItsOwnRoute) {
    // An odd number in the path of a level is refused with 404, while a result's number with a
    // leading zero, or a needless query, is sent on to its one address with 301. Values that
    // cannot be read at all, such as %zz, give 400.
    const Case cases[] = {
        {"/", Index<route::Front>(), "/"},
        {"/?x=1", Index<route::Answered>(), "", 301},
        {"/healthz", Index<route::Health>(), ""},
        {"/style.css", Index<route::Style>(), ""},
        {"/favicon.svg", Index<route::Icon>(), ""},
        {"/robots.txt", Index<route::Robots>(), ""},
        {"/level/2", Index<route::Level>(), "/level/2"},
        {"/level/2?page=3", Index<route::Level>(), "/level/2?page=3"},
        {"/level/2?period=week", Index<route::Level>(), "/level/2?period=week"},
        {"/level/2?page=1", Index<route::Answered>(), "", 301},
        {"/level/2?mine=7", Index<route::Level>(), ""},
        {"/level/02", Index<route::Answered>(), "", 404},
        {"/level/4", Index<route::Answered>(), "", 404},
        {"/level/1?period=year", Index<route::Answered>(), "", 404},
        {"/level/3/feed.atom", Index<route::Feed>(), "/level/3/feed.atom"},
        {"/api/results?level=1", Index<route::Api>(), "/api/results?level=1"},
        {"/api/results?level=1&limit=5", Index<route::Api>(), "/api/results?level=1&limit=5"},
        {"/api/results?level=9", Index<route::Answered>(), "", 400},
        {"/search?name=an", Index<route::Search>(), "/search?name=an"},
        {"/search?name=a+n", Index<route::Search>(), "/search?name=a%20n"},
        {"/player?name=Ann", Index<route::Player>(), "/player?name=Ann"},
        {"/result/12", Index<route::Result>(), "/result/12"},
        {"/result/012", Index<route::Answered>(), "", 301},
        {"/result/x", Index<route::Answered>(), "", 404},
        {"/cgi-bin/gameres.pl?e=123", Index<route::Publish>(), ""},
        {"/cgi-bin/gameres.pl", Index<route::Answered>(), "", 400},
        {"/nowhere", Index<route::Answered>(), "", 404},
        {"/level/1?page=%zz", Index<route::Answered>(), "", 400},
    };
    for (const Case& c : cases) {
        const Route route = ParseRoute(Get(c.target));
        EXPECT_EQ(route.index(), c.alternative) << c.target;
        // The kept address is the tidy spelling, not the one asked for: "a+n" is kept as "a%20n",
        // so both spellings share one page. A table with a mine mark is one player's view and is
        // not kept.
        EXPECT_EQ(KeptAddress(route), c.kept) << c.target;
        if (const auto* answered = std::get_if<route::Answered>(&route)) {
            EXPECT_EQ(answered->reply.status, c.status) << c.target;
        }
    }
    // The method is judged while the address is read, so a POST to a page that exists is answered
    // without any route to make.
    EXPECT_EQ(std::get<route::Answered>(ParseRoute(Get("/", "POST"))).reply.status, 405);
}

TEST(RoutesTest, TheRouteCarriesWhatItsPageNeeds) {
    const auto table = std::get<route::Level>(ParseRoute(Get("/level/3?mine=42&again=1")));
    EXPECT_EQ(table.level, 3);
    EXPECT_EQ(table.mine, 42);
    EXPECT_TRUE(table.again);
    const auto api = std::get<route::Api>(ParseRoute(Get("/api/results?level=2&offset=50")));
    EXPECT_EQ(api.offset, 50);
    // The limit was not in the address, so the default page size stands in; a route holds complete
    // values and Answer need not fill them in.
    EXPECT_EQ(api.limit, kPageSize);
    EXPECT_EQ(std::get<route::Publish>(ParseRoute(Get("/cgi-bin/gameres.pl?e=9"))).digits, "9");
}

// The worker answers the route the socket's thread read, without reading the
// address again: a request whose target no longer names the page still gets it.
TEST(RoutesTest, AnswerTakesTheRouteItIsGivenNotTheAddressAgain) {
    // The process number keeps two runs at the same time from sharing a database file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("hexhive_routes_" + std::to_string(::getpid()) + ".sqlite");
    std::vector<std::string> lines;
    {
        // The inner block closes the handlers and the store before the files are deleted below.
        SqliteStore store(file);
        ErrorLog log{60'000, [] { return 0; },
                     [&lines](const std::string& line) { lines.push_back(line); }};
        Handlers handlers(store, HandlerOptions{}, log);
        const Request asked = Get("/level/2/feed.atom");
        auto quick = handlers.Quick(asked);
        // Quick leaves the feed to be made from the store, so it gives back the route and not a
        // finished reply.
        ASSERT_TRUE(std::holds_alternative<Route>(quick));
        // The request names a page that does not exist. A 200 with the feed's type can therefore
        // only come from the route handed over.
        const Reply reply = handlers.Answer(Get("/nowhere"), std::get<Route>(quick));
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.contentType, "application/atom+xml; charset=utf-8");
        EXPECT_TRUE(handlers.Kept(asked)) << "kept under the address that was read";
    }
    // SQLite in write-ahead mode may leave two files beside the database itself.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
}

} // namespace
} // namespace hexhive::test
