#pragma once
// What the keyboard adds to the stage while it is in use: the cursor's outline on
// its cell and the focus mark on the open window's button, option line or field.

#include "screens/Geometry.h"
#include "screens/art/DrawItem.h"

namespace hexhive::art {

// The outline on cell k (0 to 60).
[[nodiscard]] DrawItem CursorItem(int cell);
// The mark around a hexagonal button (stage coordinates).
[[nodiscard]] DrawItem FocusMarkItem(const FlatHexagon& button);
// The mark around an option line or the name field (stage coordinates).
[[nodiscard]] DrawItem FocusMarkItem(const Rect& box);

// The colours of the two marks, for the tests that look for them.
inline constexpr unsigned kCursorRgb = 0x0000CC;
inline constexpr unsigned kFocusRgb = 0xE00000;

} // namespace hexhive::art
