#pragma once
// Sprites rendered once per stage scale and device pixel ratio; a change of
// either starts afresh.

#include "screens/art/DrawItem.h"

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <future>
#include <string>
#include <unordered_map>

namespace hexhive::art {

class SpriteCache {
  public:
    SpriteCache() = default;
    // Waits for sprites still being rendered elsewhere.
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Makes the cache hold sprites for this scale (device-independent pixels per
    // stage unit) and ratio; drops everything when either differs from before.
    void Use(double scale, double devicePixelRatio);
    // The item's sprite, rendered now if it is not cached yet.
    [[nodiscard]] const QPixmap& Sprite(const DrawItem& item);
    // Starts rendering the item's sprite on a helper thread, so that the first
    // frame draws it while it draws the rest; Sprite then takes it as it is.
    // Only for an item whose drawing reads nothing that another thread changes.
    void Prefetch(const DrawItem& item, double scale, double devicePixelRatio);
    // Whether the item's sprite is still being drawn on a helper thread.
    [[nodiscard]] bool Pending(const DrawItem& item) const { return pending_.contains(item.key); }
    // Lets go of large sprites that the stage no longer shows (a closed
    // window's panel), and of the least recently shown small ones beyond a
    // budget (old scores, say); they are rendered again should they come back.
    void DropLargeUnused(const DrawList& shown);
    [[nodiscard]] std::size_t size() const { return sprites_.size(); }
    [[nodiscard]] qint64 bytes() const { return bytes_; }

    // What the small sprites may hold together.
    static constexpr qint64 kBudgetBytes = 6 * 1024 * 1024;

  private:
    struct Entry {
        QPixmap pixmap;
        qint64 bytes = 0;
        std::uint64_t lastShown = 0;
    };

    [[nodiscard]] QPixmap Render(const DrawItem& item) const;
    // The same pixels as Render, in an image, which a helper thread may draw.
    [[nodiscard]] static QImage RenderImage(const DrawItem& item, double pixels,
                                            QImage::Format format);
    void Erase(std::unordered_map<std::string, Entry>::iterator entry);

    double scale_ = 0;
    double ratio_ = 0;
    std::uint64_t paints_ = 0;
    qint64 bytes_ = 0;
    std::unordered_map<std::string, Entry> sprites_;
    std::unordered_map<std::string, std::future<QImage>> pending_;
};

} // namespace hexhive::art
