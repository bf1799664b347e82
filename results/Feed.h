#pragma once
// An Atom feed of a level's best results, the newest first, so that a feed
// reader shows each new entry among the best as it comes.

#include "results/Store.h"

#include <string>
#include <vector>

namespace hexhive::results {

// `best` are the level's best results in rank order; the feed lists them by
// arrival, newest first. Links are relative to the feed's own address.
[[nodiscard]] std::string RenderFeed(int level, const std::vector<StoredResult>& best);

} // namespace hexhive::results
