#pragma once
// Sprites rendered once per stage scale and device pixel ratio; a change of
// either starts afresh. The stage itself is one of them: drawn once per size
// and kept, so that no frame of play draws it from its art again.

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
    // Start drawing an item's sprite on a helper thread, for the first paint of
    // the window to find ready. The item's art must read nothing but constants.
    // A paint that does not use what is drawn ahead lets it go.
    void PrefetchSprite(const DrawItem& item, double scale, double devicePixelRatio);
    [[nodiscard]] bool AnyDrawnAhead() const { return !drawnAhead_.empty(); }
    [[nodiscard]] bool DrawnAhead(const std::string& key) const;
    // Lets go of large sprites that the stage no longer shows (a closed
    // window's panel) and of transient ones (an old score), and of the least
    // recently shown small ones beyond a budget; they are rendered again should
    // they come back.
    void DropLargeUnused(const DrawList& shown);
    // A frame reached the screen, whether drawn from sprites or copied from
    // pictures kept elsewhere. A large sprite with transparent parts (a
    // window's panel) that no frame drew from lately is let go: the help
    // window's face, once its pictures are kept on the display server, needs
    // its 3 MB panel no more. The stage stays, as play draws from it all the time.
    void FrameShown();
    [[nodiscard]] std::size_t size() const { return sprites_.size(); }
    [[nodiscard]] qint64 bytes() const { return bytes_; }
    [[nodiscard]] qint64 smallBytes() const { return smallBytes_; }

    // What the small sprites may hold together; large ones are kept while shown.
    static constexpr qint64 kBudgetBytes = 6 * 1024 * 1024;
    // How many frames in a row may leave a large transparent sprite unused.
    static constexpr std::uint64_t kIdleFrames = 25;

  private:
    struct Entry {
        QPixmap pixmap;
        qint64 bytes = 0;
        std::uint64_t lastShown = 0;
        std::uint64_t lastDrawnFrame = 0;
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
    void Erase(std::unordered_map<std::string, Entry>::iterator entry);

    double scale_ = 0;
    double ratio_ = 0;
    std::uint64_t paints_ = 0;
    std::uint64_t frames_ = 0;
    qint64 bytes_ = 0;
    qint64 smallBytes_ = 0;
    // Sprites of 256 kB and more.
    struct Large {
        std::string key;
        bool transparent = false;
    };
    std::vector<Large> large_;
    // The keys of transient sprites, a few at most.
    std::vector<std::string> transient_;
    std::unordered_map<std::string, Entry> sprites_;
    std::vector<DrawingAhead> drawnAhead_;
};

} // namespace hexhive::art
