#pragma once
// Names arrive as Windows-1252 bytes, the game's text on every platform; the
// server keeps and shows them as UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace hexhive::results {

// The UTF-8 form of a Windows-1252 text, or nothing when it holds one of the five
// bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
[[nodiscard]] std::optional<std::string> Windows1252ToUtf8(std::string_view text);

// Appends one character, below U+10000, as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

} // namespace hexhive::results
