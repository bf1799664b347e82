/*
 * Reads colours out of a rendered stage and measures shapes in it. Stage and cell positions become
 * pixels through ImagePoint at the image's own size, so the probes work at any render size.
 * BallExtent finds a ball by comparing its cell with an empty one, and MeanDifference compares two
 * whole regions.
 */
#include "PixelProbe.h"

#include "StageRig.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace hexhive::test {

using namespace hexhive::art;

namespace {

constexpr int kDifferent = 40;
constexpr double kScanUnits = 33; // inside the face's rim lines

QPoint CellCentre(const QImage& image, int k) {
    return ImagePoint(image.size(), BoardToStage(CellPosition(k)));
}

bool DiffersAt(const QImage& image, QPoint ball, QPoint empty, int dy) {
    return ColourDistance(image.pixelColor(ball + QPoint(0, dy)),
                          image.pixelColor(empty + QPoint(0, dy))) > kDifferent;
}

} // namespace

QColor StageColour(const QImage& image, Point stage) {
    return image.pixelColor(ImagePoint(image.size(), stage));
}

// The largest of the three channel differences, not their sum; alpha is ignored.
int ColourDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

Extent BallExtent(const QImage& image, int k, int emptyCell) {
    const QPoint ball = CellCentre(image, k);
    const QPoint empty = CellCentre(image, emptyCell);
    const double pixelsPerUnit =
        StagePainter::StageToTarget(QRect(QPoint(0, 0), image.size())).m11() * kBoardScale;
    const int reach = static_cast<int>(kScanUnits * pixelsPerUnit);
    // Starts inside out so that the first differing row sets both ends. If no row differs it stays
    // so, and a reach of 10 gives a Height of -20.
    Extent extent{reach, -reach};
    for (int dy = -reach; dy <= reach; ++dy) {
        if (DiffersAt(image, ball, empty, dy)) {
            extent.top = std::min(extent.top, dy);
            extent.bottom = std::max(extent.bottom, dy);
        }
    }
    return extent;
}

double MeanDifference(const QImage& a, QRect inA, const QImage& b, QRect inB, bool mirrorB) {
    double total = 0;
    for (int y = 0; y < inA.height(); ++y) {
        for (int x = 0; x < inA.width(); ++x) {
            // QRect's right() is the last column inside, so x = 0 reads that column when mirrored.
            const int bx = mirrorB ? inB.right() - x : inB.left() + x;
            const QColor ca = a.pixelColor(inA.left() + x, inA.top() + y);
            const QColor cb = b.pixelColor(bx, inB.top() + y);
            total += std::abs(ca.red() - cb.red()) + std::abs(ca.green() - cb.green()) +
                     std::abs(ca.blue() - cb.blue());
        }
    }
    // Three channels a pixel, so the result is on the 0..255 scale whatever the region's size.
    return total / (3.0 * inA.width() * inA.height());
}

} // namespace hexhive::test
