/*
 * Turns requests into replies in steps of rising cost. Early settles what it can from memory;
 * Answer calls it again on a worker before it spends the client's read allowance and goes to the
 * store through FromStore. Page reads are rendered and kept by pages_, while a publish is limited,
 * read, perhaps replayed and recorded, and then tells pages_ which level changed. A StoreError
 * from either path ends in Answer, the one place that turns it into a 503. Settings that Reload
 * may change are read under reloadLock_, since requests are served meanwhile.
 */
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
    // A refusal goes straight back, so a game is replayed only for a result that could be read,
    // and the std::get below cannot throw.
    if (!publish.record || std::holds_alternative<Refusal>(read)) {
        return read;
    }
    return Verify(std::get<Submission>(std::move(read)), *publish.record);
}

// Says whether the result would be taken, and records nothing.
Reply PublishProbe(const route::Publish& publish) {
    // Uses the same reading and checking as Publish, so both refuse a bad link for the same
    // reason. The store is not asked, so a barred result is not noticed here.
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
    // Wall time, counted from the Unix epoch; it stamps a stored result and may jump when the
    // system clock is set.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SteadyNowMs() {
    using namespace std::chrono;
    // Never runs backwards, so the rate limiters keep working when the wall clock is changed. Only
    // the difference of two values means something.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Members are made in the order the class declares them: options_ must stay ahead of the limiters
// and pages_, which are built from it, and wall_ and steady_ ahead of pages_, which takes the
// arguments they were copied from.
Handlers::Handlers(Store& store, HandlerOptions options, ErrorLog& errors, WallClock wall,
                   SteadyClock steady)
    : store_(store), options_(std::move(options)), errors_(errors), wall_(wall), steady_(steady),
      limiter_(options_.publishesPerMinute), readLimiter_(options_.readsPerMinute),
      pages_(store, std::move(wall), options_.pageSeconds, options_.cacheBytes, std::move(steady)) {
}

std::optional<KeptAnswer> Handlers::Kept(const Request& request) {
    auto kept = pages_.Ready(request);
    // A page not found counts nothing here, as the slower path may still find it and count the hit
    // itself.
    if (kept) {
        metrics_.CacheHit();
    }
    return kept;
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
    // A named route picks its own lambda over the generic one, since a plain overload beats a
    // template for the same argument. The generic one takes the page routes. An empty result means
    // that a worker has to go on with the route.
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
            [this](const route::Metrics&) -> std::optional<Reply> {
                Reply metrics;
                metrics.contentType = "text/plain; version=0.0.4; charset=utf-8";
                metrics.body = metrics_.Render();
                metrics.With("Cache-Control", "no-store");
                return metrics;
            },
            [&](const auto&) {
                auto kept = pages_.Find(request, route, stale);
                if (kept) {
                    metrics_.CacheHit();
                }
                return kept;
            },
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
    // Kept pages have returned above, so only a page that must be rendered spends the allowance.
    // Health is left out so that a monitor is not refused, and a result sent to be recorded is
    // counted by limiter_ in Publish.
    if (!std::holds_alternative<route::Publish>(route) &&
        !std::holds_alternative<route::Health>(route) && !ReadAllowed(request)) {
        metrics_.ReadRefused();
        Reply reply = Problem(429, "Too many pages",
                              "Your address asked for very many pages in "
                              "the last minute.",
                              "Please wait a moment, then load the page again.");
        reply.With("Retry-After", "5");
        return Finish(request, std::move(reply));
    }
    try {
        return Finish(request, FromStore(request, route));
    } catch (const StoreError& e) {
        metrics_.StoreFailed();
        // The detail goes to the error log; the client gets only the general text below.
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
    // Busy and Unreadable are static and take no request, so Finish is given an empty one.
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
    // Takes 400 and also any status without a case of its own, so there is a reply for every
    // value.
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
        // A HEAD comes this far when its link holds a game, which Early leaves to a worker.
        return request.method == "HEAD" ? PublishProbe(*publish) : Publish(request, *publish);
    }
    // Counted before rendering, so a page that turns out missing, or fails in the store, is a miss
    // too. Serve does not look for a kept copy again: Answer has just done so through Early.
    metrics_.CacheMiss();
    return pages_.Serve(request, route);
}

Reply Handlers::Health() {
    results::Health health = store_.Healthy();
    // A store that looks well may still have failed to take the last result, so that failure turns
    // the answer to 503 as well. If the store itself reports trouble, its own reason stands.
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

Reply Handlers::Publish(const Request& request, const route::Publish& publish) {
    // Asked before the link is read, so that a publish over the limit costs no reading and no
    // replay.
    if (!limiter_.Allow(ClientAddress(request), steady_())) {
        metrics_.Published(Metrics::Publish::RefusedLimit);
        Reply reply = Problem(429, "Too many results",
                              "Many results came from your address in the last minute, more "
                              "than one player can send.",
                              "Please wait a minute, then press Publish again.");
        reply.With("Retry-After", "60");
        return reply;
    }
    const auto read = ReadWithGame(publish);
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        metrics_.Published(Metrics::Publish::RefusedInvalid);
        return Refused(*refusal);
    }
    Placement placement;
    try {
        placement = store_.Record(std::get<Submission>(read), wall_());
    } catch (const StoreError& e) {
        // Noted for Health and the metrics, then thrown on: Answer counts and logs the error and
        // makes the reply.
        writes_.Failed(e.what());
        metrics_.SetWriteFailing(true);
        throw;
    }
    writes_.Succeeded();
    metrics_.SetWriteFailing(false);
    if (placement.barred) {
        metrics_.Published(Metrics::Publish::RefusedRemoved);
        return Problem(403, "Result not recorded",
                       "This result was taken off the tables by the site's maker, and is not "
                       "taken again.",
                       "Play on: any new result of yours is welcome.");
    }
    // A result sent twice is no error: the player is led to the same table, and only the counted
    // outcome differs.
    metrics_.Published(placement.added ? Metrics::Publish::Stored
                                       : Metrics::Publish::AlreadyStored);
    // A result stored before without its game may have become verified.
    if (placement.added || publish.record) {
        // Must come after Record, or another request could render the old table again and keep it.
        // A repeat without a game alters nothing, so the kept pages stay.
        pages_.Changed(placement.result.level);
    }
    // The level's page, opened at the player's row; a reload there publishes nothing.
    Reply reply;
    reply.status = 303;
    reply.With("Location", PublishedAddress(placement)).With("Cache-Control", "no-store");
    return reply;
}

void Handlers::Reload(const HandlerOptions& options) {
    // Held over the limiters too, so that two reloads at once cannot leave them at odds with
    // options_. The page settings were handed to pages_ when it was made, so copying them here
    // would change nothing.
    const std::lock_guard lock(reloadLock_);
    options_.trustedProxy = options.trustedProxy;
    options_.publishesPerMinute = options.publishesPerMinute;
    options_.readsPerMinute = options.readsPerMinute;
    limiter_.SetPerMinute(options.publishesPerMinute);
    readLimiter_.SetPerMinute(options.readsPerMinute);
}

bool Handlers::ReadAllowed(const Request& request) {
    std::unique_lock lock(reloadLock_);
    const bool limited = options_.readsPerMinute > 0;
    // Released before ClientAddress, which locks the same mutex; std::mutex is not recursive, so
    // holding it would deadlock.
    lock.unlock();
    return !limited || readLimiter_.Allow(ClientAddress(request), steady_());
}

std::string Handlers::ClientAddress(const Request& request) const {
    std::unique_lock lock(reloadLock_);
    const bool trusted = !options_.trustedProxy.empty() && request.peer == options_.trustedProxy;
    lock.unlock();
    if (!trusted || request.forwardedFor.empty()) {
        return request.peer;
    }
    const std::string& forwarded = request.forwardedFor;
    // Only the last entry was added by the proxy; those before it may be whatever the client sent.
    // From "a, b" this takes " b", and the leading space is cut below to give "b".
    const std::size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    const auto first = last.find_first_not_of(' ');
    // An empty last entry, as in "a,", names nobody, so the peer's address is used.
    return first == std::string::npos ? request.peer : last.substr(first);
}

} // namespace hexhive::results
