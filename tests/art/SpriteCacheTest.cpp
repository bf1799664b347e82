#include "screens/art/SpriteCache.h"
#include "screens/art/windows/HelpArt.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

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

TEST(SpriteCache, LetsGoOfAnOldScoreAtOnceButKeepsOtherSmallSprites) {
    SpriteCache cache;
    cache.Use(1, 1);
    const DrawItem ball = Square("ball", 40);
    const DrawItem bounced = Square("ball squashed", 40);
    DrawItem score = Square("score 8", 120);
    score.transient = true;
    DrawItem next = Square("score 12", 120);
    next.transient = true;
    (void)cache.Sprite(ball);
    (void)cache.Sprite(bounced);
    (void)cache.Sprite(score);
    cache.DropLargeUnused({ball, bounced, score});
    ASSERT_EQ(cache.size(), 3u) << "all shown";

    (void)cache.Sprite(next);
    cache.DropLargeUnused({ball, next}); // the bounce ended; the score went up
    EXPECT_EQ(cache.size(), 3u) << "the old score let go, the bounce's sprite kept";
    EXPECT_EQ(cache.smallBytes(), 2 * 41 * 41 * 4 + 121 * 121 * 4);
    (void)cache.Sprite(bounced);
    EXPECT_EQ(cache.size(), 3u) << "the bounce's sprite was still cached";
    EXPECT_FALSE(cache.Sprite(score).isNull()) << "drawn again when wanted";
}

TEST(SpriteCache, LetsGoOfAPanelThatFramesNoLongerDrawFrom) {
    SpriteCache cache;
    cache.Use(1, 1);
    const DrawItem panel = Square("panel", 600);
    const DrawItem drawnPanel = Square("other panel", 600);
    DrawItem stage = Square("stage", 600);
    stage.background = Qt::white;
    (void)cache.Sprite(panel);
    (void)cache.Sprite(stage);
    // Frames copied from pictures kept elsewhere draw from neither; one panel
    // is drawn from every frame.
    for (std::uint64_t frame = 0; frame < SpriteCache::kIdleFrames; ++frame) {
        cache.FrameShown();
        (void)cache.Sprite(drawnPanel);
    }
    EXPECT_EQ(cache.size(), 3u) << "let go too soon";
    cache.FrameShown();
    EXPECT_EQ(cache.size(), 2u);
    const qint64 kept = cache.bytes();
    (void)cache.Sprite(stage);
    (void)cache.Sprite(drawnPanel);
    EXPECT_EQ(cache.bytes(), kept) << "the opaque stage and the panel in use stay";
    EXPECT_FALSE(cache.Sprite(panel).isNull()) << "drawn again when wanted";
}

TEST(SpriteCache, StaysWithinItsBudgetDroppingWhatWasShownLongestAgo) {
    SpriteCache cache;
    cache.Use(1, 1);
    const DrawItem ball = Square("ball", 40);
    // The stage, kept whole and larger than the budget, counts apart.
    const DrawItem stage = Square("stage", 1300);
    // A score display that shows a new number every frame, as over a long game.
    for (int score = 0; score < 400; ++score) {
        const DrawItem display = Square("score " + std::to_string(score), 200); // 160 kB
        (void)cache.Sprite(stage);
        (void)cache.Sprite(ball);
        (void)cache.Sprite(display);
        cache.DropLargeUnused({stage, ball, display});
        ASSERT_LE(cache.smallBytes(), SpriteCache::kBudgetBytes + 160 * 1024) << "score " << score;
    }
    EXPECT_GE(cache.smallBytes(), SpriteCache::kBudgetBytes / 2) << "the cache still caches";
    const std::size_t held = cache.size();
    (void)cache.Sprite(ball);
    (void)cache.Sprite(Square("score 399", 200));
    (void)cache.Sprite(stage);
    EXPECT_EQ(cache.size(), held) << "the stage, the ball and the newest score were kept";
}

