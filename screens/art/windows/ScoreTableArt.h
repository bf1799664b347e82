#pragma once
// The look of the score table window: the title, the column headings and the
// ten rows of rank, date, name and score.

#include "screens/art/DrawItem.h"

namespace hexhive {
class Scene;
struct ScoreTableWindow;
} // namespace hexhive

namespace hexhive::art {

void AddWindowItems(const ScoreTableWindow& window, const Scene& scene, DrawList& items);

} // namespace hexhive::art
