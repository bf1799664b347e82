#pragma once
// One thing the stage shows, as the painter needs it: a sprite drawn once into a
// cached picture and placed on the stage each frame.

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace hexhive::art {

struct DrawItem {
    std::string id;  // the same thing from frame to frame ("ball c12", "button New")
    std::string key; // the same key always gives the same pixels
    QPointF anchor;  // stage point of the sprite's own origin
    QRectF bounds;   // the sprite's extent around its origin, in stage units
    double opacity = 1;
    // An opaque sprite is laid on this colour and needs no alpha channel; invalid
    // for a sprite with transparent parts.
    QColor background;
    // A text whose key changes as the game goes on (the score): an old one
    // seldom comes back, so its sprite is let go as soon as it is not shown.
    bool transient = false;
    // Draws the sprite around its origin, in stage units.
    std::function<void(QPainter&)> paint;
};

using DrawList = std::vector<DrawItem>;

} // namespace hexhive::art
