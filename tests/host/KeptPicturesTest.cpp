// Which pictures of the window are kept on the display server: a look is kept
// once it recurs, found by its whole look, and the least recently shown goes
// first when the budget is full.

#include "host/KeptPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hexhive::test {
namespace {

art::BoxLook Look(int x, const std::string& key = "ball 4 1000 1000") {
    // 10 x 10 pixels: 400 bytes.
    return {QSize(1126, 975), QRect(x, 0, 10, 10), {{key, QPointF(x, 0), 1}}};
}

TEST(KeptPicturesTest, ALookIsWorthKeepingOnlyOnceItRecurs) {
    KeptPictures kept(4000);
    EXPECT_FALSE(kept.Recurs(Look(1)));
    EXPECT_FALSE(kept.Recurs(Look(2)));
    EXPECT_TRUE(kept.Recurs(Look(1)));
    EXPECT_FALSE(kept.Recurs(Look(1, "marked ball 4 1000 1000")));
}

TEST(KeptPicturesTest, AKeptPictureIsFoundByItsWholeLook) {
    KeptPictures kept(4000);
    EXPECT_TRUE(kept.Keep(Look(1), 101).empty());
    EXPECT_EQ(kept.Find(Look(1)), 101U);
    EXPECT_FALSE(kept.Find(Look(2)));
    EXPECT_FALSE(kept.Find(Look(1, "ball 5 1000 1000")));
    art::BoxLook fainter = Look(1);
    fainter.layers.front().opacity = 0.5;
    EXPECT_FALSE(kept.Find(fainter));
    art::BoxLook smaller = Look(1);
    smaller.target = QSize(866, 750);
    EXPECT_FALSE(kept.Find(smaller));
}

TEST(KeptPicturesTest, TheLeastRecentlyShownMakesRoomWithinTheBudget) {
    KeptPictures kept(1200); // three pictures
    EXPECT_TRUE(kept.Keep(Look(1), 1).empty());
    EXPECT_TRUE(kept.Keep(Look(2), 2).empty());
    EXPECT_TRUE(kept.Keep(Look(3), 3).empty());
    ASSERT_TRUE(kept.Find(Look(1))); // 2 is now the least recently shown
    EXPECT_EQ(kept.Keep(Look(4), 4), std::vector<KeptPictures::Picture>{2});
    EXPECT_FALSE(kept.Find(Look(2)));
    EXPECT_EQ(kept.size(), 3U);
    EXPECT_EQ(kept.bytes(), 1200);
}

TEST(KeptPicturesTest, APictureLargerThanTheBudgetIsNotKept) {
    KeptPictures kept(300);
    EXPECT_EQ(kept.Keep(Look(1), 7), std::vector<KeptPictures::Picture>{7});
    EXPECT_EQ(kept.size(), 0U);
    EXPECT_FALSE(kept.Find(Look(1)));
}

TEST(KeptPicturesTest, ClearingGivesBackEveryPicture) {
    KeptPictures kept(4000);
    (void)kept.Keep(Look(1), 1);
    (void)kept.Keep(Look(2), 2);
    std::vector<KeptPictures::Picture> all = kept.Clear();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<KeptPictures::Picture>{1, 2}));
    EXPECT_EQ(kept.bytes(), 0);
    EXPECT_FALSE(kept.Find(Look(1)));
}

} // namespace
} // namespace hexhive::test
