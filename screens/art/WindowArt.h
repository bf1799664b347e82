#pragma once
// What the five windows share: the hexagonal panel, the blue window buttons and
// the drawing of the window layer in board units.

#include "screens/Buttons.h"
#include "screens/art/DrawItem.h"

#include <string>

namespace hexhive::art {

// The options, exit and score save windows draw the panel at this scale.
inline constexpr double kSmallPanel = 0.665;
inline constexpr double kPanelOpacity = 230.0 / 256;

// The panel at the given scale, in board units, centred on the board's centre or
// on the given point.
void PaintPanel(QPainter& painter, double scale, double opacity, QPointF centre = {});
// A window (board units, origin at the board's centre) as one sprite; only its
// content decides its pixels, so the key must name all of it.
[[nodiscard]] DrawItem WindowItem(const std::string& key, double panelScale,
                                  std::function<void(QPainter&)> paintInBoardUnits);
// A window button, centred and sized as the scene's hit area.
[[nodiscard]] DrawItem WindowButtonItem(const Button& button, ButtonVisual visual);

} // namespace hexhive::art
