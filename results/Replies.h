#pragma once
// The replies every page shares: problems in a player's words, moves to an
// address's one spelling, the headers every answer carries, and kept pages.

#include "results/Exchange.h"
#include "results/PageCache.h"
#include "results/Submission.h"

#include <string>
#include <string_view>

namespace hexhive::results {

inline constexpr const char* kHtml = "text/html; charset=utf-8";
inline constexpr const char* kJson = "application/json";
inline constexpr const char* kText = "text/plain; charset=utf-8";

inline constexpr std::string_view kPublishAgain =
    "Open the score table in the game and press Publish again.";
inline constexpr std::string_view kTryLater = "Please try again in a few minutes.";

// A page that says what happened and what to do, never kept.
[[nodiscard]] Reply Problem(int status, std::string_view title, std::string_view happened,
                            std::string_view advice);
[[nodiscard]] Reply TooLong();
[[nodiscard]] Reply NoSuchLevel();
[[nodiscard]] Reply NoSuchPage();
[[nodiscard]] Reply BadRequest();
// What the player is told when the game's result cannot be taken.
[[nodiscard]] Reply Refused(const Refusal& refusal);
[[nodiscard]] Reply JsonProblem(std::string_view message);
[[nodiscard]] Reply MovedTo(const std::string& address);

// The headers every answer carries; a HEAD gets the head alone.
[[nodiscard]] Reply Finish(const Request& request, Reply reply);
// A file of the site, kept by browsers and proxies for `seconds`.
[[nodiscard]] Reply FileReply(const char* type, std::string_view body, int seconds);
// A kept page, or 304 when the browser holds it already.
[[nodiscard]] Reply FromCache(const Request& request, const CachedPage& page, int pageSeconds);
// Whether an If-None-Match header names the tag.
[[nodiscard]] bool Matches(std::string_view ifNoneMatch, std::string_view etag);

} // namespace hexhive::results
