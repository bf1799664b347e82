#pragma once
// The scene as a list of sprites in drawing order: the stage, the board's balls,
// the carrier, the window layer, then the root's displays and buttons by depth.

#include "screens/art/DrawItem.h"

#include <optional>
#include <string>

namespace hexhive {
class Scene;
}

namespace hexhive::art {

[[nodiscard]] DrawList SceneItems(const Scene& scene);
// The same into `items`, emptied first: a list kept from frame to frame keeps
// its storage, which a frame would otherwise allocate anew.
void SceneItems(const Scene& scene, DrawList& items);
// The one item of SceneItems that shows the ball in cell k, and its id; none
// when the cell holds no ball.
[[nodiscard]] std::optional<DrawItem> CellBallItem(const Scene& scene, int k);
[[nodiscard]] std::string CellBallId(int k);
// The items of SceneItems that move while the carrier walks alone
// (Scene::CarrierAlone): the ball it carries and the carrier, into `items`,
// emptied first.
void CarrierItems(const Scene& scene, DrawList& items);
// The one item of SceneItems that moves while the help window's face is alone
// in moving (Scene::FaceAlone); none when the help window is closed.
[[nodiscard]] std::optional<DrawItem> HelpFaceItem(const Scene& scene);

} // namespace hexhive::art
