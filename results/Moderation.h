#pragma once
// The maker's own commands on the store the server uses, run from a shell:
//   hexhive-results list --name NAME [--database D]
//   hexhive-results remove ID [--reason TEXT | --allow-again] [--database D]
//   hexhive-results backup FILE [--database sqlite:PATH]
// A removed result goes to the table of removals with the time and reason, and
// one line about it to standard error; the same result sent again is refused
// until --allow-again. The web side has no way to remove one.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace hexhive::results {

// True when the arguments start with a moderation command.
[[nodiscard]] bool IsModeration(const std::vector<std::string>& args);

// Runs one; returns the exit status: 0 done, 1 nothing found or the store
// failed, 2 a wrong call.
[[nodiscard]] int RunModeration(const std::vector<std::string>& args, std::ostream& out,
                                std::ostream& log, const std::function<std::int64_t()>& nowMs);

} // namespace hexhive::results
