#pragma once
// The help window: the title, the goal of the game, the chart of scoring
// patterns and the face that glances down and to the left.

#include "screens/art/DrawItem.h"

#include <QPointF>

namespace hexhive {
class Scene;
struct HelpWindow;
} // namespace hexhive

namespace hexhive::art {

inline constexpr const char* kGameTitle = "HexHive";

// The window, then the face's pupils on the frame of its 65-frame loop.
void AddWindowItems(const HelpWindow& window, const Scene& scene, DrawList& items);
// How far the pupils have moved on a frame, in window units.
[[nodiscard]] QPointF PupilOffset(int faceFrame);

} // namespace hexhive::art
