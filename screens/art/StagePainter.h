#pragma once
// Draws the scene's 690 x 600 stage into a rectangle of any paint device, aspect
// kept and centred, from sprites cached per scale and device pixel ratio. It only
// reads the scene.

#include "screens/art/DrawItem.h"
#include "screens/art/SpriteCache.h"

#include <QRect>
#include <QRegion>
#include <QTransform>

#include <map>
#include <string>

class QPainter;

namespace hexhive {

class Scene;

class StagePainter {
  public:
    // Draws the stage scaled into target (device-independent pixels). Only what
    // meets the painter's clip is drawn.
    void Paint(QPainter& painter, const Scene& scene, const QRect& target, qreal devicePixelRatio);
    // The part of target whose look differs from what the last Paint drew; empty
    // when nothing visible changed.
    [[nodiscard]] QRegion ChangedRegion(const Scene& scene, const QRect& target) const;
    // Stage coordinates to target pixels; its inverse maps a mouse point back.
    [[nodiscard]] static QTransform StageToTarget(const QRect& target);

  private:
    struct Placement {
        std::string key;
        QRect rect; // target pixels the sprite covers
        double opacity = 1;
        bool operator==(const Placement&) const = default;
    };
    using Placements = std::map<std::string, Placement>;

    [[nodiscard]] static Placements Place(const art::DrawList& items, const QRect& target);

    art::SpriteCache sprites_;
    Placements painted_;
    QRect paintedTarget_;
};

} // namespace hexhive
