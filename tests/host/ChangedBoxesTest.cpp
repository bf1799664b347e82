/*
 * Checks how a changed region becomes a few boxes to send, or no answer when a full repaint is the
 * better choice. A table of changes is joined into regions by Union, and the boxes that come back
 * are judged by number, by cover and, through Pixels, by the unchanged pixels they add. The second
 * test feeds in changes that are too large, too scattered or empty.
 */
#include "host/ChangedBoxes.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

constexpr BoxLimits kLimits{256 * 256, 4096, 8};

QRegion Union(const std::vector<QRect>& rects) {
    QRegion region;
    for (const QRect& rect : rects) {
        region += rect;
    }
    return region;
}

template <typename Rects> long long Pixels(const Rects& rects) {
    long long pixels = 0;
    for (const QRect& box : rects) {
        pixels += static_cast<long long>(box.width()) * box.height();
    }
    return pixels;
}

TEST(ChangedBoxes, CoverTheChangeWithFewBoxesAndFewPixels) {
    const QRect ball(100, 100, 70, 70);
    struct Case {
        const char* what;
        std::vector<QRect> changed;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"one ball", {ball}, 1},
        // Its pieces in bands are joined again.
        {"a ball moved half a cell", {ball, ball.translated(35, 30)}, 1},
        {"new balls on three corners of the board",
         {ball, ball.translated(700, 40), ball.translated(350, 600)},
         3},
        {"a clearing of five in a row",
         {ball, ball.translated(70, 0), ball.translated(140, 0), ball.translated(210, 0),
          ball.translated(280, 0)},
         1},
        {"the score beside a ball far off", {QRect(520, 900, 160, 30), ball}, 2},
    };
    for (const Case& c : cases) {
        const QRegion changed = Union(c.changed);
        const auto boxes = ChangedBoxes(changed, kLimits);
        ASSERT_TRUE(boxes) << c.what;
        EXPECT_EQ(boxes->size(), c.boxes) << c.what;
        EXPECT_TRUE((changed - Union(*boxes)).isEmpty()) << c.what << ": a change left out";
        // One changed rectangle earns no allowance, so its box must fit exactly; the moved ball
        // changes 8400 pixels and one box round it holds 105 x 100 = 10500.
        EXPECT_LE(Pixels(*boxes), Pixels(changed) + kLimits.requestPixels * (c.changed.size() - 1))
            << c.what << ": more unchanged pixels sent than requests saved";
    }
}

TEST(ChangedBoxes, LeaveLargeOrManyChangesToTheRepaint) {
    EXPECT_FALSE(ChangedBoxes(QRegion(0, 0, 300, 300), kLimits)) << "a window opening";
    QRegion scattered;
    // Nine squares of 1600 pixels make just 14400, well under 256 * 256, but they are one more
    // than eight boxes.
    for (int i = 0; i < 9; ++i) {
        scattered += QRect(i * 120, (i % 3) * 300, 40, 40);
    }
    EXPECT_FALSE(ChangedBoxes(scattered, kLimits)) << "more boxes than requests are worth";
    EXPECT_FALSE(ChangedBoxes(QRegion(), kLimits));
}

} // namespace
} // namespace hexhive::test
