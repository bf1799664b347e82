#pragma once
// Draws the scene's 690 x 600 stage into a rectangle of any paint device, aspect
// kept and centred, from sprites cached per scale and device pixel ratio. It only
// reads the scene.

#include "screens/art/BoxLook.h"
#include "screens/art/DrawItem.h"
#include "screens/art/SpriteCache.h"

#include <QRect>
#include <QRegion>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;

namespace hexhive {

class Scene;

class StagePainter {
  public:
    // Draws the stage scaled into target (device-independent pixels). Only what
    // meets the painter's clip is drawn.
    void Paint(QPainter& painter, const Scene& scene, const QRect& target, qreal devicePixelRatio);
    // Starts drawing the largest pictures of the first frame for this target on
    // helper threads, for the first whole paint to find ready: the stage's still
    // parts and the help window, which opens at the start.
    void PrefetchFirstFrame(const QRect& target, qreal devicePixelRatio);
    // The part of target whose look differs from what was last painted; empty
    // when nothing visible changed. Keeps the scene's sprites as they are now
    // for PaintLatest.
    [[nodiscard]] QRegion ChangedRegion(const Scene& scene, const QRect& target);
    // As ChangedRegion, for a frame in which nothing but the ball in `cell` can
    // have changed since the last frame painted: only that ball is looked at again.
    [[nodiscard]] QRegion ChangedBall(const Scene& scene, int cell, const QRect& target);
    // As ChangedBall, for the help window's face.
    [[nodiscard]] QRegion ChangedFace(const Scene& scene, const QRect& target);
    // As ChangedBall, for frames that can have changed nothing but the carrier
    // and the ball it carries (Scene::CarrierAlone).
    [[nodiscard]] QRegion ChangedCarrier(const Scene& scene, const QRect& target);
    // Draws the scene as the last ChangedRegion saw it, without walking the
    // scene again, and takes that as painted.
    void PaintLatest(QPainter& painter, const QRect& target, qreal devicePixelRatio);
    // Draws the scene as last taken as painted, as often as need be (one box
    // of a frame at a time).
    void PaintShown(QPainter& painter, const QRect& target, qreal devicePixelRatio);
    // What decides the pixels of box (target pixels) in the scene as the last
    // ChangedRegion saw it.
    [[nodiscard]] art::BoxLook LatestLook(const QRect& box, const QRect& target) const;
    // Takes the scene as the last ChangedRegion saw it as painted, when its
    // pixels reached the screen some other way (a picture kept from before).
    void TakeLatestAsShown(const QRect& target);
    // Stage coordinates to target pixels; its inverse maps a mouse point back.
    [[nodiscard]] static QTransform StageToTarget(const QRect& target);

  private:
    // A list of sprites with the target pixels each covers.
    struct Placed {
        art::DrawList items;
        std::vector<QRect> rects;
        // Emptied, its storage kept for the next frame's list.
        void Clear() {
            items.clear();
            rects.clear();
        }
    };

    // One sprite of the painted frame put in another's place.
    struct Replacement {
        std::size_t index = 0;
        art::DrawItem item;
        QRect rect;
    };

    [[nodiscard]] static Placed Place(art::DrawList items, const QRect& target);
    // The target pixels of each of the list's sprites.
    static void PlaceRects(Placed& placed, const QRect& target);
    [[nodiscard]] QRegion Difference(const Placed& now) const;
    void Draw(QPainter& painter, const Placed& placed, const QRect& target, qreal devicePixelRatio);
    // As ChangedRegion, where the items in aloneItems_, as the scene has them
    // now, can be the only change since the last frame painted; the whole scene
    // when there are none.
    [[nodiscard]] QRegion ChangedAlone(const Scene& scene, const QRect& target);
    // Where the painted list holds the item of this id, trying `hint` first;
    // the list's size when it holds none.
    [[nodiscard]] std::size_t PaintedIndexOf(const std::string& id, std::size_t hint) const;
    [[nodiscard]] const Replacement* ReplacementAt(std::size_t index) const;

    art::SpriteCache sprites_;
    // The latest frame: a whole list, or (while replacements_ holds any) the
    // painted one with a few sprites replaced.
    Placed latest_;
    std::vector<Replacement> replacements_;
    art::DrawList aloneItems_;
    std::vector<std::size_t> loneIndices_; // where each item changing alone last stood
    Placed painted_;
    QRect paintedTarget_;
};

} // namespace hexhive
