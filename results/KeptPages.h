#pragma once
// The pages the server keeps, wrapped around the functions that render them:
// a page is asked for by its route, and rendered only when no kept copy serves.

#include "results/Clocks.h"
#include "results/Exchange.h"
#include "results/PageCache.h"
#include "results/SitePages.h"

#include <memory>
#include <optional>
#include <string>

namespace hexhive::results {

// A kept page's answer to a GET or HEAD of its own address, ready to send: the
// page's head (or its 304 head), then its body unless `omitBody`.
struct KeptAnswer {
    std::shared_ptr<const CachedPage> page;
    bool notModified = false;
    bool omitBody = false;

    [[nodiscard]] const std::string& Head() const {
        return notModified ? page->notModified : page->head;
    }
    [[nodiscard]] int Status() const { return notModified ? 304 : 200; }
};

class KeptPages {
  public:
    KeptPages(Store& store, WallClock wall, int pageSeconds, std::size_t budgetBytes,
              SteadyClock steady);

    // The kept page under the address as sent, for a kept-alive connection.
    [[nodiscard]] std::optional<KeptAnswer> Ready(const Request& request);
    // The kept page of the route, if any is good enough for `stale`.
    [[nodiscard]] std::optional<Reply> Find(const Request& request, const Route& route,
                                            PageCache::Stale stale);
    // The route's page: kept, or rendered from the store and kept.
    [[nodiscard]] Reply Serve(const Request& request, const Route& route);
    // A publish changed the level: its pages are rendered afresh.
    void Changed(int level) { cache_.Changed(level); }

  private:
    [[nodiscard]] Reply Keep(const Request& request, const std::string& key, PageCache::Stamp stamp,
                             KeepablePage page);

    SitePages pages_;
    int pageSeconds_;
    PageCache cache_;
};

} // namespace hexhive::results
