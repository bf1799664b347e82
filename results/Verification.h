#pragma once
// A published result checked against its game: the record is replayed by the
// game's own rules, and the result is taken only when the replay ends at the
// level and score the result claims.

#include "results/Submission.h"

#include <string_view>
#include <variant>

namespace hexhive::results {

// The claimed result with its record kept, or why the record was refused. Time
// and memory are bounded by the record's own limits.
[[nodiscard]] std::variant<Submission, Refusal> Verify(Submission claimed, std::string_view record);

} // namespace hexhive::results
