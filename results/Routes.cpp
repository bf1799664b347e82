/*
 * Turns a request into a typed route, and a route back into its one address. ParseRoute checks the
 * method, length and form of the request, then hands the rest to the first rule in kPaths that
 * fits. The rule's parser reads the fields and returns either the route or an Answered that
 * already holds a refusal or a redirect. KeptAddress goes the other way, and AtItsAddress joins
 * the two by redirecting any request not spelled as KeptAddress spells it. The two directions must
 * therefore agree: an address that KeptAddress writes has to parse to the same route, or the
 * browser would be redirected without end.
 */
#include "results/Routes.h"

#include "results/Overloaded.h"
#include "results/PageText.h"
#include "results/Replies.h"
#include "results/Submission.h"

#include <array>
#include <vector>

namespace hexhive::results {

namespace {

constexpr int kMaxApiLimit = 100;
constexpr std::int64_t kMaxOffset = 1'000'000'000;
constexpr std::int64_t kMaxPage = 10'000'000;
constexpr std::int64_t kMaxId = 999'999'999'999;

using Fields = std::vector<QueryField>;

// When a name is repeated the first one counts. The pointer leads into fields and is valid only as
// long as they are; null means the field is absent, which callers keep apart from a value they
// cannot read.
const QueryField* Field(const Fields& fields, std::string_view name) {
    for (const QueryField& field : fields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

// A page with one address: any other spelling moves there.
Route AtItsAddress(const Request& request, Route route) {
    // The whole target is compared, query included, so an unknown extra field also causes a move.
    // Use this only for routes with a kept address: an empty one would redirect to nowhere.
    const std::string address = KeptAddress(route);
    if (request.target == address) {
        return route;
    }
    return route::Answered{MovedTo(address)};
}

// Writes the fields in a fixed order and leaves out those equal to the defaults in route::Api. So
// "/api/results?offset=40&level=2" moves to "/api/results?level=2&offset=40", and a given offset=0
// disappears.
std::string ApiTarget(const route::Api& api) {
    std::string target = "/api/results?level=" + std::to_string(api.level);
    if (api.offset != 0) {
        target += "&offset=" + std::to_string(api.offset);
    }
    if (api.limit != kPageSize) {
        target += "&limit=" + std::to_string(api.limit);
    }
    return target;
}

// What follows the path's fixed part ("/level/" of "/level/2"), and the query.
struct Address {
    // References and views into ParseRoute's request and fields, good only during the parse call;
    // a route must copy what it keeps.
    const Request& request;
    std::string_view rest;
    const Fields& fields;
};

template <typename Page> Route Plain(const Address& /*address*/) {
    return Page{};
}

Route ParseFront(const Address& address) {
    if (!address.request.Query().empty()) {
        return route::Answered{MovedTo("/")};
    }
    return route::Front{};
}

// A missing name becomes an empty one, not a refusal. Other spellings are answered where they are,
// without a move; KeptAddress brings them together.
template <typename Page> Route ParseName(const Address& address) {
    const QueryField* name = Field(address.fields, "name");
    return Page{name == nullptr ? std::string() : name->value};
}

Route ParseResult(const Address& address) {
    const auto id = ReadDecimal(address.rest, 1, kMaxId);
    if (!id) {
        return route::Answered{NoSuchPage()};
    }
    return AtItsAddress(address.request, route::Result{*id});
}

Route ParsePublish(const Address& address) {
    const QueryField* e = Field(address.fields, "e");
    if (e == nullptr) {
        return route::Answered{
            Problem(400, "No result in this link",
                    "This address is where the game sends results, but the link holds none.",
                    kPublishAgain)};
    }
    // The value is passed on unchecked; here it only has to be present. There is no AtItsAddress,
    // since a Publish route has no kept address.
    return route::Publish{e->value};
}

Route ParseLevelTable(const Address& address, int level) {
    // Starts at the default, so an empty optional further down can only mean that a field was
    // given and could not be read. That gets a 404, where a missing field gets all time or page 1.
    std::optional<Period> period = Period::AllTime;
    if (const QueryField* asked = Field(address.fields, "period")) {
        period = ReadPeriod(asked->value);
    }
    std::optional<std::int64_t> page = 1;
    if (const QueryField* asked = Field(address.fields, "page")) {
        page = ReadDecimal(asked->value, 1, kMaxPage);
    }
    if (!period || !page) {
        return route::Answered{Problem(404, "No such page",
                                       "This table has no page at that address.",
                                       "Start from the table's first page; the links below it "
                                       "lead on.")};
    }
    route::Level table{level, *period, *page};
    // The page Publish opens names the player's row; it is the player's own.
    if (const QueryField* mine = Field(address.fields, "mine")) {
        // A number that is unreadable or out of range becomes 0, the value that stands for no row.
        table.mine = ReadDecimal(mine->value, 1, kMaxId).value_or(0);
        const QueryField* again = Field(address.fields, "again");
        table.again = again != nullptr && again->value == "1";
        // Returns before AtItsAddress, whose move would drop mine and again from the address.
        return table;
    }
    return AtItsAddress(address.request, table);
}

Route ParseLevel(const Address& address) {
    // The suffix "/feed.atom" is 10 characters long, the number cut off below. For
    // "/level/2/feed.atom" the rest is "2/feed.atom", 11 characters, which leaves "2".
    const bool feed = address.rest.ends_with("/feed.atom");
    const std::string_view number =
        feed ? address.rest.substr(0, address.rest.size() - 10) : address.rest;
    // One address per page: "/level/01" or "/level/%31" is no page.
    if (number.size() != 1 || number[0] < '1' || number[0] > '0' + kLevels) {
        return route::Answered{NoSuchLevel()};
    }
    // The check above let through a single digit from 1 to kLevels, so the subtraction gives the
    // level: '2' - '0' is 2. Ten or more levels would not fit this one-character reading.
    const int level = number[0] - '0';
    if (feed) {
        return AtItsAddress(address.request, route::Feed{level});
    }
    return ParseLevelTable(address, level);
}

// Refusals are JSON here, not pages. The level is required; offset and limit keep the defaults of
// route::Api when absent, but are refused when given and unreadable.
Route ParseApi(const Address& address) {
    const QueryField* level = Field(address.fields, "level");
    const auto levelNumber =
        level == nullptr ? std::nullopt : ReadDecimal(level->value, 1, kLevels);
    if (!levelNumber) {
        return route::Answered{JsonProblem("level must be 1, 2 or 3")};
    }
    route::Api api;
    api.level = static_cast<int>(*levelNumber);
    if (const QueryField* offset = Field(address.fields, "offset")) {
        const auto value = ReadDecimal(offset->value, 0, kMaxOffset);
        if (!value) {
            return route::Answered{JsonProblem("offset must be a whole number from 0")};
        }
        api.offset = *value;
    }
    if (const QueryField* limit = Field(address.fields, "limit")) {
        const auto value = ReadDecimal(limit->value, 1, kMaxApiLimit);
        if (!value) {
            return route::Answered{JsonProblem("limit must be 1 to 100")};
        }
        api.limit = *value;
    }
    return AtItsAddress(address.request, api);
}

// Each address of the site: its path, or the start of its path, and how the
// rest of it is read.
struct PathRule {
    std::string_view path;
    bool prefix;
    Route (*parse)(const Address&);
};

// Tried from top to bottom, and the first fit wins, so a prefix rule must come after any longer
// path it would swallow. "/" is an exact rule; as a prefix it would take every address. Plain
// ignores the query, so "/style.css?x=1" is still the style sheet.
constexpr std::array kPaths{
    PathRule{"/", false, ParseFront},
    PathRule{"/healthz", false, Plain<route::Health>},
    PathRule{"/metrics", false, Plain<route::Metrics>},
    PathRule{"/style.css", false, Plain<route::Style>},
    PathRule{"/favicon.svg", false, Plain<route::Icon>},
    PathRule{"/robots.txt", false, Plain<route::Robots>},
    PathRule{"/search", false, ParseName<route::Search>},
    PathRule{"/player", false, ParseName<route::Player>},
    PathRule{"/result/", true, ParseResult},
    PathRule{"/level/", true, ParseLevel},
    PathRule{"/api/results", false, ParseApi},
    PathRule{"/cgi-bin/gameres.pl", false, ParsePublish},
};

} // namespace

Route ParseRoute(const Request& request) {
    if (request.method != "GET" && request.method != "HEAD") {
        Reply reply = Problem(405, "Not allowed", "This site only shows pages: GET and HEAD.",
                              "Open the page in your browser as it is.");
        reply.With("Allow", "GET, HEAD");
        return route::Answered{std::move(reply)};
    }
    // Comes before the query is parsed, so no work is spent on an overlong one.
    if (request.target.size() > kMaxTarget) {
        return route::Answered{TooLong()};
    }
    const std::string_view path = request.Path();
    const auto fields = ParseQuery(request.Query());
    if (!path.starts_with('/') || !fields) {
        return route::Answered{BadRequest()};
    }
    for (const PathRule& rule : kPaths) {
        if (rule.prefix ? path.starts_with(rule.path) : path == rule.path) {
            // The parser gets what follows the rule's path: "2" for "/level/2", and nothing for an
            // exact rule.
            return rule.parse(Address{request, path.substr(rule.path.size()), *fields});
        }
    }
    return route::Answered{NoSuchPage()};
}

std::string KeptAddress(const Route& route) {
    // The typed lambdas win over the generic last one, which gives an empty address. A new route
    // type is therefore not kept until it gets a lambda of its own.
    return std::visit(
        Overloaded{
            [](const route::Front&) { return std::string("/"); },
            [](const route::Level& table) {
                return table.mine != 0 ? std::string()
                                       : LevelAddress(table.level, table.period, table.page);
            },
            [](const route::Feed& feed) {
                return "/level/" + std::to_string(feed.level) + "/feed.atom";
            },
            [](const route::Api& api) { return ApiTarget(api); },
            // Each spelling of the same name shares one kept page.
            [](const route::Search& search) { return "/search?name=" + QueryValue(search.name); },
            [](const route::Player& player) { return "/player?name=" + QueryValue(player.name); },
            [](const route::Result& result) { return ResultAddress(result.id); },
            [](const auto&) { return std::string(); },
        },
        route);
}

} // namespace hexhive::results
