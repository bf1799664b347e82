/*
 * Builds the Atom feed of one level's best results, newest first. The rows come in ranked order,
 * so each is paired with its rank before sorting by arrival; the entries are then written from
 * those pairs into one string.
 */
#include "results/Feed.h"

#include "results/Pages.h"

#include <algorithm>

namespace hexhive::results {

namespace {

// Ids that stay the same wherever the site is served from.
std::string TagOf(std::string_view what) {
    return "tag:hexhive-results,2026:" + std::string(what);
}

} // namespace

std::string RenderFeed(int level, const std::vector<StoredResult>& best) {
    // Points into `best` rather than copying rows, so the vector must stay unchanged until the
    // text is built.
    std::vector<std::pair<std::int64_t, const StoredResult*>> entries; // rank, row
    for (std::size_t i = 0; i < best.size(); ++i) {
        entries.emplace_back(static_cast<std::int64_t>(i) + 1, &best[i]);
    }
    // Rows with equal arrival times keep their rank order, so the same input gives the same feed.
    // Arrivals 10, 30, 20 come out as ranks 2, 3, 1.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second->arrivedMs > b.second->arrivedMs;
    });
    const std::string levelName(LevelName(level));
    // The newest arrival, now in front; an empty list uses time 0, as the feed element needs some
    // date.
    const std::int64_t updated = entries.empty() ? 0 : entries.front().second->arrivedMs;
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<feed xmlns=\"http://www.w3.org/2005/Atom\">"
                      "<title>HexHive: new best results at " +
                      levelName + "</title><id>" + TagOf("level/" + std::to_string(level)) +
                      "</id><updated>" + DateTimeOf(updated) + "</updated>" +
                      "<author><name>HexHive results</name></author><link rel=\"alternate\" "
                      "type=\"text/html\" href=\"" +
                      LevelAddress(level) + "\"/>";
    for (const auto& [rank, row] : entries) {
        // Escaped once here, as the name goes into both the title and the summary.
        const std::string name = EscapeHtml(DisplayName(row->name));
        xml += "<entry><title>" + name + ": " + Thousands(row->score) + " at " + levelName +
               (row->verified ? ", verified" : "") + "</title><id>" +
               TagOf("result/" + std::to_string(row->id)) + "</id><updated>" +
               DateTimeOf(row->arrivedMs) +
               "</updated><link rel=\"alternate\" "
               "type=\"text/html\" href=\"" +
               ResultAddress(row->id) + "\"/><summary>" + name + " is number " + Thousands(rank) +
               " at level " + levelName + " with " + Thousands(row->score) + " points" +
               (row->verified ? "; the game was played back to its score" : "") + ".</summary>" +
               (row->verified ? "<category term=\"verified\" label=\"Verified\"/>" : "") +
               "</entry>";
    }
    return xml + "</feed>\n";
}

} // namespace hexhive::results
