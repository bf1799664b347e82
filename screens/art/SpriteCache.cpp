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
        scale_ = scale;
        ratio_ = devicePixelRatio;
    }
}

const QPixmap& SpriteCache::Sprite(const DrawItem& item) {
    auto found = sprites_.find(item.key);
    if (found == sprites_.end()) {
        found = sprites_.emplace(item.key, Render(item)).first;
    }
    return found->second;
}

void SpriteCache::DropLargeUnused(const DrawList& shown) {
    std::erase_if(sprites_, [&](const auto& entry) {
        const QPixmap& pixmap = entry.second;
        const qint64 bytes = qint64{pixmap.width()} * pixmap.height() * pixmap.depth() / 8;
        return bytes >= kLargeSpriteBytes &&
               std::none_of(shown.begin(), shown.end(),
                            [&](const DrawItem& item) { return item.key == entry.first; });
    });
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
