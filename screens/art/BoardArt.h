#pragma once
// The still parts of the stage (background, frame, score plate, cell faces) and
// the two displays along the bottom edge.

#include "screens/art/DrawItem.h"

#include <QPolygonF>

#include <string>

namespace hexhive::art {

// A hexagon with its points up and down around the origin, as a cell's face:
// `top` reaches the points, `side` the upright edges, which run from -shoulder
// to +shoulder.
[[nodiscard]] QPolygonF PointedHexagon(double top, double side, double shoulder);
// A flat-topped hexagon with its corners left and right, inside the given box.
[[nodiscard]] QPolygonF FlatHexagonIn(const QRectF& box);
// The cell face around the cell's origin (kFaceDrop below it), in board units, and
// the box it fills.
void PaintCellFace(QPainter& painter);
inline const QRectF kCellBox(-34, -38, 68, 78);
// The hexagonal frame in its small form, used by the top bar's button faces: the
// given box with a rim of the given width.
void PaintFrame(QPainter& painter, const QRectF& box, double rim, double line);

[[nodiscard]] DrawItem StageBase();
[[nodiscard]] DrawItem ScoreLabel();
[[nodiscard]] DrawItem ScoreDisplay(const std::string& stScore);
[[nodiscard]] DrawItem LevelDisplay(const std::string& stLevel);

} // namespace hexhive::art