// An opaque backdrop with a slanted gradient and slanted edges, whose pixels
// depend on where rows begin and on antialiasing.
DrawItem Backdrop() {
    DrawItem item;
    item.id = item.key = "backdrop";
    item.background = QColor(0xD8, 0xD8, 0xD4);
    item.bounds = QRectF(0, 0, 420, 380);
    item.paint = [](QPainter& painter) {
        QLinearGradient shade(QPointF(0, 0), QPointF(420, 95));
        shade.setColorAt(0, QColor(0xF4, 0xF2, 0xE0));
        shade.setColorAt(1, QColor(0x9A, 0x97, 0x90));
        painter.setBrush(shade);
        painter.setPen(QPen(QColor(0x99, 0x11, 0x11), 2.3));
        painter.drawPolygon(QPolygonF(
            {{10.2, 190}, {105.5, 7.7}, {314, 7.7}, {410, 190}, {314, 372.1}, {105.5, 372.1}}));
    };
    return item;
}

// Draws into a fresh image, clipped as a repaint of `clip` would be.
template <typename Draw> QImage Clipped(const QRect& clip, double ratio, Draw draw) {
    QImage image(QSize(700, 640) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setClipRect(clip);
    draw(painter);
    return image;
}

TEST(SpriteCache, DrawsTheStageOncePerSizeHoweverPaintsAreClipped) {
    DrawItem backdrop = Backdrop();
    int drawn = 0;
    backdrop.paint = [&drawn, paint = backdrop.paint](QPainter& painter) {
        ++drawn;
        paint(painter);
    };
    SpriteCache cache;
    const auto paint = [&](const QRect& clip, double scale) {
        cache.Use(scale, 1);
        (void)Clipped(clip, 1,
                      [&](QPainter& p) { p.drawPixmap(QPointF(3, 2), cache.Sprite(backdrop)); });
        cache.DropLargeUnused({backdrop});
    };
    paint(QRect(0, 0, 700, 640), 1.37);
    // A carrier walking down the stage a ball at a time, then a window opening.
    for (int y = 0; y < 520; y += 13) {
        paint(QRect(200, y, 77, 80), 1.37);
    }
    paint(QRect(100, 40, 500, 500), 1.37);
    EXPECT_EQ(drawn, 1) << "a frame of play drew the stage from its art again";
    paint(QRect(200, 100, 77, 80), 1.0); // the other size
    paint(QRect(0, 0, 700, 640), 1.0);
    EXPECT_EQ(drawn, 2);
}

// The item, counting each drawing of its art, on whichever thread.
DrawItem Counting(DrawItem item, const std::shared_ptr<std::atomic<int>>& drawn) {
    item.paint = [drawn, paint = item.paint](QPainter& painter) {
        ++*drawn;
        paint(painter);
    };
    return item;
}

TEST(SpriteCache, SpritesDrawnAheadOnAHelperThreadAreTheSpritesDrawnHere) {
    // The help window: text, a picture, and a gradient laid with opacity, whose
    // pixels depend on how the drawing is shared out among threads. Meanwhile
    // this thread draws with the same fonts and pictures.
    for (const double ratio : {1.0, 2.0}) {
        DrawItem help = HelpPanel();
        auto drawn = std::make_shared<std::atomic<int>>(0);
        help = Counting(help, drawn);
        SpriteCache here;
        here.Use(1.37, ratio);
        const QImage expected = here.Sprite(help).toImage();
        *drawn = 0;
        SpriteCache ahead;
        ahead.PrefetchSprite(help, 1.37, ratio);
        SpriteCache beside;
        beside.Use(1.37, ratio);
        (void)beside.Sprite(HelpPanel());
        const QPixmap actual = ahead.Sprite(help);
        EXPECT_EQ(actual.toImage(), expected) << "ratio " << ratio;
        EXPECT_EQ(actual.devicePixelRatio(), ratio);
        EXPECT_EQ(*drawn, 1) << "the sprite drawn ahead was used";
        EXPECT_FALSE(ahead.AnyDrawnAhead());
    }
    SpriteCache resized;
    resized.PrefetchSprite(Backdrop(), 1.37, 1);
    resized.Use(1.0, 1); // the window took another size before its first paint
    EXPECT_FALSE(resized.AnyDrawnAhead()) << "a sprite for another size was set aside";
}

} // namespace
} // namespace hexhive::test
