#pragma once
// The help window: the title, the goal of the game, the chart of scoring
// patterns and the face that glances down and to the left.

#include "screens/Windows.h"
#include "screens/art/DrawItem.h"

#include <QPointF>

namespace hexhive::art {

inline constexpr const char* kGameTitle = "HexHive";

[[nodiscard]] DrawItem HelpWindowItem();
// The face's pupils on a frame of its 65-frame loop.
[[nodiscard]] DrawItem HelpPupilsItem(int faceFrame);
// How far the pupils have moved on a frame, in window units.
[[nodiscard]] QPointF PupilOffset(int faceFrame);

} // namespace hexhive::art
