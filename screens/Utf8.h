#pragma once
// Code points of the scene's UTF-8 texts.

#include <string_view>
#include <vector>

namespace hexhive {

// A byte that does not start a well-formed sequence stands for itself (as Latin-1),
// so no input is lost or rejected.
[[nodiscard]] std::vector<char32_t> DecodeUtf8(std::string_view text);

} // namespace hexhive
