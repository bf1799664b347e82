// The nine ball kinds as dichromats see them: the smallest CIEDE2000 difference
// between two kinds without and with the colour marks, and that with the marks on
// every pair of kinds differs by its symbol.

#include "ColourVision.h"

#include "screens/art/BallArt.h"
#include "screens/art/BallMarks.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace hexhive::test {

using namespace hexhive::art;
namespace {

constexpr int kKinds = 9;
constexpr int kSide = 72; // pixels across the rendered ball

QImage RenderBall(int kind, bool marked) {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kSide / 2.0, kSide / 2.0);
    painter.scale(kSide / (kBallDiameter + 2), kSide / (kBallDiameter + 2));
    PaintBall(painter, kind);
    if (marked) {
        PaintBallMark(painter, kind);
    }
    return image;
}

// Each kind seen one way: the colour of every pixel wholly inside the disc.
struct SeenBall {
    std::vector<Lab> pixels;
    Lab mean;
};

SeenBall See(const QImage& image, Vision vision) {
    SeenBall seen;
    LinearRgb sum{};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 255) {
                continue;
            }
            const LinearRgb rgb = Simulate(vision, ToLinear(colour));
            seen.pixels.push_back(ToLab(rgb));
            for (std::size_t c = 0; c < 3; ++c) {
                sum[c] += rgb[c];
            }
        }
    }
    for (double& channel : sum) {
        channel /= static_cast<double>(seen.pixels.size());
    }
    seen.mean = ToLab(sum);
    return seen;
}

// The difference a player sees between two balls side by side: the mean over the
// disc (or over the given points of it) of the difference at each point.
double PixelDifference(const SeenBall& one, const SeenBall& two,
                       const std::vector<bool>* only = nullptr) {
    double total = 0;
    int counted = 0;
    for (std::size_t i = 0; i < one.pixels.size(); ++i) {
        if (only == nullptr || (*only)[i]) {
            total += Ciede2000(one.pixels[i], two.pixels[i]);
            ++counted;
        }
    }
    return counted == 0 ? 0 : total / counted;
}

// The points of the disc that a kind's mark covers, rim included.
std::vector<bool> MarkArea(const SeenBall& plain, const SeenBall& marked) {
    std::vector<bool> area;
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        area.push_back(Ciede2000(plain.pixels[i], marked.pixels[i]) > 1);
    }
    return area;
}

struct Smallest {
    double value = 1e9;
    int first = 0;
    int second = 0;
    void Offer(double candidate, int i, int j) {
        if (candidate < value) {
            value = candidate;
            first = i;
            second = j;
        }
    }
    [[nodiscard]] std::string Text() const {
        char text[48];
        std::snprintf(text, sizeof text, "%6.1f (%d-%d)", value, first, second);
        return text;
    }
};

