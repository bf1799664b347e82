#pragma once
// The look of the options window: its title, the three option lines and the
// underline of the line under the pointer.

#include "screens/art/DrawItem.h"

namespace hexhive {
class Scene;
struct OptionsWindow;
} // namespace hexhive

namespace hexhive::art {

void AddWindowItems(const OptionsWindow& window, const Scene& scene, DrawList& items);

} // namespace hexhive::art
