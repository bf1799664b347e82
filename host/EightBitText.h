#pragma once
// Text crosses between Qt and the game's core as 8-bit Windows-1252 on every
// platform, so that a score file moves between machines unchanged. A character
// that Windows-1252 cannot hold becomes "?".

#include <QString>

#include <string>

namespace hexhive {

[[nodiscard]] std::string ToEightBit(const QString& text);
[[nodiscard]] QString FromEightBit(const std::string& text);

} // namespace hexhive
