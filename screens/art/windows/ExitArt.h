#pragma once
// The look of the exit window: its two-line question.

#include "screens/art/DrawItem.h"

namespace hexhive {
class Scene;
struct ExitWindow;
} // namespace hexhive

namespace hexhive::art {

void AddWindowItems(const ExitWindow& window, const Scene& scene, DrawList& items);

} // namespace hexhive::art
