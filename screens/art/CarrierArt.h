#pragma once
// The carrier's two walk cycles and the carried ball, as the board shows them.

#include "game/Carrier.h"
#include "screens/art/DrawItem.h"

namespace hexhive::art {

// The walk clip at its place on the board, mirrored by a negative x scale.
[[nodiscard]] DrawItem CarrierItem(const WalkClip& clip);
// The figure in its own units on a frame of its cycle, facing as drawn.
void PaintWalkFrame(QPainter& painter, WalkSymbol symbol, int frame);

} // namespace hexhive::art
