#pragma once
// The help window: the goal of the game, the chart of scoring patterns and an
// animated face; Play closes it.

#include "screens/Buttons.h"
#include "screens/windows/WindowKeys.h"
#include "screens/windows/WindowServices.h"

#include <string_view>
#include <vector>

namespace hexhive {

struct HelpWindow {
    static constexpr int kFaceFrames = 65;
    int faceFrame = 1; // the animated face's frame, 1 to 65, looping

    void AdvanceFace() { faceFrame = faceFrame >= kFaceFrames ? 1 : faceFrame + 1; }

    // The help window leaves the selected ball bouncing: no steps of its own.
    void Open(WindowServices&) {}
    [[nodiscard]] std::vector<Button> Buttons() const {
        return {WindowButton(ButtonId::HelpPlay, "Play", {-92.1, 217.9}, 0.4701)};
    }
    AfterRelease Release(ButtonId id, WindowServices&) {
        return id == ButtonId::HelpPlay ? AfterRelease::Removed : AfterRelease::StaysOpen;
    }
    // Play is both the way into the game and the way out of the window.
    [[nodiscard]] static WindowKeys Keys() {
        return {{ButtonId::HelpPlay}, ButtonId::HelpPlay, ButtonId::HelpPlay, ButtonId::HelpPlay};
    }
};

} // namespace hexhive
