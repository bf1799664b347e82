#pragma once
// The files every page shares, served as they are.

#include <string_view>

namespace hexhive::results {

// The one style sheet, served from /style.css so that no inline style is needed.
[[nodiscard]] std::string_view StyleSheet();
// /robots.txt: the tables may be indexed, the publishing address and the API not.
[[nodiscard]] std::string_view RobotsTxt();
// /favicon.svg: the game's own icon.
[[nodiscard]] std::string_view FaviconSvg();

} // namespace hexhive::results
