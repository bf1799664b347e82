#pragma once
// The form of a name that search compares: capitals folded to small letters, so
// that "ann", "Ann" and "ANN" are found alike. Kept beside each name and indexed.

#include <string>
#include <string_view>

namespace hexhive::results {

// Folds the capitals a published name can hold (those of Windows-1252: A-Z,
// Latin-1's À-Þ, Š, Œ, Ž, Ÿ); everything else is kept byte for byte. Only the
// first kNameKeyCharacters characters count, so that an index entry stays small
// however long the name.
inline constexpr std::size_t kNameKeyCharacters = 96;
[[nodiscard]] std::string NameKey(std::string_view utf8);

// A text greater than every name key that starts with `prefix`, for a range scan
// of an index in byte order: the prefix and the last code point, U+10FFFF, which
// no name holds. Valid UTF-8, so PostgreSQL takes it as text.
[[nodiscard]] std::string PrefixEnd(std::string_view prefix);

} // namespace hexhive::results
