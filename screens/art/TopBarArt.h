#pragma once
// The seven buttons of the top bar in their up, over and down looks, the Size
// button's icon, and the tooltip bubble of the over look.

#include "screens/Buttons.h"
#include "screens/art/DrawItem.h"

namespace hexhive::art {

// A top-bar button centred on its place on the line of the bar.
[[nodiscard]] DrawItem TopBarButtonItem(ButtonId id, ButtonVisual visual);
// The Size button's icon, which lies over the button and never moves.
[[nodiscard]] DrawItem SizeIconItem();

} // namespace hexhive::art
