/*
 * Draws the scene as a list of cached sprites and works out which pixels a new frame changes. One
 * of the Changed functions records the scene's present look and returns the region that differs
 * from painted_; PaintLatest or TakeLatestAsShown then makes that look the painted one. The record
 * is either a whole list in latest_ or, while replacements_ holds any, painted_ with a few items
 * exchanged. Both kinds are measured for one target, so another target means starting from the
 * whole scene.
 */
#include "screens/art/StagePainter.h"

#include "screens/Geometry.h"
#include "screens/art/BoardArt.h"
#include "screens/art/SceneItems.h"
#include "screens/art/windows/HelpArt.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace hexhive {

namespace {

// The smaller ratio wins, so the whole stage fits: a 1380 x 900 target gives min(2, 1.5) = 1.5.
double StageScale(const QRect& target) {
    return std::min(target.width() / kStageWidth, target.height() / kStageHeight);
}

// The sprite's top-left corner snapped to a whole device pixel, so that a cached
// sprite is copied pixel for pixel wherever it stands.
QPointF SnappedCorner(const art::DrawItem& item, const QTransform& toTarget, double ratio) {
    // At ratio 2 a corner at 10.3 becomes 20.6 device pixels, rounds to 21 and comes back as 10.5.
    const QPointF corner = toTarget.map(item.anchor + item.bounds.topLeft());
    return {std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio};
}

// Snapping can shift a sprite by up to half a device pixel, so the box is widened by one on each
// side to go on covering its art.
QRect TargetRect(const art::DrawItem& item, const QTransform& toTarget) {
    return toTarget.mapRect(item.bounds.translated(item.anchor))
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

} // namespace

QTransform StagePainter::StageToTarget(const QRect& target) {
    const double scale = StageScale(target);
    // Half the room left over goes on either side: in a 1380 x 900 target the stage is 1035 wide,
    // so dx is 172.5 and dy is 0.
    const double dx = target.x() + (target.width() - kStageWidth * scale) / 2;
    const double dy = target.y() + (target.height() - kStageHeight * scale) / 2;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

void StagePainter::PrefetchFirstFrame(const QRect& target, qreal devicePixelRatio) {
    // Both read nothing but constants, so other threads may draw them.
    sprites_.PrefetchSprite(art::StageBase(), StageScale(target), devicePixelRatio);
    // Same scale and ratio as the call above: a different pair would make the cache start afresh
    // and lose the picture already begun.
    sprites_.PrefetchSprite(art::HelpPanel(), StageScale(target), devicePixelRatio);
}

void StagePainter::Paint(QPainter& painter, const Scene& scene, const QRect& target,
                         qreal devicePixelRatio) {
    Placed placed = Place(art::SceneItems(scene), target);
    Draw(painter, placed, target, devicePixelRatio);
    // The painted list is replaced whole, so replacements that index into the old one must go too.
    painted_ = std::move(placed);
    paintedTarget_ = target;
    replacements_.clear();
    sprites_.FrameShown();
}

void StagePainter::PaintLatest(QPainter& painter, const QRect& target, qreal devicePixelRatio) {
    TakeLatestAsShown(target);
    PaintShown(painter, target, devicePixelRatio);
}

void StagePainter::PaintShown(QPainter& painter, const QRect& target, qreal devicePixelRatio) {
    Draw(painter, painted_, target, devicePixelRatio);
}

// Needs a Changed call before it each time. A second call in a row would swap in the emptied
// latest_ and leave nothing as painted.
void StagePainter::TakeLatestAsShown(const QRect& target) {
    if (!replacements_.empty()) {
        for (Replacement& replacement : replacements_) {
            painted_.items[replacement.index] = std::move(replacement.item);
            painted_.rects[replacement.index] = replacement.rect;
        }
        replacements_.clear();
    } else {
        // Swapped, not moved: the next frame's list reuses this one's storage.
        std::swap(painted_, latest_);
    }
    latest_.Clear();
    paintedTarget_ = target;
    sprites_.FrameShown();
}

// Layers are listed in drawing order, a replaced sprite keeping the place of the one it stands
// for.
art::BoxLook StagePainter::LatestLook(const QRect& box, const QRect& target) const {
    const QTransform toTarget = StageToTarget(target);
    const bool replacing = !replacements_.empty();
    const Placed& latest = replacing ? painted_ : latest_;
    art::BoxLook look{target.size(), box, {}};
    for (std::size_t i = 0; i < latest.items.size(); ++i) {
        const Replacement* replaced = replacing ? ReplacementAt(i) : nullptr;
        const art::DrawItem& item = replaced != nullptr ? replaced->item : latest.items[i];
        const QRect& rect = replaced != nullptr ? replaced->rect : latest.rects[i];
        // The same test as Draw's, so that the look names exactly what is drawn.
        if (rect.intersects(box)) {
            look.layers.push_back(
                {item.key, toTarget.map(item.anchor + item.bounds.topLeft()), item.opacity});
        }
    }
    return look;
}

void StagePainter::Draw(QPainter& painter, const Placed& placed, const QRect& target,
                        qreal devicePixelRatio) {
    const QTransform toTarget = StageToTarget(target);
    // Must come before any sprite is asked for, as it may empty the cache.
    sprites_.Use(StageScale(target), devicePixelRatio);
    const QRect clip =
        (painter.hasClipping() ? painter.clipBoundingRect() : QRectF(target)).toAlignedRect();

    if (sprites_.AnyDrawnAhead()) {
        // Pictures are under way on helper threads: draw the other sprites
        // meanwhile, before the stage is laid down beneath them.
        for (std::size_t i = 0; i < placed.items.size(); ++i) {
            const art::DrawItem& item = placed.items[i];
            // A sprite still being drawn ahead is skipped, since asking for it would wait for its
            // thread. The others are fetched only to fill the cache.
            if (placed.rects[i].intersects(clip) && !sprites_.DrawnAhead(item.key)) {
                (void)sprites_.Sprite(item);
            }
        }
    }
    painter.save();
    // Corners lie on whole device pixels, so sprites are copied without resampling.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (std::size_t i = 0; i < placed.items.size(); ++i) {
        if (!placed.rects[i].intersects(clip)) {
            continue;
        }
        const art::DrawItem& item = placed.items[i];
        painter.setOpacity(item.opacity);
        painter.drawPixmap(SnappedCorner(item, toTarget, devicePixelRatio), sprites_.Sprite(item));
    }
    painter.restore();
    // Comes after the last drawPixmap, as it may erase sprites. It gets the whole list, so that a
    // sprite merely outside the clip still counts as shown.
    sprites_.DropLargeUnused(placed.items);
}

QRegion StagePainter::ChangedRegion(const Scene& scene, const QRect& target) {
    replacements_.clear();
    art::SceneItems(scene, latest_.items);
    PlaceRects(latest_, target);
    // The painted boxes were measured for another target and cannot be compared. latest_ is filled
    // by now, so PaintLatest works after this return as well.
    if (target != paintedTarget_) {
        return QRegion(target);
    }
    return Difference(latest_) & QRegion(target);
}

namespace {

// The anchor counts as well as the rectangle: an item moved by less than a
// pixel keeps its rectangle yet may be drawn a pixel further on.
bool SameLook(const art::DrawItem& a, const QRect& aRect, const art::DrawItem& b,
              const QRect& bRect) {
    return aRect == bRect && a.anchor == b.anchor && a.opacity == b.opacity && a.key == b.key;
}

// Where a sprite stood and stands, within the target. A bouncing ball keeps
// its columns, and the two boxes then make one: built as such, frame after
// frame, it spares the region arithmetic.
QRegion Covered(const QRect& now, const QRect& before, const QRect& target) {
    // QRect's bottom is its last row, hence the + 1: rows 10 to 19 and 20 to 29 touch and unite
    // exactly, while a gap of one row keeps the boxes apart.
    const bool oneColumn = now.left() == before.left() && now.right() == before.right() &&
                           now.top() <= before.bottom() + 1 && before.top() <= now.bottom() + 1;
    if (oneColumn) {
        return {now.united(before) & target};
    }
    QRegion covered = QRegion(now) + before;
    // Most sprites stand wholly inside: then the region needs no cutting.
    if (!target.contains(now) || !target.contains(before)) {
        covered &= target;
    }
    return covered;
}

} // namespace

// An empty cell leaves aloneItems_ empty, which makes ChangedAlone compare the whole scene.
QRegion StagePainter::ChangedBall(const Scene& scene, int cell, const QRect& target) {
    aloneItems_.clear();
    if (std::optional<art::DrawItem> item = art::CellBallItem(scene, cell)) {
        aloneItems_.push_back(std::move(*item));
    }
    return ChangedAlone(scene, target);
}

QRegion StagePainter::ChangedFace(const Scene& scene, const QRect& target) {
    aloneItems_.clear();
    if (std::optional<art::DrawItem> item = art::HelpFaceItem(scene)) {
        aloneItems_.push_back(std::move(*item));
    }
    return ChangedAlone(scene, target);
}

QRegion StagePainter::ChangedCarrier(const Scene& scene, const QRect& target) {
    art::CarrierItems(scene, aloneItems_);
    return ChangedAlone(scene, target);
}

QRegion StagePainter::ChangedAlone(const Scene& scene, const QRect& target) {
    if (target != paintedTarget_ || aloneItems_.empty()) {
        return ChangedRegion(scene, target);
    }
    replacements_.clear();
    // New slots start at hint 0; a wrong hint costs only a search.
    loneIndices_.resize(aloneItems_.size(), 0);
    const QTransform toTarget = StageToTarget(target);
    QRegion changed;
    for (std::size_t j = 0; j < aloneItems_.size(); ++j) {
        art::DrawItem& item = aloneItems_[j];
        // Frame after frame it is the same item: its place in the list is tried first.
        const std::size_t index = PaintedIndexOf(item.id, loneIndices_[j]);
        // An item that was not painted before has no place to replace. ChangedRegion drops the
        // replacements gathered so far.
        if (index == painted_.items.size()) {
            return ChangedRegion(scene, target);
        }
        loneIndices_[j] = index;
        const QRect rect = TargetRect(item, toTarget);
        const QRect& before = painted_.rects[index];
        if (!SameLook(item, rect, painted_.items[index], before)) {
            changed += Covered(rect, before, target);
        }
        // Recorded even when the look is unchanged, because a non-empty replacements_ is what
        // tells the other methods to read painted_ instead of latest_. The item is moved from only
        // after the comparison.
        replacements_.push_back({index, std::move(item), rect});
    }
    latest_.Clear();
    return changed;
}

std::size_t StagePainter::PaintedIndexOf(const std::string& id, std::size_t hint) const {
    if (hint < painted_.items.size() && painted_.items[hint].id == id) {
        return hint;
    }
    return static_cast<std::size_t>(
        std::find_if(painted_.items.begin(), painted_.items.end(),
                     [&id](const art::DrawItem& painted) { return painted.id == id; }) -
        painted_.items.begin());
}

// The pointer leads into replacements_ and holds only until that list changes.
const StagePainter::Replacement* StagePainter::ReplacementAt(std::size_t index) const {
    const auto found = std::find_if(
        replacements_.begin(), replacements_.end(),
        [index](const Replacement& replacement) { return replacement.index == index; });
    return found == replacements_.end() ? nullptr : &*found;
}

QRegion StagePainter::Difference(const Placed& now) const {
    const auto& before = painted_;
    QRegion changed;
    // Frame to frame the list nearly always holds the same things in the same
    // order; then each is compared with its own former self.
    const bool sameThings =
        now.items.size() == before.items.size() &&
        std::equal(now.items.begin(), now.items.end(), before.items.begin(),
                   [](const art::DrawItem& a, const art::DrawItem& b) { return a.id == b.id; });
    if (sameThings) {
        for (std::size_t i = 0; i < now.items.size(); ++i) {
            if (!SameLook(now.items[i], now.rects[i], before.items[i], before.rects[i])) {
                // Both boxes count: the new one to show the sprite, the old one to uncover what
                // lay beneath it.
                changed += now.rects[i];
                changed += before.rects[i];
            }
        }
        return changed;
    }
    // The keys view ids held by painted_, which stays untouched here.
    std::unordered_map<std::string_view, std::size_t> formerly;
    for (std::size_t i = 0; i < before.items.size(); ++i) {
        formerly.emplace(before.items[i].id, i);
    }
    // Matched items are erased, so what remains has vanished. From A, B to B, C: B is compared
    // with itself, C adds its new box, and A, left over, adds its old one.
    for (std::size_t i = 0; i < now.items.size(); ++i) {
        const auto found = formerly.find(now.items[i].id);
        if (found == formerly.end()) {
            changed += now.rects[i];
            continue;
        }
        const std::size_t j = found->second;
        if (!SameLook(now.items[i], now.rects[i], before.items[j], before.rects[j])) {
            changed += now.rects[i];
            changed += before.rects[j];
        }
        formerly.erase(found);
    }
    for (const auto& [id, j] : formerly) {
        changed += before.rects[j];
    }
    return changed;
}

StagePainter::Placed StagePainter::Place(art::DrawList items, const QRect& target) {
    Placed placed;
    placed.items = std::move(items);
    PlaceRects(placed, target);
    return placed;
}

// Keeps rects[i] the box of items[i], which every loop over a placed list relies on. It must run
// again whenever items or target change.
void StagePainter::PlaceRects(Placed& placed, const QRect& target) {
    const QTransform toTarget = StageToTarget(target);
    placed.rects.clear();
    placed.rects.reserve(placed.items.size());
    for (const art::DrawItem& item : placed.items) {
        placed.rects.push_back(TargetRect(item, toTarget));
    }
}

} // namespace hexhive
