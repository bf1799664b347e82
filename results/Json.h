#pragma once
// The level tables as JSON for programs: /api/results.

#include "results/Store.h"

#include <string>
#include <string_view>
#include <vector>

namespace hexhive::results {

// A JSON string literal; also escapes <, > and & so the text is safe inside HTML.
[[nodiscard]] std::string JsonString(std::string_view utf8);

// {"level":2,"levelName":"Expert","total":3456,"offset":0,"limit":50,
//  "results":[{"rank":1,"name":"Ann","score":1200,"date":"2026-12-15","verified":true},...]}
// "verified": the server played the result's game back to this score.
[[nodiscard]] std::string RenderResultsJson(int level, std::int64_t total, std::int64_t offset,
                                            int limit, const std::vector<StoredResult>& rows);

} // namespace hexhive::results
