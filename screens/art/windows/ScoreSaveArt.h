#pragma once
// The look of the score save window: the title, the score line, the prompt and
// the name field's box.

#include "screens/art/DrawItem.h"

namespace hexhive {
class Scene;
struct ScoreSaveWindow;
} // namespace hexhive

namespace hexhive::art {

void AddWindowItems(const ScoreSaveWindow& window, const Scene& scene, DrawList& items);

} // namespace hexhive::art
