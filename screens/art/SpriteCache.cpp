#include "screens/art/SpriteCache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace hexhive::art {

namespace {

// Texts such as the score make new keys as the game goes on; a full cache is
// simply rebuilt, which costs one slow frame in a long while.
constexpr std::size_t kMaxSprites = 600;
// Sprites from this size up are dropped once unused; small ones are cheap to keep.
constexpr qint64 kLargeSpriteBytes = 256 * 1024;

} // namespace

void SpriteCache::Use(double scale, double devicePixelRatio) {
    if (scale != scale_ || devicePixelRatio != ratio_ || sprites_.size() > kMaxSprites) {
        sprites_.clear();
        bytes_ = 0;
        scale_ = scale;
        ratio_ = devicePixelRatio;
    }
}

const QPixmap& SpriteCache::Sprite(const DrawItem& item) {
    auto found = sprites_.find(item.key);
    if (found == sprites_.end()) {
        Entry entry;
        entry.pixmap = Render(item);
        entry.bytes =
            qint64{entry.pixmap.width()} * entry.pixmap.height() * entry.pixmap.depth() / 8;
        bytes_ += entry.bytes;
        found = sprites_.emplace(item.key, std::move(entry)).first;
    }
    found->second.lastShown = paints_;
    return found->second.pixmap;
}

void SpriteCache::Erase(std::unordered_map<std::string, Entry>::iterator entry) {
    bytes_ -= entry->second.bytes;
    sprites_.erase(entry);
}

void SpriteCache::DropLargeUnused(const DrawList& shown) {
    const auto isShown = [&](const std::string& key) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const DrawItem& item) { return item.key == key; });
    };
    for (auto entry = sprites_.begin(); entry != sprites_.end();) {
        const auto next = std::next(entry);
        if (entry->second.bytes >= kLargeSpriteBytes && !isShown(entry->first)) {
            Erase(entry);
        }
        entry = next;
    }
    // Over budget, the sprites shown longest ago go first; those on the stage stay.
    while (bytes_ > kBudgetBytes) {
        auto oldest = sprites_.end();
        for (auto entry = sprites_.begin(); entry != sprites_.end(); ++entry) {
            if ((oldest == sprites_.end() || entry->second.lastShown < oldest->second.lastShown) &&
                entry->second.bytes < kLargeSpriteBytes && !isShown(entry->first)) {
                oldest = entry;
            }
        }
        if (oldest == sprites_.end()) {
            break;
        }
        Erase(oldest);
    }
    ++paints_;
}

QPixmap SpriteCache::Render(const DrawItem& item) const {
    const double pixels = scale_ * ratio_;
    const int width = std::max(1, static_cast<int>(std::ceil(item.bounds.width() * pixels)) + 1);
    const int height = std::max(1, static_cast<int>(std::ceil(item.bounds.height() * pixels)) + 1);
    QPixmap pixmap(width, height);
    // An opaque sprite copies without blending.
    pixmap.fill(item.background.isValid() ? item.background : QColor(Qt::transparent));
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(pixels, pixels);
        painter.translate(-item.bounds.topLeft());
        item.paint(painter);
    }
    pixmap.setDevicePixelRatio(ratio_);
    return pixmap;
}

} // namespace hexhive::art
