#pragma once
// The help window: the title, the goal of the game, the chart of scoring
// patterns and the face that glances down and to the left.

#include "screens/art/DrawItem.h"

#include <QPointF>

#include <vector>

namespace hexhive {
class Scene;
struct HelpWindow;
} // namespace hexhive

namespace hexhive::art {

inline constexpr const char* kGameTitle = "HexHive";

// The window, then the face's pupils on the frame of its 65-frame loop.
void AddWindowItems(const HelpWindow& window, const Scene& scene, DrawList& items);
// The window without the pupils: its art reads nothing but constants.
[[nodiscard]] DrawItem HelpPanel();
// The face's pupils on a frame of its loop: all that moves in the window.
[[nodiscard]] DrawItem HelpPupils(int faceFrame);
// A pictured cell of the scoring chart, in chart units, with its ball when it holds one.
enum class Pictured { Empty, Red, Centre };
struct ChartCell {
    double x;
    double y;
    Pictured ball;
};
// Every cell of the chart, row by row from the top.
[[nodiscard]] const std::vector<ChartCell>& ChartCells();

// How far the pupils have moved on a frame, in window units.
[[nodiscard]] QPointF PupilOffset(int faceFrame);
// How many frames after this one show the face just as it is: the face
// glances for a few frames of its loop and holds still for the rest.
[[nodiscard]] int HeldFaceFrames(int faceFrame);

} // namespace hexhive::art