TEST(ColourVision, Ciede2000MatchesPublishedPairs) {
    struct Pair {
        Lab one;
        Lab two;
        double expected;
    };
    // From Sharma, Wu and Dalal's test data.
    for (const Pair& pair :
         {Pair{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
          Pair{{50, 0, 0}, {50, -1, 2}, 2.3669},
          Pair{{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
          Pair{{50, 2.5, 0}, {73, 25, -18}, 27.1492},
          Pair{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}}) {
        EXPECT_NEAR(Ciede2000(pair.one, pair.two), pair.expected, 1e-4);
        EXPECT_NEAR(Ciede2000(pair.two, pair.one), pair.expected, 1e-4);
    }
    // Pure red under protanopia loses most of its lightness and all of its redness.
    const Lab red = ToLab(Simulate(Vision::Protanopia, ToLinear(QColor(255, 0, 0))));
    EXPECT_LT(red.L, 50);
    EXPECT_GT(red.b, 0); // a dark olive, not a red
}

TEST(ColourMarks, EveryPairOfKindsDiffersForEveryKindOfSight) {
    std::vector<QImage> plain;
    std::vector<QImage> marked;
    for (int kind = 1; kind <= kKinds; ++kind) {
        plain.push_back(RenderBall(kind, false));
        marked.push_back(RenderBall(kind, true));
    }

    std::printf("Smallest CIEDE2000 between two ball kinds (kinds in brackets)\n");
    std::printf("%-13s %-15s %-15s %-15s %-15s\n", "sight", "mean colour", "disc, plain",
                "disc, marked", "marks' area");
    for (const Vision vision : kVisions) {
        std::vector<SeenBall> seenPlain;
        std::vector<SeenBall> seenMarked;
        for (int i = 0; i < kKinds; ++i) {
            seenPlain.push_back(See(plain[static_cast<std::size_t>(i)], vision));
            seenMarked.push_back(See(marked[static_cast<std::size_t>(i)], vision));
        }
        Smallest meanColour;
        Smallest discPlain;
        Smallest discMarked;
        Smallest markArea;
        std::vector<std::vector<bool>> areas;
        for (int i = 0; i < kKinds; ++i) {
            areas.push_back(MarkArea(seenPlain[static_cast<std::size_t>(i)],
                                     seenMarked[static_cast<std::size_t>(i)]));
        }
        for (int i = 0; i < kKinds; ++i) {
            for (int j = i + 1; j < kKinds; ++j) {
                const auto& pi = seenPlain[static_cast<std::size_t>(i)];
                const auto& pj = seenPlain[static_cast<std::size_t>(j)];
                meanColour.Offer(Ciede2000(pi.mean, pj.mean), i + 1, j + 1);
                discPlain.Offer(PixelDifference(pi, pj), i + 1, j + 1);
                discMarked.Offer(PixelDifference(seenMarked[static_cast<std::size_t>(i)],
                                                 seenMarked[static_cast<std::size_t>(j)]),
                                 i + 1, j + 1);
                std::vector<bool> either = areas[static_cast<std::size_t>(i)];
                for (std::size_t p = 0; p < either.size(); ++p) {
                    either[p] = either[p] || areas[static_cast<std::size_t>(j)][p];
                }
                markArea.Offer(PixelDifference(seenMarked[static_cast<std::size_t>(i)],
                                               seenMarked[static_cast<std::size_t>(j)], &either),
                               i + 1, j + 1);
            }
        }
        std::printf("%-13s %-15s %-15s %-15s %-15s\n", VisionName(vision),
                    meanColour.Text().c_str(), discPlain.Text().c_str(), discMarked.Text().c_str(),
                    markArea.Text().c_str());
        // The symbols keep even the closest pair apart: where they lie, two kinds differ
        // as black differs from colour.
        EXPECT_GT(discMarked.value, discPlain.value) << VisionName(vision);
        EXPECT_GE(markArea.value, 20.0) << VisionName(vision);
    }
    std::fflush(stdout);
}

TEST(ColourMarks, EachKindHasASymbolOfItsOwnShape) {
    // Where a mark lies: the pixels its drawing changed on the plain ball.
    std::vector<std::vector<bool>> shapes;
    for (int kind = 1; kind <= kKinds; ++kind) {
        const QImage without = RenderBall(kind, false);
        const QImage with = RenderBall(kind, true);
        std::vector<bool> shape;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const QColor a = without.pixelColor(x, y);
                const QColor b = with.pixelColor(x, y);
                // The black core of the mark, not its white rim.
                shape.push_back(b.lightness() < 40 && std::abs(a.lightness() - b.lightness()) > 20);
            }
        }
        shapes.push_back(std::move(shape));
    }
    for (int i = 0; i < kKinds; ++i) {
        for (int j = i + 1; j < kKinds; ++j) {
            int both = 0;
            int either = 0;
            for (std::size_t p = 0; p < shapes[0].size(); ++p) {
                both += shapes[static_cast<std::size_t>(i)][p] &&
                        shapes[static_cast<std::size_t>(j)][p];
                either += shapes[static_cast<std::size_t>(i)][p] ||
                          shapes[static_cast<std::size_t>(j)][p];
            }
            ASSERT_GT(either, 0);
            // At most two thirds of the two symbols overlap: they are different shapes.
            EXPECT_LT(static_cast<double>(both) / either, 0.67)
                << "kinds " << i + 1 << " and " << j + 1;
        }
    }
}

} // namespace
} // namespace hexhive::test
