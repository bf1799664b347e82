#pragma once
// The scene and the score store keep text as 8-bit Windows-1252 on every
// platform, so that a score file moves between machines unchanged. Text crosses
// into Qt (the host's commands, the art's drawing) only through these two
// conversions. A character that Windows-1252 cannot hold becomes "?".

#include <QString>

#include <string>
#include <string_view>

namespace hexhive {

[[nodiscard]] std::string ToEightBit(const QString& text);
[[nodiscard]] QString FromEightBit(std::string_view text);

} // namespace hexhive
