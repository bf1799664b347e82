#pragma once
// One function per public page: its route in, the page out, read from the store.

#include "results/Clocks.h"
#include "results/PageCache.h"
#include "results/Replies.h"
#include "results/Routes.h"
#include "results/Store.h"

#include <string>
#include <variant>

namespace hexhive::results {

// A page that may be kept: what it shows, and the levels whose publish makes it old.
struct KeepablePage {
    std::string body;
    std::string type = kHtml;
    PageCache::Levels levels = 0;
};
// A reply is sent as it is and never kept: a problem, or a player's own page.
using RenderedPage = std::variant<KeepablePage, Reply>;

class SitePages {
  public:
    SitePages(Store& store, WallClock wall) : store_(store), wall_(std::move(wall)) {}

    [[nodiscard]] RenderedPage Render(const route::Front& front);
    [[nodiscard]] RenderedPage Render(const route::Level& table);
    [[nodiscard]] RenderedPage Render(const route::Feed& feed);
    [[nodiscard]] RenderedPage Render(const route::Api& api);
    [[nodiscard]] RenderedPage Render(const route::Search& search);
    [[nodiscard]] RenderedPage Render(const route::Player& player);
    [[nodiscard]] RenderedPage Render(const route::Result& result);

  private:
    Store& store_;
    WallClock wall_;
};

} // namespace hexhive::results
