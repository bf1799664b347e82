/*
 * Counts requests, outcomes and connections in atomics and writes them out as text. RouteOf sorts
 * a path into a fixed kind, Answered uses that kind and the status as indexes into the tables, and
 * Render walks the same tables. No lock is taken, so a rendering made while requests are answered
 * is not one exact moment: one figure may already include a request that another lacks.
 */
#include "results/Metrics.h"

#include <cstdio>

namespace hexhive::results {

namespace {

// Indexed by the value of Route, so the order must match the enum; a new route needs a name here
// and a higher kRoutes. The same holds for kPublishNames with Publish and kPublishes.
constexpr std::array<const char*, Metrics::kRoutes> kRouteNames{
    "front", "level",  "api",     "publish", "search", "player", "result",
    "feed",  "health", "metrics", "files",   "other",  "unread"};
constexpr std::array<const char*, Metrics::kPublishes> kPublishNames{
    "stored", "already_stored", "refused_limit", "refused_invalid", "refused_removed"};

std::string Number(double value) {
    char text[32];
    // Nine significant digits without trailing zeros, so bounds read as 0.0025 or 10.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void Head(std::string& out, const char* name, const char* type, const char* help) {
    // Written once for each metric, ahead of its samples, as the text format wants.
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

} // namespace

// Most comparisons are exact, so the query must be cut off before: "/search?q=a" would count as
// Other. Unread is not returned here; the caller has to pass it itself.
Metrics::Route Metrics::RouteOf(std::string_view path) {
    if (path == "/") {
        return Route::Front;
    }
    if (path.starts_with("/level/")) {
        // Feeds share the prefix of the level pages, so the ending decides.
        return path.ends_with("/feed.atom") ? Route::Feed : Route::Level;
    }
    if (path == "/api/results") {
        return Route::Api;
    }
    if (path == "/cgi-bin/gameres.pl") {
        return Route::Publish;
    }
    if (path == "/search") {
        return Route::Search;
    }
    if (path == "/player") {
        return Route::Player;
    }
    if (path.starts_with("/result/")) {
        return Route::Result;
    }
    if (path == "/healthz") {
        return Route::Health;
    }
    if (path == "/metrics") {
        return Route::Metrics;
    }
    if (path == "/style.css" || path == "/favicon.svg" || path == "/robots.txt") {
        return Route::Files;
    }
    return Route::Other;
}

void Metrics::Answered(Route route, int status, double seconds) {
    const auto r = static_cast<std::size_t>(route);
    std::size_t s = 0;
    // The closing 0 in kStatuses stops the search: 404 ends at index 6, while an unlisted 502 ends
    // at the last slot, shown as "other".
    while (kStatuses[s] != 0 && kStatuses[s] != status) {
        ++s;
    }
    Add(requests_[r][s]);
    Latency& latency = latency_[r];
    // Only the first bucket that fits is raised: 0.003 seconds goes to the 0.005 one. Above 10
    // seconds none fits, and the request shows only in the count and the sum.
    for (std::size_t b = 0; b < kBuckets.size(); ++b) {
        if (seconds <= kBuckets[b]) {
            Add(latency.buckets[b]); // each bucket on its own; summed when rendered
            break;
        }
    }
    Add(latency.count);
    // Kept as whole microseconds so that an integer addition does; 0.25 seconds adds 250000. The
    // time must not be negative, as it is converted to an unsigned number.
    Add(latency.microseconds, static_cast<std::uint64_t>(seconds * 1e6));
}

std::string Metrics::Render() const {
    std::string out;
    Head(out, "hexhive_http_requests_total", "counter", "Requests answered, by route and status.");
    for (std::size_t r = 0; r < kRoutes; ++r) {
        for (std::size_t s = 0; s < kStatuses.size(); ++s) {
            const std::uint64_t n = requests_[r][s].load(std::memory_order_relaxed);
            // Pairs never seen are left out, so a series appears with its first request.
            if (n != 0) {
                out += std::string("hexhive_http_requests_total{route=\"") + kRouteNames[r] +
                       "\",code=\"" + (kStatuses[s] == 0 ? "other" : std::to_string(kStatuses[s])) +
                       "\"} " + std::to_string(n) + "\n";
            }
        }
    }
    Head(out, "hexhive_http_request_duration_seconds", "histogram",
         "Time from a request read to its answer written, by route.");
    for (std::size_t r = 0; r < kRoutes; ++r) {
        const Latency& latency = latency_[r];
        const std::uint64_t count = latency.count.load(std::memory_order_relaxed);
        if (count == 0) {
            continue;
        }
        const std::string name = std::string("hexhive_http_request_duration_seconds");
        const std::string route = std::string("route=\"") + kRouteNames[r] + "\"";
        std::uint64_t below = 0;
        for (std::size_t b = 0; b < kBuckets.size(); ++b) {
            // The format wants each bucket to include the smaller ones: 2 requests in the first
            // and 1 in the second are written as 2 and 3.
            below += latency.buckets[b].load(std::memory_order_relaxed);
            out += name + "_bucket{" + route + ",le=\"" + Number(kBuckets[b]) + "\"} " +
                   std::to_string(below) + "\n";
        }
        // Taken from the count and not from the running sum, so requests slower than the last
        // bound are included.
        out += name + "_bucket{" + route + ",le=\"+Inf\"} " + std::to_string(count) + "\n";
        out += name + "_sum{" + route + "} " +
               Number(static_cast<double>(latency.microseconds.load()) / 1e6) + "\n";
        out += name + "_count{" + route + "} " + std::to_string(count) + "\n";
    }
    Head(out, "hexhive_publishes_total", "counter", "Results sent by players, by outcome.");
    for (std::size_t p = 0; p < kPublishes; ++p) {
        // Written even at zero, so that each outcome has its series from the start.
        out += std::string("hexhive_publishes_total{outcome=\"") + kPublishNames[p] + "\"} " +
               std::to_string(publishes_[p].load(std::memory_order_relaxed)) + "\n";
    }
    // For metrics with a single sample and no labels. The value is signed because the gauges are;
    // counters are converted by the lambda below.
    const auto one = [&out](const char* name, const char* type, const char* help,
                            std::int64_t value) {
        Head(out, name, type, help);
        out += std::string(name) + " " + std::to_string(value) + "\n";
    };
    const auto counter = [](const Counter& c) {
        return static_cast<std::int64_t>(c.load(std::memory_order_relaxed));
    };
    one("hexhive_store_errors_total", "counter", "Store calls that failed.", counter(storeErrors_));
    one("hexhive_reads_refused_total", "counter",
        "Pages refused to a client over its reading limit.", counter(readsRefused_));
    one("hexhive_store_write_failing", "gauge",
        "1 while the last write of a result failed and none has succeeded since.",
        writeFailing_.load() ? 1 : 0);
    one("hexhive_page_cache_hits_total", "counter", "Pages answered from memory.",
        counter(cacheHits_));
    one("hexhive_page_cache_misses_total", "counter", "Pages rendered from the store.",
        counter(cacheMisses_));
    // A gauge that goes both ways: each ConnectionOpened needs one ConnectionClosed, or the figure
    // drifts for good. The same goes for RequestStarted and RequestEnded below.
    one("hexhive_connections_open", "gauge", "Connections open now.", open_.load());
    one("hexhive_connections_accepted_total", "counter", "Connections taken.", counter(accepted_));
    one("hexhive_connections_refused_total", "counter",
        "Connections closed at once, over a cap on connections.", counter(refused_));
    one("hexhive_requests_in_flight", "gauge", "Requests read and not yet answered.",
        inFlight_.load());
    return out;
}

} // namespace hexhive::results
