/*
 * Turns a parsed route into a page: it queries the store, passes the rows to a renderer and wraps
 * the body with its content type. Each kept page also carries a mask of levels, which decides
 * whose publishes make it old, so a page must name every level its rows could come from. The
 * methods keep no state of their own between calls beyond the store reference and the clock.
 */
#include "results/SitePages.h"

#include "results/Utf8.h"

#include "results/Feed.h"
#include "results/Json.h"
#include "results/Pages.h"

#include <algorithm>
#include <limits>

namespace hexhive::results {

namespace {

constexpr int kFrontPageRows = 10;
constexpr int kSearchRows = 50;
constexpr int kPlayerRows = 300;
constexpr int kFeedEntries = 20;
// Bits 1 to 3, the same as LevelBit(1) | LevelBit(2) | LevelBit(3) = 2 + 4 + 8. Bit 0 stays clear
// because levels start at 1. A further level needs its bit here too.
constexpr PageCache::Levels kAllLevels = 0b1110;

PageCache::Levels LevelBit(int level) {
    return 1U << static_cast<unsigned>(level);
}

} // namespace

RenderedPage SitePages::Render(const route::Front& /*front*/) {
    std::vector<std::vector<StoredResult>> tables;
    for (int level = 1; level <= kLevels; ++level) {
        tables.push_back(store_.Best(level, 0, kFrontPageRows));
    }
    return KeepablePage{RenderFrontPage(tables), kHtml, kAllLevels};
}

RenderedPage SitePages::Render(const route::Level& table) {
    LevelPage view;
    view.level = table.level;
    view.period = table.period;
    view.page = table.page;
    const std::int64_t since = PeriodStartMs(table.period, wall_());
    const bool all = table.period == Period::AllTime;
    const std::int64_t total =
        all ? store_.Count(table.level) : store_.CountSince(table.level, since);
    // The page of the last rank is also the number of pages. The floor of one lets page 1 of an
    // empty table be shown instead of answered with 404.
    view.pageCount = std::max<std::int64_t>(1, PageOfRank(total));
    if (table.page > view.pageCount) {
        return Problem(404, "No such page", "This table has fewer pages.",
                       "Its last page is linked below its first.");
    }
    const std::int64_t offset = (table.page - 1) * kPageSize;
    view.rows = all ? store_.Best(table.level, offset, kPageSize)
                    : store_.BestSince(table.level, since, offset, kPageSize);
    // Without a result to highlight the page is the same for every reader and may be kept. With
    // one it goes out as a no-store reply.
    if (table.mine == 0) {
        return KeepablePage{RenderLevelPage(view), kHtml, LevelBit(table.level)};
    }
    if (all) {
        view.published = store_.Find(table.mine);
        // The id comes from the route and may belong to another level, in which case the banner is
        // dropped. Find gives an all-time rank, so the other periods do not ask for it.
        if (view.published && view.published->result.level == table.level) {
            view.published->added = !table.again;
        } else {
            view.published.reset();
        }
    }
    Reply reply;
    reply.body = RenderLevelPage(view);
    reply.With("Cache-Control", "no-store");
    return reply;
}

RenderedPage SitePages::Render(const route::Feed& feed) {
    // From above the highest score: a plain walk down the index, no counts.
    const Cursor top{std::numeric_limits<std::int64_t>::max(), 0, 0};
    return KeepablePage{RenderFeed(feed.level, store_.After(feed.level, top, kFeedEntries)),
                        "application/atom+xml; charset=utf-8", LevelBit(feed.level)};
}

RenderedPage SitePages::Render(const route::Api& api) {
    const auto rows = store_.Best(api.level, api.offset, static_cast<int>(api.limit));
    return KeepablePage{RenderResultsJson(api.level, store_.Count(api.level), api.offset,
                                          static_cast<int>(api.limit), rows),
                        kJson, LevelBit(api.level)};
}

RenderedPage SitePages::Render(const route::Search& search) {
    std::vector<StoredResult> found;
    // No stored name is anything but UTF-8.
    if (!search.name.empty() && IsValidUtf8(search.name)) {
        // One row more than is shown: 51 found means there are more and the last is dropped, 50
        // means the list is complete.
        found = store_.Named(search.name, kSearchRows + 1);
    }
    const bool more = found.size() > static_cast<std::size_t>(kSearchRows);
    if (more) {
        found.pop_back();
    }
    return KeepablePage{RenderSearchPage(search.name, found, more), kHtml, kAllLevels};
}

RenderedPage SitePages::Render(const route::Player& player) {
    std::vector<StoredResult> found;
    if (IsValidUtf8(player.name)) {
        found = store_.OfPlayer(player.name, kPlayerRows);
    }
    // An unknown or malformed name gives an empty list, not a 404. The page depends on all levels,
    // since a publish on any of them may add a row.
    return KeepablePage{RenderPlayerPage(player.name, found), kHtml, kAllLevels};
}

RenderedPage SitePages::Render(const route::Result& result) {
    const std::optional<Placement> found = store_.Find(result.id);
    if (!found) {
        return Problem(404, "No such result",
                       "No result is kept under this number; it may have been removed.",
                       "Find the player by name at the top of this page.");
    }
    return KeepablePage{RenderResultPage(*found), kHtml, LevelBit(found->result.level)};
}

} // namespace hexhive::results
