#pragma once
// What the keyboard finds in a window: the stops the focus mark moves between, the
// button Enter presses and the one Escape presses. Each window gives its own.

#include "screens/Buttons.h"

#include <optional>
#include <vector>

namespace hexhive {

// A place the focus mark can rest on: a button or option line, or, where the
// window has one, its name field (no button).
using FocusStop = std::optional<ButtonId>;

struct WindowKeys {
    // The stops in the order Tab visits them: top to bottom, left to right.
    std::vector<FocusStop> stops;
    // Where the mark rests when the window opens.
    FocusStop first;
    // Enter, unless the mark rests on another push button: Play, Ok or Close.
    ButtonId enter;
    // Escape: Cancel or Close. None: Escape closes the window as its top-bar
    // button does.
    std::optional<ButtonId> escape;
};

} // namespace hexhive
