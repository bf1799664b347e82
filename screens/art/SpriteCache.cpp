#include "screens/art/SpriteCache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace hexhive::art {

namespace {

// Texts such as the score make new keys as the game goes on; a full cache is
// simply rebuilt, which costs one slow frame in a long while.
constexpr std::size_t kMaxSprites = 600;
// Sprites from this size up are dropped once unused; small ones are cheap to keep.
constexpr qint64 kLargeSpriteBytes = 256 * 1024;

QSize PixelSize(const DrawItem& item, double pixels) {
    return {std::max(1, static_cast<int>(std::ceil(item.bounds.width() * pixels)) + 1),
            std::max(1, static_cast<int>(std::ceil(item.bounds.height() * pixels)) + 1)};
}

QColor Background(const DrawItem& item) {
    return item.background.isValid() ? item.background : QColor(Qt::transparent);
}

// Paints the item with its origin at the painter's, `pixels` to a stage unit.
void PaintArt(QPainter& painter, const DrawItem& item, double pixels) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixels, pixels);
    painter.translate(-item.bounds.topLeft());
    item.paint(painter);
}

} // namespace

void SpriteCache::Use(double scale, double devicePixelRatio) {
    if (scale != scale_ || devicePixelRatio != ratio_ || sprites_.size() > kMaxSprites) {
        sprites_.clear();
        bytes_ = 0;
        smallBytes_ = 0;
        large_.clear();
        transient_.clear();
        drawnAhead_.clear();
        scale_ = scale;
        ratio_ = devicePixelRatio;
    }
}

const QPixmap& SpriteCache::Sprite(const DrawItem& item) {
    auto found = sprites_.find(item.key);
    if (found == sprites_.end()) {
        Entry entry;
        if (std::optional<QImage> ahead = TakeDrawnAhead(item.key)) {
            entry.pixmap = QPixmap::fromImage(std::move(*ahead));
            entry.pixmap.setDevicePixelRatio(ratio_);
        } else {
            entry.pixmap = Render(item);
        }
        entry.bytes =
            qint64{entry.pixmap.width()} * entry.pixmap.height() * entry.pixmap.depth() / 8;
        bytes_ += entry.bytes;
        if (entry.bytes < kLargeSpriteBytes) {
            smallBytes_ += entry.bytes;
        }
        if (item.transient) {
            transient_.push_back(item.key);
        } else if (entry.bytes >= kLargeSpriteBytes) {
            large_.push_back({item.key, entry.pixmap.hasAlphaChannel()});
        }
        found = sprites_.emplace(item.key, std::move(entry)).first;
    }
    found->second.lastShown = paints_;
    found->second.lastDrawnFrame = frames_;
    return found->second.pixmap;
}

void SpriteCache::FrameShown() {
    ++frames_;
    // Runs every frame: the opaque stage, held for good, is passed over unlooked-up.
    for (auto large = large_.begin(); large != large_.end();) {
        if (!large->transparent) {
            ++large;
            continue;
        }
        const auto entry = sprites_.find(large->key);
        if (frames_ - entry->second.lastDrawnFrame > kIdleFrames) {
            Erase(entry);
            large = large_.erase(large);
        } else {
            ++large;
        }
    }
}

void SpriteCache::Erase(std::unordered_map<std::string, Entry>::iterator entry) {
    bytes_ -= entry->second.bytes;
    if (entry->second.bytes < kLargeSpriteBytes) {
        smallBytes_ -= entry->second.bytes;
    }
    sprites_.erase(entry);
}

void SpriteCache::DropLargeUnused(const DrawList& shown) {
    // Only the few large and transient sprites are looked at, each in the
    // short list shown; the map may hold hundreds.
    const auto dropIfUnshown = [&](const std::string& key) {
        const bool shownNow = std::any_of(shown.begin(), shown.end(),
                                          [&](const DrawItem& item) { return item.key == key; });
        if (!shownNow) {
            Erase(sprites_.find(key));
        }
        return !shownNow;
    };
    std::erase_if(large_, [&](const Large& large) { return dropIfUnshown(large.key); });
    std::erase_if(transient_, dropIfUnshown);
    drawnAhead_.clear();
    // Over budget, the small sprites shown longest ago go first; those on the
    // stage stay.
    if (smallBytes_ > kBudgetBytes) {
        std::unordered_set<std::string_view> onStage;
        for (const DrawItem& item : shown) {
            onStage.insert(item.key);
        }
        std::vector<std::unordered_map<std::string, Entry>::iterator> unshown;
        for (auto entry = sprites_.begin(); entry != sprites_.end(); ++entry) {
            if (entry->second.bytes < kLargeSpriteBytes && !onStage.contains(entry->first)) {
                unshown.push_back(entry);
            }
        }
        std::sort(unshown.begin(), unshown.end(), [](const auto& a, const auto& b) {
            return a->second.lastShown < b->second.lastShown;
        });
        for (auto entry = unshown.begin(); entry != unshown.end() && smallBytes_ > kBudgetBytes;
             ++entry) {
            Erase(*entry);
        }
    }
    ++paints_;
}

QPixmap SpriteCache::Render(const DrawItem& item) const {
    QPixmap pixmap = QPixmap::fromImage(DrawSprite(item, scale_ * ratio_));
    pixmap.setDevicePixelRatio(ratio_);
    return pixmap;
}

QImage SpriteCache::DrawSprite(const DrawItem& item, double pixels) {
    // An opaque sprite copies without blending.
    QImage image(PixelSize(item, pixels), item.background.isValid()
                                              ? QImage::Format_RGB32
                                              : QImage::Format_ARGB32_Premultiplied);
    image.fill(Background(item));
    QPainter painter(&image);
    PaintArt(painter, item, pixels);
    return image;
}

void SpriteCache::PrefetchSprite(const DrawItem& item, double scale, double devicePixelRatio) {
    Use(scale, devicePixelRatio);
    const double pixels = scale_ * ratio_;
    DrawAhead(item.key, [item, pixels] { return DrawSprite(item, pixels); });
}

void SpriteCache::DrawAhead(const std::string& key, std::function<QImage()> draw) {
    // A thread of its own, not one of Qt's pool: Qt splits large fills among
    // its pool's threads, but not when called from one of them, and the seams
    // of a gradient filled with opacity then fall elsewhere, a shade apart.
    drawnAhead_.push_back({key, std::async(std::launch::async, std::move(draw))});
}

bool SpriteCache::DrawnAhead(const std::string& key) const {
    return std::any_of(drawnAhead_.begin(), drawnAhead_.end(),
                       [&](const DrawingAhead& drawing) { return drawing.key == key; });
}

std::optional<QImage> SpriteCache::TakeDrawnAhead(const std::string& key) {
    const auto found =
        std::find_if(drawnAhead_.begin(), drawnAhead_.end(),
                     [&](const DrawingAhead& drawing) { return drawing.key == key; });
    if (found == drawnAhead_.end()) {
        return std::nullopt;
    }
    QImage image = found->image.get();
    drawnAhead_.erase(found);
    return image;
}

} // namespace hexhive::art
