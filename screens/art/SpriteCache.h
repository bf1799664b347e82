#pragma once
// Sprites rendered once per stage scale and device pixel ratio; a change of
// either starts afresh.

#include "screens/art/DrawItem.h"

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace hexhive::art {

class SpriteCache {
  public:
    // Makes the cache hold sprites for this scale (device-independent pixels per
    // stage unit) and ratio; drops everything when either differs from before.
    void Use(double scale, double devicePixelRatio);
    // The item's sprite, rendered now if it is not cached yet.
    [[nodiscard]] const QPixmap& Sprite(const DrawItem& item);
    // Draws the item where its sprite would stand (corner, in the painter's
    // coordinates) with the pixels the sprite would have, from bands of whole
    // rows drawn as needed, without ever keeping the whole sprite. Bands are
    // kept a few at a time, so that a moving carrier or a fading ball
    // does not draw the stage afresh every frame. Most of the item at once (a
    // window opening over it) is drawn whole and kept while every paint shows
    // part of it, as the frames of a window fading in or out do. The item must
    // be opaque.
    void DrawInPlace(QPainter& painter, const DrawItem& item, const QPointF& corner);
    // Start drawing an item on a helper thread, for the first paint of the
    // window to find ready: the rows of an item drawn in place, all at once, or
    // a sprite. The item's art must read nothing but constants. A paint that
    // does not use what is drawn ahead lets it go.
    void PrefetchRows(const DrawItem& item, double scale, double devicePixelRatio);
    void PrefetchSprite(const DrawItem& item, double scale, double devicePixelRatio);
    [[nodiscard]] bool AnyDrawnAhead() const { return !drawnAhead_.empty(); }
    [[nodiscard]] bool DrawnAhead(const std::string& key) const;
    // Lets go of large sprites that the stage no longer shows (a closed
    // window's panel), and of the least recently shown small ones beyond a
    // budget (old scores, say); they are rendered again should they come back.
    void DropLargeUnused(const DrawList& shown);
    [[nodiscard]] std::size_t size() const { return sprites_.size(); }
    [[nodiscard]] qint64 bytes() const { return bytes_; }
    [[nodiscard]] std::size_t bands() const { return bands_.size(); }
    // The rows of an item last drawn at once, while they are kept.
    [[nodiscard]] int keptRows() const { return rows_.image.height(); }

    // What the small sprites may hold together.
    static constexpr qint64 kBudgetBytes = 6 * 1024 * 1024;
    // How many bands of items drawn in place are kept, and their height in
    // device pixels: at the large size, six bands are 1.6 MB where the whole
    // stage would be 4.4 MB.
    static constexpr std::size_t kKeptBands = 6;
    static constexpr int kBandRows = 64;

  private:
    struct Entry {
        QPixmap pixmap;
        qint64 bytes = 0;
        std::uint64_t lastShown = 0;
    };

    struct Band {
        std::string key;
        int index = 0;
        QImage image;
        std::uint64_t lastShown = 0;
    };

    // Rows [top, bottom) of an item, drawn at once.
    struct Rows {
        std::string key;
        int top = 0;
        QImage image;
        std::uint64_t lastShown = 0;
    };

    // Letting go of one waits for its drawing to end.
    struct DrawingAhead {
        std::string key;
        std::future<QImage> image;
    };

    [[nodiscard]] QPixmap Render(const DrawItem& item) const;
    // The sprite's pixels, `pixels` to a stage unit; any thread may call it.
    [[nodiscard]] static QImage DrawSprite(const DrawItem& item, double pixels);
    void DrawAhead(const std::string& key, std::function<QImage()> draw);
    // What a helper thread drew for the item, waiting for it if need be.
    [[nodiscard]] std::optional<QImage> TakeDrawnAhead(const std::string& key);
    // Rows [top, bottom) of the item's sprite, `width` pixels wide.
    [[nodiscard]] QImage RenderRows(const DrawItem& item, int width, int top, int bottom) const;
    // The same, `pixels` to a stage unit; any thread may call it.
    [[nodiscard]] static QImage DrawRows(const DrawItem& item, double pixels, int width, int top,
                                         int bottom);
    [[nodiscard]] const QImage& BandOf(const DrawItem& item, int index, const QSize& whole);
    void Erase(std::unordered_map<std::string, Entry>::iterator entry);

    double scale_ = 0;
    double ratio_ = 0;
    std::uint64_t paints_ = 0;
    qint64 bytes_ = 0;
    std::unordered_map<std::string, Entry> sprites_;
    std::vector<Band> bands_;
    Rows rows_;
    std::vector<DrawingAhead> drawnAhead_;
};

} // namespace hexhive::art
