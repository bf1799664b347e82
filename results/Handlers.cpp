#include "results/Handlers.h"

#include "crypto/PublishedSettings.h"
#include "results/Json.h"
#include "results/Pages.h"
#include "results/Submission.h"

#include <chrono>
#include <variant>

namespace hexhive::results {

namespace {

constexpr int kFrontPageRows = 10;
constexpr int kMaxApiLimit = 100;
constexpr std::int64_t kMaxOffset = 1'000'000'000;
constexpr std::int64_t kMaxPage = 10'000'000;

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kSecurityPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

Reply Problem(int status, std::string_view title, std::string_view message) {
    Reply reply;
    reply.status = status;
    reply.body = RenderProblemPage(title, message);
    reply.With("Cache-Control", "no-store");
    return reply;
}

Reply TooLong() {
    return Problem(414, "Address too long",
                   "The address is longer than 8 KiB; no result is that long.");
}

Reply JsonProblem(std::string_view message) {
    Reply reply;
    reply.status = 400;
    reply.contentType = kJson;
    reply.body = "{\"error\":" + JsonString(message) + "}\n";
    reply.With("Cache-Control", "no-store");
    return reply;
}

Reply MovedTo(const std::string& address) {
    Reply reply = Problem(301, "Moved", "This page is at another address.");
    reply.With("Location", address);
    return reply;
}

std::string LevelTarget(int level, std::int64_t page) {
    std::string target = "/level/" + std::to_string(level);
    if (page > 1) {
        target += "?page=" + std::to_string(page);
    }
    return target;
}

std::string ApiTarget(int level, std::int64_t offset, std::int64_t limit) {
    std::string target = "/api/results?level=" + std::to_string(level);
    if (offset != 0) {
        target += "&offset=" + std::to_string(offset);
    }
    if (limit != kPageSize) {
        target += "&limit=" + std::to_string(limit);
    }
    return target;
}

const QueryField* Field(const std::vector<QueryField>& fields, std::string_view name) {
    for (const QueryField& field : fields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

bool Matches(std::string_view ifNoneMatch, std::string_view etag) {
    if (ifNoneMatch == "*") {
        return true;
    }
    // A list of tags, each maybe weak ("W/"); a weak match is enough for GET.
    std::size_t start = 0;
    while (start < ifNoneMatch.size()) {
        std::size_t end = ifNoneMatch.find(',', start);
        if (end == std::string_view::npos) {
            end = ifNoneMatch.size();
        }
        std::string_view tag = ifNoneMatch.substr(start, end - start);
        while (!tag.empty() && tag.front() == ' ') {
            tag.remove_prefix(1);
        }
        while (!tag.empty() && tag.back() == ' ') {
            tag.remove_suffix(1);
        }
        if (tag.starts_with("W/")) {
            tag.remove_prefix(2);
        }
        if (tag == etag) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

std::int64_t SystemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SteadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Handlers::Route {
    enum class Kind { Done, Style, Health, Front, Level, Api, Publish };
    Kind kind = Kind::Done;
    Reply done;
    int level = 0;
    std::int64_t page = 1;
    std::int64_t offset = 0;
    std::int64_t limit = kPageSize;
    std::string digits; // of a publish
    std::string key;    // the one address of the page

    static Route Answered(Reply reply) {
        Route route;
        route.done = std::move(reply);
        return route;
    }
    static Route Of(Kind kind, std::string key = {}) {
        Route route;
        route.kind = kind;
        route.key = std::move(key);
        return route;
    }
};

Handlers::Handlers(Store& store, HandlerOptions options, ErrorLog& errors, WallClock wall,
                   SteadyClock steady)
    : store_(store), options_(std::move(options)), errors_(errors), wall_(std::move(wall)),
      steady_(steady), limiter_(options_.publishesPerMinute),
      cache_(static_cast<std::int64_t>(options_.pageSeconds) * 1000, options_.cacheBytes, steady) {}

Handlers::Route Handlers::Find(const Request& request) const {
    using Kind = Route::Kind;
    if (request.method != "GET" && request.method != "HEAD") {
        Reply reply = Problem(405, "Not allowed", "This server only shows pages: GET and HEAD.");
        reply.With("Allow", "GET, HEAD");
        return Route::Answered(std::move(reply));
    }
    if (request.target.size() > kMaxTarget) {
        return Route::Answered(TooLong());
    }
    const std::string_view path = request.Path();
    const auto fields = ParseQuery(request.Query());
    if (!path.starts_with('/') || !fields) {
        return Route::Answered(
            Problem(400, "Bad request", "The server could not read this request."));
    }
    if (path == "/healthz") {
        return Route::Of(Kind::Health);
    }
    if (path == "/style.css") {
        return Route::Of(Kind::Style);
    }
    if (path == "/") {
        return request.Query().empty() ? Route::Of(Kind::Front, "/")
                                       : Route::Answered(MovedTo("/"));
    }
    if (path == "/cgi-bin/gameres.pl") {
        const QueryField* e = Field(*fields, "e");
        if (e == nullptr) {
            return Route::Answered(Problem(
                400, "Nothing to read",
                "The address holds no result: it needs ?e= followed by the game's digits."));
        }
        Route route = Route::Of(Kind::Publish);
        route.digits = e->value;
        return route;
    }
    if (path.starts_with("/level/")) {
        const std::string_view number = path.substr(7);
        // One address per page: "/level/01" or "/level/%31" is no page.
        if (number.size() != 1 || number[0] < '1' || number[0] > '0' + kLevels) {
            return Route::Answered(Problem(404, "No such level", "The levels are 1, 2 and 3."));
        }
        Route route = Route::Of(Kind::Level);
        route.level = number[0] - '0';
        if (const QueryField* page = Field(*fields, "page")) {
            const auto asked = ReadDecimal(page->value, 1, kMaxPage);
            if (!asked) {
                return Route::Answered(Problem(400, "No such page",
                                               "The page must be a whole number from 1 upwards."));
            }
            route.page = *asked;
        }
        route.key = LevelTarget(route.level, route.page);
        if (request.target != route.key) {
            return Route::Answered(MovedTo(route.key));
        }
        return route;
    }
    if (path == "/api/results") {
        const QueryField* level = Field(*fields, "level");
        const auto levelNumber =
            level == nullptr ? std::nullopt : ReadDecimal(level->value, 1, kLevels);
        if (!levelNumber) {
            return Route::Answered(JsonProblem("level must be 1, 2 or 3"));
        }
        Route route = Route::Of(Kind::Api);
        route.level = static_cast<int>(*levelNumber);
        if (const QueryField* offset = Field(*fields, "offset")) {
            const auto value = ReadDecimal(offset->value, 0, kMaxOffset);
            if (!value) {
                return Route::Answered(JsonProblem("offset must be a whole number from 0"));
            }
            route.offset = *value;
        }
        if (const QueryField* limit = Field(*fields, "limit")) {
            const auto value = ReadDecimal(limit->value, 1, kMaxApiLimit);
            if (!value) {
                return Route::Answered(JsonProblem("limit must be 1 to 100"));
            }
            route.limit = *value;
        }
        route.key = ApiTarget(route.level, route.offset, route.limit);
        if (request.target != route.key) {
            return Route::Answered(MovedTo(route.key));
        }
        return route;
    }
    return Route::Answered(Problem(404, "No such page", "There is no page at this address."));
}

namespace {

Reply Finish(const Request& request, Reply reply) {
    reply.With("Content-Security-Policy", kSecurityPolicy)
        .With("X-Content-Type-Options", "nosniff")
        .With("Referrer-Policy", "no-referrer");
    reply.omitBody = request.method == "HEAD";
    return reply;
}

Reply FromCache(const Request& request, const CachedPage& page, int pageSeconds) {
    Reply reply;
    if (!request.ifNoneMatch.empty() && Matches(request.ifNoneMatch, page.etag)) {
        reply.status = 304;
    } else {
        reply.body = page.body;
    }
    reply.contentType = page.contentType;
    reply.With("ETag", page.etag)
        .With("Cache-Control", "public, max-age=" + std::to_string(pageSeconds));
    return reply;
}

} // namespace

std::optional<Reply> Handlers::Quick(const Request& request) {
    using Kind = Route::Kind;
    const Route route = Find(request);
    switch (route.kind) {
    case Kind::Done:
        return Finish(request, route.done);
    case Kind::Style: {
        Reply reply;
        reply.contentType = "text/css";
        reply.body = std::string(StyleSheet());
        reply.With("Cache-Control", "public, max-age=3600");
        return Finish(request, std::move(reply));
    }
    case Kind::Publish:
        if (request.method == "HEAD") {
            // Says whether the result would be taken, and records nothing.
            const auto read = ReadPublished(route.digits, settings::kPublishedProductCode);
            if (const auto* refusal = std::get_if<Refusal>(&read)) {
                return Finish(request, Problem(400, "Result not recorded", refusal->reason));
            }
            Reply reply;
            reply.With("Cache-Control", "no-store");
            return Finish(request, std::move(reply));
        }
        return std::nullopt;
    case Kind::Front:
    case Kind::Level:
    case Kind::Api:
        if (const auto page = cache_.Find(route.key)) {
            return Finish(request, FromCache(request, *page, options_.pageSeconds));
        }
        return std::nullopt;
    case Kind::Health:
        return std::nullopt;
    }
    return std::nullopt;
}

Reply Handlers::Answer(const Request& request) {
    if (auto quick = Quick(request)) {
        return std::move(*quick);
    }
    const Route route = Find(request);
    try {
        return Finish(request, FromStore(request, route));
    } catch (const StoreError& e) {
        errors_.Report(std::string("store: ") + e.what());
        Reply reply = Problem(503, "Results resting",
                              "The results cannot be reached just now. Please try again in a "
                              "little while.");
        reply.With("Retry-After", "5");
        return Finish(request, std::move(reply));
    }
}

Reply Handlers::Busy() {
    Reply reply = Problem(503, "Results resting",
                          "The server is very busy just now. Please try again in a moment.");
    reply.With("Retry-After", "1");
    return Finish(Request{}, std::move(reply));
}

Reply Handlers::Unreadable(int status) {
    Reply reply;
    switch (status) {
    case 414:
        reply = TooLong();
        break;
    case 413:
        reply = Problem(413, "Request too large", "This server takes no uploads.");
        break;
    case 431:
        reply = Problem(431, "Headers too long", "The request's headers are too long.");
        break;
    default:
        reply = Problem(400, "Bad request", "The server could not read this request.");
        break;
    }
    Request request;
    return Finish(request, std::move(reply));
}

Reply Handlers::FromStore(const Request& request, const Route& route) {
    using Kind = Route::Kind;
    if (route.kind == Kind::Health) {
        const Health health = store_.Healthy();
        Reply reply;
        reply.status = health.ok ? 200 : 503;
        reply.contentType = kText;
        reply.body = health.ok ? "ok\n" : "unavailable: " + health.reason + "\n";
        reply.With("Cache-Control", "no-store");
        return reply;
    }
    if (route.kind == Kind::Publish) {
        return Publish(request, route);
    }
    return Page(request, route);
}

Reply Handlers::Page(const Request& request, const Route& route) {
    using Kind = Route::Kind;
    const PageCache::Stamp stamp = cache_.Now();
    std::string body;
    std::string type = kHtml;
    PageCache::Levels levels = 1U << static_cast<unsigned>(route.level);
    if (route.kind == Kind::Front) {
        std::vector<std::vector<StoredResult>> tables;
        for (int level = 1; level <= kLevels; ++level) {
            tables.push_back(store_.Best(level, 0, kFrontPageRows));
        }
        body = RenderFrontPage(tables);
        levels = 0b1110;
    } else if (route.kind == Kind::Level) {
        results::LevelPage view;
        view.level = route.level;
        view.page = static_cast<int>(route.page);
        view.rows = store_.Best(route.level, (route.page - 1) * kPageSize, kPageSize + 1);
        if (view.rows.empty() && route.page > 1) {
            return Problem(404, "No such page", "This level has fewer pages.");
        }
        view.hasNext = view.rows.size() > static_cast<std::size_t>(kPageSize);
        if (view.hasNext) {
            view.rows.pop_back();
        }
        body = RenderLevelPage(view);
    } else {
        const auto rows = store_.Best(route.level, route.offset, static_cast<int>(route.limit));
        body = RenderResultsJson(route.level, store_.Count(route.level), route.offset,
                                 static_cast<int>(route.limit), rows);
        type = kJson;
    }
    const auto page = cache_.Keep(route.key, levels, stamp, std::move(body), std::move(type));
    return FromCache(request, *page, options_.pageSeconds);
}

Reply Handlers::Publish(const Request& request, const Route& route) {
    if (!limiter_.Allow(ClientAddress(request), steady_())) {
        Reply reply = Problem(429, "Too many results",
                              "Too many results came from your address in the last minute. "
                              "Please try again in a minute.");
        reply.With("Retry-After", "60");
        return reply;
    }
    const auto read = ReadPublished(route.digits, settings::kPublishedProductCode);
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        return Problem(400, "Result not recorded", refusal->reason);
    }
    const Placement placement = store_.Record(std::get<Submission>(read), wall_());
    if (placement.added) {
        cache_.Changed(placement.result.level);
    }
    results::LevelPage view;
    view.level = placement.result.level;
    view.page = static_cast<int>((placement.rank - 1) / kPageSize + 1);
    view.rows = store_.Best(view.level, static_cast<std::int64_t>(view.page - 1) * kPageSize,
                            kPageSize + 1);
    view.hasNext = view.rows.size() > static_cast<std::size_t>(kPageSize);
    if (view.hasNext) {
        view.rows.pop_back();
    }
    view.published = placement;
    Reply reply;
    reply.body = RenderLevelPage(view);
    reply.With("Cache-Control", "no-store");
    return reply;
}

std::string Handlers::ClientAddress(const Request& request) const {
    if (options_.trustedProxy.empty() || request.peer != options_.trustedProxy ||
        request.forwardedFor.empty()) {
        return request.peer;
    }
    const std::string& forwarded = request.forwardedFor;
    const std::size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    const auto first = last.find_first_not_of(' ');
    return first == std::string::npos ? request.peer : last.substr(first);
}

} // namespace hexhive::results
