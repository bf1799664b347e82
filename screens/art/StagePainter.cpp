#include "screens/art/StagePainter.h"

#include "screens/Geometry.h"
#include "screens/art/SceneItems.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace hexhive {

namespace {

double StageScale(const QRect& target) {
    return std::min(target.width() / kStageWidth, target.height() / kStageHeight);
}

// The sprite's top-left corner snapped to a whole device pixel, so that a cached
// sprite is copied pixel for pixel wherever it stands.
QPointF SnappedCorner(const art::DrawItem& item, const QTransform& toTarget, double ratio) {
    const QPointF corner = toTarget.map(item.anchor + item.bounds.topLeft());
    return {std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio};
}

QRect TargetRect(const art::DrawItem& item, const QTransform& toTarget) {
    return toTarget.mapRect(item.bounds.translated(item.anchor))
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

} // namespace

QTransform StagePainter::StageToTarget(const QRect& target) {
    const double scale = StageScale(target);
    const double dx = target.x() + (target.width() - kStageWidth * scale) / 2;
    const double dy = target.y() + (target.height() - kStageHeight * scale) / 2;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

void StagePainter::Paint(QPainter& painter, const Scene& scene, const QRect& target,
                         qreal devicePixelRatio) {
    const art::DrawList items = art::SceneItems(scene);
    const QTransform toTarget = StageToTarget(target);
    sprites_.Use(StageScale(target), devicePixelRatio);
    const bool clipped = painter.hasClipping();
    const QRectF clip = clipped ? painter.clipBoundingRect() : QRectF(target);

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const art::DrawItem& item : items) {
        if (!TargetRect(item, toTarget).intersects(clip.toAlignedRect())) {
            continue;
        }
        painter.setOpacity(item.opacity);
        painter.drawPixmap(SnappedCorner(item, toTarget, devicePixelRatio), sprites_.Sprite(item));
    }
    painter.restore();
    sprites_.DropLargeUnused(items);
    painted_ = Place(items, target);
    paintedTarget_ = target;
}

QRegion StagePainter::ChangedRegion(const Scene& scene, const QRect& target) const {
    if (target != paintedTarget_) {
        return QRegion(target);
    }
    const Placements now = Place(art::SceneItems(scene), target);
    QRegion changed;
    for (const auto& [id, placement] : now) {
        const auto before = painted_.find(id);
        if (before == painted_.end()) {
            changed += placement.rect;
        } else if (!(before->second == placement)) {
            changed += placement.rect;
            changed += before->second.rect;
        }
    }
    for (const auto& [id, placement] : painted_) {
        if (!now.contains(id)) {
            changed += placement.rect;
        }
    }
    return changed & QRegion(target);
}

StagePainter::Placements StagePainter::Place(const art::DrawList& items, const QRect& target) {
    const QTransform toTarget = StageToTarget(target);
    Placements placements;
    for (const art::DrawItem& item : items) {
        placements[item.id] = Placement{item.key, TargetRect(item, toTarget), item.opacity};
    }
    return placements;
}

} // namespace hexhive
