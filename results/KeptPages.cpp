/*
 * Answers page requests from a cache and fills it from the renderer. Ready looks up the address as
 * sent, Find the one made from the route, and Serve renders and hands the page to Keep, which
 * stores the body together with its two ready-made heads. Changed, called after a publish, tells
 * the cache which level's pages are out of date.
 */
#include "results/KeptPages.h"

#include "results/Overloaded.h"
#include "results/Replies.h"

namespace hexhive::results {

// Seconds become milliseconds for the cache, 5 giving 5000; the cast comes first so that the
// product cannot overflow an int.
KeptPages::KeptPages(Store& store, WallClock wall, int pageSeconds, std::size_t budgetBytes,
                     SteadyClock steady)
    : pages_(store, std::move(wall)), pageSeconds_(pageSeconds),
      cache_(static_cast<std::int64_t>(pageSeconds) * 1000, budgetBytes, std::move(steady)) {}

std::optional<KeptAnswer> KeptPages::Ready(const Request& request) {
    const bool head = request.method == "HEAD";
    // A page is kept under its one address, so the address as sent finds it; any
    // other spelling is answered by a slower path.
    if ((!head && request.method != "GET") || request.target.size() > kMaxTarget) {
        return std::nullopt;
    }
    auto page = cache_.Find(request.target, PageCache::Stale::IfRenewing);
    if (!page) {
        return std::nullopt;
    }
    // Worked out before the page is moved into the answer below, as it needs the page's tag.
    const bool notModified =
        !request.ifNoneMatch.empty() && Matches(request.ifNoneMatch, page->etag);
    return KeptAnswer{std::move(page), notModified, head || notModified};
}

std::optional<Reply> KeptPages::Find(const Request& request, const Route& route,
                                     PageCache::Stale stale) {
    const std::string key = KeptAddress(route);
    // An empty key marks a route whose page is not kept.
    if (key.empty()) {
        return std::nullopt;
    }
    if (const auto page = cache_.Find(key, stale)) {
        return FromCache(request, *page, pageSeconds_);
    }
    return std::nullopt;
}

Reply KeptPages::Serve(const Request& request, const Route& route) {
    // Taken before the store is read. Taken afterwards, it would make a page look newer than a
    // publish that came during the rendering and is not in it.
    const PageCache::Stamp stamp = cache_.Now();
    RenderedPage rendered =
        std::visit(Overloaded{
                       [this](const route::Front& page) { return pages_.Render(page); },
                       [this](const route::Level& page) { return pages_.Render(page); },
                       [this](const route::Feed& page) { return pages_.Render(page); },
                       [this](const route::Api& page) { return pages_.Render(page); },
                       [this](const route::Search& page) { return pages_.Render(page); },
                       [this](const route::Player& page) { return pages_.Render(page); },
                       [this](const route::Result& page) { return pages_.Render(page); },
                       [](const auto&) -> RenderedPage { return NoSuchPage(); },
                   },
                   route);
    // A finished Reply is passed on and not kept; only a KeepablePage goes to the cache.
    if (auto* reply = std::get_if<Reply>(&rendered)) {
        return std::move(*reply);
    }
    const std::string key = KeptAddress(route);
    return Keep(request, key, stamp, std::get<KeepablePage>(std::move(rendered)));
}

Reply KeptPages::Keep(const Request& request, const std::string& key, PageCache::Stamp stamp,
                      KeepablePage rendered) {
    auto page = std::make_shared<CachedPage>();
    // The tag is made from the body, so it comes before the move.
    page->etag = TagOf(rendered.body);
    page->body = std::move(rendered.body);
    page->contentType = std::move(rendered.type);
    // The heads are those the slower path sends, made once.
    Request get;
    page->head = WireHead(Finish(get, FromCache(get, *page, pageSeconds_)), 11, true);
    Request conditional;
    // Asking with the page's own tag brings out the 304 head, so the tag must be set by now.
    conditional.ifNoneMatch = page->etag;
    page->notModified =
        WireHead(Finish(conditional, FromCache(conditional, *page, pageSeconds_)), 11, true);
    // The page must be complete here: once in the cache, other threads may read it.
    cache_.Keep(key, rendered.levels, stamp, page);
    return FromCache(request, *page, pageSeconds_);
}

} // namespace hexhive::results
