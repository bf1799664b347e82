#pragma once
// Checks and escapes for text that came off the network.

#include <cstddef>
#include <string>
#include <string_view>

namespace hexhive::results {

// True when the text is well-formed UTF-8 (no overlong forms, no surrogates).
[[nodiscard]] bool IsValidUtf8(std::string_view text);

// The text as one line of valid UTF-8 for a log: control characters, '\' and
// bytes that are not UTF-8 written as \xNN; at most `longest` bytes of the
// text are shown, then "...".
[[nodiscard]] std::string ForLog(std::string_view text, std::size_t longest);

} // namespace hexhive::results
