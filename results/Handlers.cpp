#include "results/Handlers.h"

#include "crypto/PublishedSettings.h"
#include "results/Overloaded.h"
#include "results/Replies.h"
#include "results/SiteFiles.h"
#include "results/Submission.h"
#include "results/Verification.h"

#include <chrono>

namespace hexhive::results {

namespace {

// The result, checked against its game when the link holds one.
std::variant<Submission, Refusal> ReadWithGame(const route::Publish& publish) {
    auto read = ReadPublished(publish.digits, settings::kPublishedProductCode);
    if (!publish.record || std::holds_alternative<Refusal>(read)) {
        return read;
    }
    return Verify(std::get<Submission>(std::move(read)), *publish.record);
}

// Says whether the result would be taken, and records nothing.
Reply PublishProbe(const route::Publish& publish) {
    const auto read = ReadWithGame(publish);
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        return Refused(*refusal);
    }
    Reply reply;
    reply.With("Cache-Control", "no-store");
    return reply;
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

Handlers::Handlers(Store& store, HandlerOptions options, ErrorLog& errors, WallClock wall,
                   SteadyClock steady)
    : store_(store), options_(std::move(options)), errors_(errors), wall_(wall), steady_(steady),
      limiter_(options_.publishesPerMinute),
      pages_(store, std::move(wall), options_.pageSeconds, options_.cacheBytes, std::move(steady)) {
}

std::optional<KeptAnswer> Handlers::Kept(const Request& request) {
    return pages_.Ready(request);
}

std::variant<Reply, Route> Handlers::Quick(const Request& request) {
    Route route = ParseRoute(request);
    if (auto reply = Early(request, route, PageCache::Stale::OrRenew)) {
        return std::move(*reply);
    }
    return route;
}

// What needs no store: the address's own answer, the site's files, a probe of a
// publish, or a kept page good enough for `stale`.
std::optional<Reply> Handlers::Early(const Request& request, const Route& route,
                                     PageCache::Stale stale) {
    std::optional<Reply> reply = std::visit(
        Overloaded{
            [](const route::Answered& answered) -> std::optional<Reply> { return answered.reply; },
            [](const route::Style&) -> std::optional<Reply> {
                return FileReply("text/css", StyleSheet(), 3600);
            },
            [](const route::Icon&) -> std::optional<Reply> {
                return FileReply("image/svg+xml", FaviconSvg(), 86400);
            },
            [](const route::Robots&) -> std::optional<Reply> {
                return FileReply(kText, RobotsTxt(), 86400);
            },
            [&request](const route::Publish& publish) -> std::optional<Reply> {
                // Replaying a game costs milliseconds: that is for a worker.
                if (request.method == "HEAD" && !publish.record) {
                    return PublishProbe(publish);
                }
                return std::nullopt;
            },
            [](const route::Health&) -> std::optional<Reply> { return std::nullopt; },
            [&](const auto&) { return pages_.Find(request, route, stale); },
        },
        route);
    if (!reply) {
        return std::nullopt;
    }
    return Finish(request, std::move(*reply));
}

Reply Handlers::Answer(const Request& request, const Route& route) {
    // Another request may have rendered the page meanwhile; an old one is not
    // enough here, this request was sent to render it.
    if (auto early = Early(request, route, PageCache::Stale::No)) {
        return std::move(*early);
    }
    try {
        return Finish(request, FromStore(request, route));
    } catch (const StoreError& e) {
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
        reply = BadRequest();
        break;
    }
    return Finish(Request{}, std::move(reply));
}

Reply Handlers::FromStore(const Request& request, const Route& route) {
    if (std::holds_alternative<route::Health>(route)) {
        return Health();
    }
    if (const auto* publish = std::get_if<route::Publish>(&route)) {
        return request.method == "HEAD" ? PublishProbe(*publish) : Publish(request, *publish);
    }
    return pages_.Serve(request, route);
}

Reply Handlers::Health() {
    const results::Health health = store_.Healthy();
    Reply reply;
    reply.status = health.ok ? 200 : 503;
    reply.contentType = kText;
    reply.body = health.ok ? "ok\n" : "unavailable: " + health.reason + "\n";
    reply.With("Cache-Control", "no-store");
    return reply;
}

Reply Handlers::Publish(const Request& request, const route::Publish& publish) {
    if (!limiter_.Allow(ClientAddress(request), steady_())) {
        Reply reply = Problem(429, "Too many results",
                              "Many results came from your address in the last minute, more "
                              "than one player can send.",
                              "Please wait a minute, then press Publish again.");
        reply.With("Retry-After", "60");
        return reply;
    }
    const auto read = ReadWithGame(publish);
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        return Refused(*refusal);
    }
    const Placement placement = store_.Record(std::get<Submission>(read), wall_());
    // A result stored before without its game may have become verified.
    if (placement.added || publish.record) {
        pages_.Changed(placement.result.level);
    }
    // The level's page, opened at the player's row; a reload there publishes nothing.
    Reply reply;
    reply.status = 303;
    reply.With("Location", PublishedAddress(placement)).With("Cache-Control", "no-store");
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
