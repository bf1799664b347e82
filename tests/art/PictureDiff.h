#pragma once
// Where two pictures of the same size differ, beyond a tolerance for rounding.

#include <QImage>

namespace hexhive::test {

struct PictureDiff {
    bool sameSize = true;
    int differing = 0; // pixels with a channel off by more than the tolerance
    int largest = 0;   // the largest channel difference seen
    // The reference faded to grey, with the differing pixels in red.
    QImage map;
};

[[nodiscard]] PictureDiff Compare(const QImage& reference, const QImage& picture,
                                  int channelTolerance);

} // namespace hexhive::test
