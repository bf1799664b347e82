#pragma once
// The scene as a list of sprites in drawing order: the stage, the board's balls,
// the carrier, the window layer, then the root's displays and buttons by depth.

#include "screens/art/DrawItem.h"

namespace hexhive {
class Scene;
}

namespace hexhive::art {

[[nodiscard]] DrawList SceneItems(const Scene& scene);

} // namespace hexhive::art
