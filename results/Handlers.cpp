#include "results/Handlers.h"

#include "crypto/PublishedSettings.h"
#include "results/Feed.h"
#include "results/Json.h"
#include "results/Pages.h"
#include "results/SiteFiles.h"
#include "results/Submission.h"
#include "results/Utf8.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <variant>

namespace hexhive::results {

namespace {

constexpr int kFrontPageRows = 10;
constexpr int kMaxApiLimit = 100;
constexpr std::int64_t kMaxOffset = 1'000'000'000;
constexpr std::int64_t kMaxPage = 10'000'000;
constexpr std::int64_t kMaxId = 999'999'999'999;
constexpr int kSearchRows = 50;
constexpr int kPlayerRows = 300;
constexpr int kFeedEntries = 20;
constexpr PageCache::Levels kAllLevels = 0b1110;

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kSecurityPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

constexpr std::string_view kPublishAgain =
    "Open the score table in the game and press Publish again.";
constexpr std::string_view kTryLater = "Please try again in a few minutes.";

Reply Problem(int status, std::string_view title, std::string_view happened,
              std::string_view advice) {
    Reply reply;
    reply.status = status;
    reply.body = RenderProblemPage(title, happened, advice);
    reply.With("Cache-Control", "no-store");
    return reply;
}

Reply TooLong() {
    return Problem(414, "Address too long",
                   "This address is far longer than any page or result of this site.",
                   "Check the link, or start again from the best results.");
}

Reply NoSuchLevel() {
    return Problem(404, "No such level", "HexHive has three levels: Novice, Expert and Master.",
                   "Pick one of them at the top of this page.");
}

Reply NoSuchPage() {
    return Problem(404, "No such page", "There is no page at this address.",
                   "Check the address, or find your way from the best results.");
}

// What the player is told when the game's result cannot be taken.
Reply Refused(const Refusal& refusal) {
    switch (refusal.kind) {
    case RefusalKind::EmptyTable: {
        Reply reply = Problem(200, "Nothing to publish yet",
                              "Your score table at this level is still empty, so there was no "
                              "result to send.",
                              "Finish a game, save your result under your name, then press "
                              "Publish in the score table.");
        return reply;
    }
    case RefusalKind::Unreadable:
        return Problem(400, "Result not recorded",
                       "The result in this link was changed or cut short on its way here, so it "
                       "cannot be read.",
                       kPublishAgain);
    case RefusalKind::OtherGame:
        return Problem(400, "Result not recorded",
                       "This link holds a result of another game, or of another build of HexHive "
                       "that publishes elsewhere.",
                       "Publish from the score table of your HexHive game.");
    case RefusalKind::BadField:
        break;
    }
    return Problem(400, "Result not recorded",
                   "The result in this link is not one the game can make: " + refusal.reason,
                   kPublishAgain);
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
    Reply reply = Problem(301, "Moved", "This page is at another address.",
                          "Your browser should have gone there; follow the link below.");
    reply.With("Location", address);
    return reply;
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
    enum class Kind {
        Done,
        Style,
        Icon,
        Robots,
        Health,
        Metrics,
        Front,
        Level,
        Api,
        Publish,
        Search,
        Player,
        Result,
        Feed
    };
    Kind kind = Kind::Done;
    Reply done;
    int level = 0;
    std::int64_t page = 1;
    Period period = Period::AllTime;
    std::int64_t id = 0; // of a result's own page, or of the player's own row
    bool again = false;  // the player's result was there before this publish
    std::string name;    // searched for, or the player's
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
        Reply reply = Problem(405, "Not allowed", "This site only shows pages: GET and HEAD.",
                              "Open the page in your browser as it is.");
        reply.With("Allow", "GET, HEAD");
        return Route::Answered(std::move(reply));
    }
    if (request.target.size() > kMaxTarget) {
        return Route::Answered(TooLong());
    }
    const std::string_view path = request.Path();
    const auto fields = ParseQuery(request.Query());
    if (!path.starts_with('/') || !fields) {
        return Route::Answered(Problem(400, "Bad request",
                                       "Your browser asked for something this site cannot read.",
                                       "Try the link again, or start from the best results."));
    }
    if (path == "/healthz") {
        return Route::Of(Kind::Health);
    }
    if (path == "/metrics") {
        return Route::Of(Kind::Metrics);
    }
    if (path == "/style.css") {
        return Route::Of(Kind::Style);
    }
    if (path == "/favicon.svg") {
        return Route::Of(Kind::Icon);
    }
    if (path == "/robots.txt") {
        return Route::Of(Kind::Robots);
    }
    if (path == "/search" || path == "/player") {
        const QueryField* name = Field(*fields, "name");
        Route route = Route::Of(path == "/search" ? Kind::Search : Kind::Player);
        route.name = name == nullptr ? std::string() : name->value;
        // Each spelling of the same name shares one kept page.
        route.key = std::string(path) + "?name=" + QueryValue(route.name);
        return route;
    }
    if (path.starts_with("/result/")) {
        const auto id = ReadDecimal(path.substr(8), 1, kMaxId);
        if (!id) {
            return Route::Answered(NoSuchPage());
        }
        Route route = Route::Of(Kind::Result, ResultAddress(*id));
        route.id = *id;
        return request.target == route.key ? route : Route::Answered(MovedTo(route.key));
    }
    if (path == "/") {
        return request.Query().empty() ? Route::Of(Kind::Front, "/")
                                       : Route::Answered(MovedTo("/"));
    }
    if (path == "/cgi-bin/gameres.pl") {
        const QueryField* e = Field(*fields, "e");
        if (e == nullptr) {
            return Route::Answered(
                Problem(400, "No result in this link",
                        "This address is where the game sends results, but the link holds none.",
                        kPublishAgain));
        }
        Route route = Route::Of(Kind::Publish);
        route.digits = e->value;
        return route;
    }
    if (path.starts_with("/level/")) {
        return LevelRoute(request, path.substr(7), *fields);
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
    return Route::Answered(NoSuchPage());
}

Handlers::Route Handlers::LevelRoute(const Request& request, std::string_view rest,
                                     const std::vector<QueryField>& fields) const {
    using Kind = Route::Kind;
    const bool feed = rest.ends_with("/feed.atom");
    const std::string_view number = feed ? rest.substr(0, rest.size() - 10) : rest;
    // One address per page: "/level/01" or "/level/%31" is no page.
    if (number.size() != 1 || number[0] < '1' || number[0] > '0' + kLevels) {
        return Route::Answered(NoSuchLevel());
    }
    Route route = Route::Of(feed ? Kind::Feed : Kind::Level);
    route.level = number[0] - '0';
    if (feed) {
        route.key = std::string(request.Path());
        return request.target == route.key ? route : Route::Answered(MovedTo(route.key));
    }
    std::optional<Period> period = Period::AllTime;
    if (const QueryField* asked = Field(fields, "period")) {
        period = ReadPeriod(asked->value);
    }
    std::optional<std::int64_t> page = 1;
    if (const QueryField* asked = Field(fields, "page")) {
        page = ReadDecimal(asked->value, 1, kMaxPage);
    }
    if (!period || !page) {
        return Route::Answered(Problem(404, "No such page",
                                       "This table has no page at that address.",
                                       "Start from the table's first page; the links below it "
                                       "lead on."));
    }
    route.period = *period;
    route.page = *page;
    route.key = LevelAddress(route.level, route.period, route.page);
    // The page Publish opens names the player's row; it is the player's own.
    if (const QueryField* mine = Field(fields, "mine")) {
        route.id = ReadDecimal(mine->value, 1, kMaxId).value_or(0);
        const QueryField* again = Field(fields, "again");
        route.again = again != nullptr && again->value == "1";
        return route;
    }
    return request.target == route.key ? route : Route::Answered(MovedTo(route.key));
}

namespace {

Reply Finish(const Request& request, Reply reply) {
    reply.With("Content-Security-Policy", kSecurityPolicy)
        .With("X-Content-Type-Options", "nosniff")
        .With("Referrer-Policy", "no-referrer");
    reply.omitBody = request.method == "HEAD";
    return reply;
}

Reply FileReply(const char* type, std::string_view body, int seconds) {
    Reply reply;
    reply.contentType = type;
    reply.body = std::string(body);
    reply.With("Cache-Control", "public, max-age=" + std::to_string(seconds));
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

std::optional<KeptAnswer> Handlers::Kept(const Request& request) {
    const bool head = request.method == "HEAD";
    // A page is kept under its one address, so the address as sent finds it; any
    // other spelling is answered by Quick.
    if ((!head && request.method != "GET") || request.target.size() > kMaxTarget) {
        return std::nullopt;
    }
    auto page = cache_.Find(request.target, PageCache::Stale::IfRenewing);
    if (!page) {
        return std::nullopt;
    }
    metrics_.CacheHit();
    const bool notModified =
        !request.ifNoneMatch.empty() && Matches(request.ifNoneMatch, page->etag);
    return KeptAnswer{std::move(page), notModified, head || notModified};
}

std::optional<Reply> Handlers::Quick(const Request& request) {
    return Early(request, PageCache::Stale::OrRenew);
}

std::optional<Reply> Handlers::Early(const Request& request, PageCache::Stale stale) {
    using Kind = Route::Kind;
    const Route route = Find(request);
    switch (route.kind) {
    case Kind::Done:
        return Finish(request, route.done);
    case Kind::Style:
        return Finish(request, FileReply("text/css", StyleSheet(), 3600));
    case Kind::Icon:
        return Finish(request, FileReply("image/svg+xml", FaviconSvg(), 86400));
    case Kind::Robots:
        return Finish(request, FileReply(kText, RobotsTxt(), 86400));
    case Kind::Metrics: {
        Reply reply;
        reply.contentType = "text/plain; version=0.0.4; charset=utf-8";
        reply.body = metrics_.Render();
        reply.With("Cache-Control", "no-store");
        return Finish(request, std::move(reply));
    }
    case Kind::Publish:
        if (request.method == "HEAD") {
            // Says whether the result would be taken, and records nothing.
            const auto read = ReadPublished(route.digits, settings::kPublishedProductCode);
            if (const auto* refusal = std::get_if<Refusal>(&read)) {
                return Finish(request, Refused(*refusal));
            }
            Reply reply;
            reply.With("Cache-Control", "no-store");
            return Finish(request, std::move(reply));
        }
        return std::nullopt;
    case Kind::Level:
        if (route.id != 0) {
            return std::nullopt; // the player's own page is never kept
        }
        [[fallthrough]];
    case Kind::Front:
    case Kind::Api:
    case Kind::Search:
    case Kind::Player:
    case Kind::Result:
    case Kind::Feed:
        if (const auto page = cache_.Find(route.key, stale)) {
            metrics_.CacheHit();
            return Finish(request, FromCache(request, *page, options_.pageSeconds));
        }
        return std::nullopt;
    case Kind::Health:
        return std::nullopt;
    }
    return std::nullopt;
}

Reply Handlers::Answer(const Request& request) {
    // Another request may have rendered the page meanwhile; an old one is not
    // enough here, this request was sent to render it.
    if (auto quick = Early(request, PageCache::Stale::No)) {
        return std::move(*quick);
    }
    const Route route = Find(request);
    try {
        return Finish(request, FromStore(request, route));
    } catch (const StoreError& e) {
        metrics_.StoreFailed();
        errors_.Report(std::string("store: ") + e.what());
        Reply reply =
            Problem(503, "Results resting",
                    "The results cannot be reached just now; nothing you sent is lost.", kTryLater);
        reply.With("Retry-After", "5");
        return Finish(request, std::move(reply));
    }
}

Reply Handlers::Busy() {
    Reply reply = Problem(503, "Results resting", "The site is very busy just now.",
                          "Please try again in a moment.");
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
        reply = Problem(413, "Request too large", "This site takes no uploads.",
                        "Open the page in your browser as it is.");
        break;
    case 431:
        reply = Problem(431, "Headers too long",
                        "Your browser sent more with this request than this site reads.",
                        "Try again; clearing this site's cookies may help.");
        break;
    default:
        reply =
            Problem(400, "Bad request", "Your browser asked for something this site cannot read.",
                    "Try the link again, or start from the best results.");
        break;
    }
    Request request;
    return Finish(request, std::move(reply));
}

Reply Handlers::FromStore(const Request& request, const Route& route) {
    using Kind = Route::Kind;
    if (route.kind == Kind::Health) {
        Health health = store_.Healthy();
        if (const auto failure = writes_.Failure(); failure && health.ok) {
            health = {false, "the last result could not be stored: " + *failure};
        }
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
        std::optional<results::LevelPage> view = LevelView(route);
        if (!view) {
            return Problem(404, "No such page", "This table has fewer pages.",
                           "Its last page is linked below its first.");
        }
        body = RenderLevelPage(*view);
        if (route.id != 0) {
            Reply reply;
            reply.body = std::move(body);
            reply.With("Cache-Control", "no-store");
            return reply;
        }
    } else if (route.kind == Kind::Search) {
        std::vector<StoredResult> found;
        // No stored name is anything but UTF-8.
        if (!route.name.empty() && IsValidUtf8(route.name)) {
            found = store_.Named(route.name, kSearchRows + 1);
        }
        const bool more = found.size() > static_cast<std::size_t>(kSearchRows);
        if (more) {
            found.pop_back();
        }
        body = RenderSearchPage(route.name, found, more);
        levels = kAllLevels;
    } else if (route.kind == Kind::Player) {
        body = RenderPlayerPage(route.name, IsValidUtf8(route.name)
                                                ? store_.OfPlayer(route.name, kPlayerRows)
                                                : std::vector<StoredResult>{});
        levels = kAllLevels;
    } else if (route.kind == Kind::Result) {
        const std::optional<Placement> found = store_.Find(route.id);
        if (!found) {
            return Problem(404, "No such result",
                           "No result is kept under this number; it may have been removed.",
                           "Find the player by name at the top of this page.");
        }
        body = RenderResultPage(*found);
        levels = 1U << static_cast<unsigned>(found->result.level);
    } else if (route.kind == Kind::Feed) {
        // From above the highest score: a plain walk down the index, no counts.
        const Cursor top{std::numeric_limits<std::int64_t>::max(), 0, 0};
        body = RenderFeed(route.level, store_.After(route.level, top, kFeedEntries));
        type = "application/atom+xml; charset=utf-8";
    } else {
        const auto rows = store_.Best(route.level, route.offset, static_cast<int>(route.limit));
        body = RenderResultsJson(route.level, store_.Count(route.level), route.offset,
                                 static_cast<int>(route.limit), rows);
        type = kJson;
    }
    return KeepPage(request, route.key, levels, stamp, std::move(body), std::move(type));
}

Reply Handlers::KeepPage(const Request& request, const std::string& key, PageCache::Levels levels,
                         PageCache::Stamp stamp, std::string body, std::string type) {
    metrics_.CacheMiss();
    auto page = std::make_shared<CachedPage>();
    page->etag = TagOf(body);
    page->body = std::move(body);
    page->contentType = std::move(type);
    // The heads are those the slower path sends, made once.
    Request get;
    page->head = WireHead(Finish(get, FromCache(get, *page, options_.pageSeconds)), 11, true);
    Request conditional;
    conditional.ifNoneMatch = page->etag;
    page->notModified = WireHead(
        Finish(conditional, FromCache(conditional, *page, options_.pageSeconds)), 11, true);
    cache_.Keep(key, levels, stamp, page);
    return FromCache(request, *page, options_.pageSeconds);
}

std::optional<LevelPage> Handlers::LevelView(const Route& route) {
    results::LevelPage view;
    view.level = route.level;
    view.period = route.period;
    view.page = route.page;
    const std::int64_t since = PeriodStartMs(route.period, wall_());
    const bool all = route.period == Period::AllTime;
    const std::int64_t total =
        all ? store_.Count(route.level) : store_.CountSince(route.level, since);
    view.pageCount = std::max<std::int64_t>(1, PageOfRank(total));
    if (route.page > view.pageCount) {
        return std::nullopt;
    }
    const std::int64_t offset = (route.page - 1) * kPageSize;
    view.rows = all ? store_.Best(route.level, offset, kPageSize)
                    : store_.BestSince(route.level, since, offset, kPageSize);
    if (route.id != 0 && all) {
        view.published = store_.Find(route.id);
        if (view.published && view.published->result.level == route.level) {
            view.published->added = !route.again;
        } else {
            view.published.reset();
        }
    }
    return view;
}

Reply Handlers::Publish(const Request& request, const Route& route) {
    if (!limiter_.Allow(ClientAddress(request), steady_())) {
        metrics_.Published(Metrics::Publish::RefusedLimit);
        Reply reply = Problem(429, "Too many results",
                              "Many results came from your address in the last minute, more "
                              "than one player can send.",
                              "Please wait a minute, then press Publish again.");
        reply.With("Retry-After", "60");
        return reply;
    }
    const auto read = ReadPublished(route.digits, settings::kPublishedProductCode);
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        metrics_.Published(Metrics::Publish::RefusedInvalid);
        return Refused(*refusal);
    }
    Placement placement;
    try {
        placement = store_.Record(std::get<Submission>(read), wall_());
    } catch (const StoreError& e) {
        writes_.Failed(e.what());
        metrics_.SetWriteFailing(true);
        throw;
    }
    writes_.Succeeded();
    metrics_.SetWriteFailing(false);
    metrics_.Published(placement.added ? Metrics::Publish::Stored
                                       : Metrics::Publish::AlreadyStored);
    if (placement.added) {
        cache_.Changed(placement.result.level);
    }
    // The level's page, opened at the player's row; a reload there publishes nothing.
    Reply reply;
    reply.status = 303;
    reply.With("Location", PublishedAddress(placement)).With("Cache-Control", "no-store");
    return reply;
}

void Handlers::Reload(const HandlerOptions& options) {
    const std::lock_guard lock(reloadLock_);
    options_.trustedProxy = options.trustedProxy;
    options_.publishesPerMinute = options.publishesPerMinute;
    limiter_.SetPerMinute(options.publishesPerMinute);
}

std::string Handlers::ClientAddress(const Request& request) const {
    std::unique_lock lock(reloadLock_);
    const bool trusted = !options_.trustedProxy.empty() && request.peer == options_.trustedProxy;
    lock.unlock();
    if (!trusted || request.forwardedFor.empty()) {
        return request.peer;
    }
    const std::string& forwarded = request.forwardedFor;
    const std::size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    const auto first = last.find_first_not_of(' ');
    return first == std::string::npos ? request.peer : last.substr(first);
}

} // namespace hexhive::results
