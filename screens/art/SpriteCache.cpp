#include "screens/art/SpriteCache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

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
        bands_.clear();
        rows_ = Rows{};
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
    if (rows_.lastShown != paints_) {
        rows_ = Rows{};
    }
    drawnAhead_.clear();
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

void SpriteCache::DrawInPlace(QPainter& painter, const DrawItem& item, const QPointF& corner) {
    const QSize whole = PixelSize(item, scale_ * ratio_);
    // Bands span whole rows: gradients are stepped along a row from where it
    // starts, so a row begun anywhere else would come out a shade apart.
    int top = 0;
    int bottom = whole.height();
    if (painter.hasClipping()) {
        const QRectF clip = painter.clipBoundingRect();
        top = std::max(top, static_cast<int>(std::floor((clip.top() - corner.y()) * ratio_)));
        bottom =
            std::min(bottom, static_cast<int>(std::ceil((clip.bottom() - corner.y()) * ratio_)));
    }
    if (bottom <= top) {
        return;
    }
    const int firstBand = top / kBandRows;
    const int lastBand = (bottom - 1) / kBandRows;
    if (static_cast<std::size_t>(lastBand - firstBand + 1) > kKeptBands) {
        // Most of the window (a window opening or closing): drawn at once.
        const bool kept =
            rows_.key == item.key && rows_.top <= top && rows_.top + rows_.image.height() >= bottom;
        std::optional<QImage> ahead = kept ? std::nullopt : TakeDrawnAhead(item.key);
        if (ahead) {
            // Drawn ahead, whole, on a helper thread.
            rows_ = Rows{item.key, 0, std::move(*ahead), 0};
            rows_.image.setDevicePixelRatio(ratio_);
        } else if (!kept) {
            rows_ = Rows{item.key, top, RenderRows(item, whole.width(), top, bottom), 0};
            rows_.image.setDevicePixelRatio(ratio_);
        }
        rows_.lastShown = paints_;
        const QRect part(0, top - rows_.top, whole.width(), bottom - top);
        painter.drawImage(corner + QPointF(0, top / ratio_), rows_.image, part);
        return;
    }
    for (int index = firstBand; index <= lastBand; ++index) {
        painter.drawImage(corner + QPointF(0, index * kBandRows / ratio_),
                          BandOf(item, index, whole));
    }
}

const QImage& SpriteCache::BandOf(const DrawItem& item, int index, const QSize& whole) {
    for (Band& band : bands_) {
        if (band.index == index && band.key == item.key) {
            band.lastShown = paints_;
            return band.image;
        }
    }
    QImage image = RenderRows(item, whole.width(), index * kBandRows,
                              std::min(whole.height(), (index + 1) * kBandRows));
    image.setDevicePixelRatio(ratio_);
    if (bands_.size() >= kKeptBands) {
        bands_.erase(
            std::min_element(bands_.begin(), bands_.end(), [](const Band& a, const Band& b) {
                return a.lastShown < b.lastShown;
            }));
    }
    bands_.push_back({item.key, index, std::move(image), paints_});
    return bands_.back().image;
}

QImage SpriteCache::RenderRows(const DrawItem& item, int width, int top, int bottom) const {
    return DrawRows(item, scale_ * ratio_, width, top, bottom);
}

QImage SpriteCache::DrawRows(const DrawItem& item, double pixels, int width, int top, int bottom) {
    // The format an opaque pixmap takes, so that these are the sprite's pixels.
    QImage rows(width, bottom - top, QImage::Format_RGB32);
    rows.fill(Background(item));
    QPainter painter(&rows);
    painter.translate(0, -top);
    PaintArt(painter, item, pixels);
    return rows;
}

void SpriteCache::PrefetchRows(const DrawItem& item, double scale, double devicePixelRatio) {
    Use(scale, devicePixelRatio);
    const double pixels = scale_ * ratio_;
    const QSize whole = PixelSize(item, pixels);
    DrawAhead(item.key, [item, pixels, whole] {
        return DrawRows(item, pixels, whole.width(), 0, whole.height());
    });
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
