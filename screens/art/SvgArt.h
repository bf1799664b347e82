#pragma once
// Pictures an artist keeps as SVG files (assets/art, compiled in), drawn in their
// own units: the view box of each file is its frame.

class QPainter;

namespace hexhive::art {

// Draws the picture with its view box mapped onto the same coordinates of the painter.
// A picture that is missing or broken draws nothing and is reported once.
void PaintSvg(QPainter& painter, const char* name);

} // namespace hexhive::art
