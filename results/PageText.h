#pragma once
// Small pieces of text the pages are made of: escaping, numbers, dates, names
// and addresses.

#include <cstdint>
#include <string>
#include <string_view>

namespace hexhive::results {

// Escapes the five characters that could end a text or an attribute.
[[nodiscard]] std::string EscapeHtml(std::string_view text);
// 3456 -> "3,456".
[[nodiscard]] std::string Thousands(std::int64_t number);
// "2026-12-15", the UTC date of a Unix time in milliseconds.
[[nodiscard]] std::string DateOf(std::int64_t unixMs);
// "2026-12-15T08:30:00Z".
[[nodiscard]] std::string DateTimeOf(std::int64_t unixMs);

// What a page shows for a name: the name, or "(no name)" when it holds nothing
// but spaces.
[[nodiscard]] std::string DisplayName(std::string_view utf8);
[[nodiscard]] bool IsBlankName(std::string_view utf8);
// At most `characters` characters of the display name, ending in "…" when cut;
// never cuts inside a character.
[[nodiscard]] std::string ShortName(std::string_view utf8, std::size_t characters);

// Percent-encodes a value for a query string: everything but letters, digits
// and "-._~".
[[nodiscard]] std::string QueryValue(std::string_view text);

} // namespace hexhive::results
