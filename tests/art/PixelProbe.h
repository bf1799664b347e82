#pragma once
// Reading colours and edges out of a rendered stage.

#include "game/BoardGeometry.h"

#include <QColor>
#include <QImage>

namespace hexhive::test {

// The colour at a stage point of an image rendered at the image's own size.
[[nodiscard]] QColor StageColour(const QImage& image, Point stage);
[[nodiscard]] int ColourDistance(const QColor& a, const QColor& b);

// The top and bottom of the ball on cell k, in image pixels relative to the cell's
// centre, found by comparing its middle column with that of a cell with no ball.
struct Extent {
    int top = 0;
    int bottom = 0;
    [[nodiscard]] int Height() const { return bottom - top; }
};
[[nodiscard]] Extent BallExtent(const QImage& image, int k, int emptyCell);

// Mean channel difference between two equally sized regions, the second mirrored
// left to right when asked.
[[nodiscard]] double MeanDifference(const QImage& a, QRect inA, const QImage& b, QRect inB,
                                    bool mirrorB);

} // namespace hexhive::test
