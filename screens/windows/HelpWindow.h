#pragma once
// The help window: the goal of the game, the chart of scoring patterns and an
// animated face; Play closes it. Two lines beside Play switch the colour marks
// and open the key table, so that a player finds both where help is looked for.

#include "channel/CommandChannel.h"
#include "screens/Buttons.h"
#include "screens/Geometry.h"
#include "screens/windows/HelpText.h"
#include "screens/windows/WindowKeys.h"
#include "screens/windows/WindowServices.h"

#include <string_view>
#include <vector>

namespace hexhive {

struct HelpWindow {
    static constexpr int kFaceFrames = 65;
    int faceFrame = 1; // the animated face's frame, 1 to 65, looping

    void AdvanceFace() { faceFrame = faceFrame >= kFaceFrames ? 1 : faceFrame + 1; }

    // The help window leaves the selected ball bouncing; a listener hears the help.
    void Open(WindowServices& scene) { scene.Announce(HelpSpoken()); }
    [[nodiscard]] std::vector<Button> Buttons() const {
        return {WindowButton(ButtonId::HelpPlay, "Play", {-92.1, 217.9}, 0.4701),
                {ButtonId::HelpMarks, BoardRectToStage(kMarksLine.topLeft, kMarksLine.bottomRight)},
                {ButtonId::HelpKeys, BoardRectToStage(kKeysLine.topLeft, kKeysLine.bottomRight)}};
    }
    AfterRelease Release(ButtonId id, WindowServices& scene) {
        if (id == ButtonId::HelpMarks) {
            scene.ToggleColourMarks();
        } else if (id == ButtonId::HelpKeys) {
            scene.Send(channel::kKeys);
        }
        return id == ButtonId::HelpPlay ? AfterRelease::Removed : AfterRelease::StaysOpen;
    }
    // Play is both the way into the game and the way out of the window.
    [[nodiscard]] static WindowKeys Keys() {
        return {{ButtonId::HelpPlay, ButtonId::HelpMarks, ButtonId::HelpKeys},
                ButtonId::HelpPlay,
                ButtonId::HelpPlay,
                ButtonId::HelpPlay};
    }

    // The two lines' boxes, in board units: left of Play, under the text.
    struct LineBox {
        Point topLeft;
        Point bottomRight;
    };
    static constexpr LineBox kMarksLine{{-270, 78}, {-50, 104}};
    static constexpr LineBox kKeysLine{{-270, 110}, {-50, 136}};
};

// What the help window's marks line says; `kept` false when the last switch
// could not be kept for the next run.
[[nodiscard]] inline std::string_view ColourMarksText(bool on, bool kept = true) {
    if (!kept) {
        return on ? "Colour marks: On (not kept)" : "Colour marks: Off (not kept)";
    }
    return on ? "Colour marks: On" : "Colour marks: Off";
}
inline constexpr std::string_view kKeysLineText = "Keys: see or change them";

} // namespace hexhive
