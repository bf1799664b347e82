#include "screens/art/SpriteCache.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

DrawItem Square(const std::string& key, double side) {
    DrawItem item;
    item.id = key;
    item.key = key;
    item.bounds = QRectF(0, 0, side, side);
    item.paint = [side](QPainter& painter) { painter.fillRect(QRectF(0, 0, side, side), Qt::red); };
    return item;
}

TEST(SpriteCache, DropsOnlyLargeSpritesTheStageNoLongerShows) {
    SpriteCache cache;
    cache.Use(1, 1);
    const DrawItem panel = Square("panel", 600); // about 1.4 MB
    const DrawItem stage = Square("stage", 600);
    const DrawItem ball = Square("ball", 40);
    (void)cache.Sprite(panel);
    (void)cache.Sprite(stage);
    (void)cache.Sprite(ball);
    ASSERT_EQ(cache.size(), 3u);

    cache.DropLargeUnused({stage}); // the window closed; the ball went out of view
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(cache.Sprite(stage).isNull());
    EXPECT_EQ(cache.size(), 2u) << "the stage sprite was kept";
}

TEST(SpriteCache, StaysWithinItsBudgetDroppingWhatWasShownLongestAgo) {
    SpriteCache cache;
    cache.Use(1, 1);
    const DrawItem ball = Square("ball", 40);
    // A score display that shows a new number every frame, as over a long game.
    for (int score = 0; score < 400; ++score) {
        const DrawItem display = Square("score " + std::to_string(score), 200); // 160 kB
        (void)cache.Sprite(ball);
        (void)cache.Sprite(display);
        cache.DropLargeUnused({ball, display});
        ASSERT_LE(cache.bytes(), SpriteCache::kBudgetBytes + 160 * 1024) << "score " << score;
    }
    EXPECT_GE(cache.bytes(), SpriteCache::kBudgetBytes / 2) << "the cache still caches";
    const std::size_t held = cache.size();
    (void)cache.Sprite(ball);
    (void)cache.Sprite(Square("score 399", 200));
    EXPECT_EQ(cache.size(), held) << "the ball and the newest score were kept";
}

// Drawn with antialiased edges and text, where a different format or rounding
// would show.
DrawItem Disc(const std::string& key, QColor background) {
    DrawItem item = Square(key, 90);
    item.background = background;
    item.paint = [](QPainter& painter) {
        painter.setBrush(QColor(0x33, 0x66, 0xFF, 200));
        painter.drawEllipse(QRectF(3.3, 4.1, 70.2, 61.7));
        painter.drawText(QPointF(10.5, 50.25), QStringLiteral("Score"));
    };
    return item;
}

TEST(SpriteCache, APrefetchedSpriteHasTheSamePixelsAsOneDrawnInPlace) {
    for (const QColor& background : {QColor(0xCC, 0xCC, 0xCC), QColor()}) {
        for (const double ratio : {1.0, 2.0}) {
            SpriteCache drawn;
            drawn.Use(1.37, ratio);
            const QPixmap expected = drawn.Sprite(Disc("disc", background));

            SpriteCache prefetched;
            prefetched.Prefetch(Disc("disc", background), 1.37, ratio);
            prefetched.Use(1.37, ratio);
            const QPixmap actual = prefetched.Sprite(Disc("disc", background));

            SCOPED_TRACE(background.isValid() ? "opaque" : "transparent");
            EXPECT_EQ(actual.devicePixelRatio(), expected.devicePixelRatio());
            EXPECT_EQ(actual.toImage(), expected.toImage()) << "ratio " << ratio;
            EXPECT_EQ(prefetched.size(), 1u);
        }
    }
}

TEST(SpriteCache, APrefetchForAnotherScaleIsSetAside) {
    SpriteCache cache;
    cache.Prefetch(Square("stage", 300), 2, 1);
    cache.Use(1, 1); // the window came out another size
    EXPECT_EQ(cache.Sprite(Square("stage", 300)).width(), 301);
    EXPECT_EQ(cache.size(), 1u);
}

} // namespace
} // namespace hexhive::test
