/*
 * Compares two pictures pixel by pixel, counting those beyond the tolerance and drawing a map of
 * where they lie.
 */
#include "PictureDiff.h"

#include <algorithm>
#include <cstdlib>

namespace hexhive::test {

PictureDiff Compare(const QImage& reference, const QImage& picture, int channelTolerance) {
    PictureDiff diff;
    // Without equal sizes no pixels are compared: the counts stay 0 and the map is null, so
    // sameSize has to be checked first.
    if (reference.size() != picture.size()) {
        diff.sameSize = false;
        return diff;
    }
    // The rows below are read as QRgb, which needs 32-bit pixels; alpha plays no part.
    const QImage a = reference.convertToFormat(QImage::Format_RGB32);
    const QImage b = picture.convertToFormat(QImage::Format_RGB32);
    diff.map = QImage(a.size(), QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(diff.map.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int off = std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])),
                                      std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                      std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
            // Updated before the tolerance test, so it also reports differences that were let
            // through.
            diff.largest = std::max(diff.largest, off);
            if (off > channelTolerance) {
                ++diff.differing;
                out[x] = qRgb(255, 0, 0);
            } else {
                // Squeezes the grey into 64..127, so that red pixels stand out.
                const int grey = 64 + qGray(rowA[x]) / 4;
                out[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return diff;
}

} // namespace hexhive::test
