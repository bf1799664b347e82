#pragma once
// The contents of the five windows: texts, fields and their places.

#include "screens/Windows.h"
#include "screens/art/DrawItem.h"

namespace hexhive::art {

[[nodiscard]] DrawItem OptionsWindowItem(const OptionsWindow& window);
[[nodiscard]] DrawItem ExitWindowItem();
[[nodiscard]] DrawItem ScoreSaveWindowItem(const ScoreSaveWindow& window);
[[nodiscard]] DrawItem ScoreTableWindowItem(const ScoreTableWindow& window);

// The underline of an option line under the pointer, in board units.
[[nodiscard]] DrawItem OptionUnderlineItem(const char* line, QRectF textBox, bool levelLine);
// The option lines' text boxes, in window units.
inline const QRectF kSoundLineBox(-81.5, -103.3, 190, 45);
inline const QRectF kLevelLineBox(-99.5, -40.8, 201, 44);
inline const QRectF kClearLineBox(-114.9, 19.4, 250, 44);

} // namespace hexhive::art
