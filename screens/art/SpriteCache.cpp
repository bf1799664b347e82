#include "screens/art/SpriteCache.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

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

void PaintSprite(QPaintDevice& device, const DrawItem& item, double pixels) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixels, pixels);
    painter.translate(-item.bounds.topLeft());
    item.paint(painter);
}

} // namespace

SpriteCache::~SpriteCache() {
    for (auto& [key, image] : pending_) {
        image.wait();
    }
}

void SpriteCache::Use(double scale, double devicePixelRatio) {
    if (scale != scale_ || devicePixelRatio != ratio_ || sprites_.size() > kMaxSprites) {
        for (auto& [key, image] : pending_) {
            image.wait();
        }
        pending_.clear();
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
        if (auto pending = pending_.find(item.key); pending != pending_.end()) {
            entry.pixmap = QPixmap::fromImage(pending->second.get(), Qt::NoFormatConversion);
            entry.pixmap.setDevicePixelRatio(ratio_);
            pending_.erase(pending);
        } else {
            entry.pixmap = Render(item);
        }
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

void SpriteCache::Prefetch(const DrawItem& item, double scale, double devicePixelRatio) {
    Use(scale, devicePixelRatio);
    if (sprites_.contains(item.key) || pending_.contains(item.key)) {
        return;
    }
    // The format a pixmap filled so takes on this screen, so that the pixels
    // are those Render would give.
    QPixmap probe(1, 1);
    probe.fill(Background(item));
    const QImage::Format format = probe.toImage().format();
    auto image = std::make_shared<std::promise<QImage>>();
    pending_.emplace(item.key, image->get_future());
    QThreadPool::globalInstance()->start([item, pixels = scale_ * ratio_, format, image] {
        image->set_value(RenderImage(item, pixels, format));
    });
}

QImage SpriteCache::RenderImage(const DrawItem& item, double pixels, QImage::Format format) {
    const QSize size = PixelSize(item, pixels);
    QImage image(size, format);
    image.fill(Background(item));
    PaintSprite(image, item, pixels);
    return image;
}

QPixmap SpriteCache::Render(const DrawItem& item) const {
    const double pixels = scale_ * ratio_;
    QPixmap pixmap(PixelSize(item, pixels));
    // An opaque sprite copies without blending.
    pixmap.fill(Background(item));
    PaintSprite(pixmap, item, pixels);
    pixmap.setDevicePixelRatio(ratio_);
    return pixmap;
}

} // namespace hexhive::art
