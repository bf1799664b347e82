#pragma once
// How a frame's changed region goes onto the window past Qt: as a few boxes,
// each sent as one picture. New balls on scattered cells or a clearing change
// several small places; one box around them all would be large and mostly
// unchanged, while a box for every piece of the region would cost a request
// each for slivers. Boxes close together are joined where the pixels that
// joining adds cost less than another request.

#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

namespace hexhive {

struct BoxLimits {
    // The largest box sent this way; a larger change goes through Qt's repaint.
    long long maxPixels = 0;
    // What one more request is worth in pixels sent.
    long long requestPixels = 0;
    // Beyond this many boxes, Qt's repaint is cheaper.
    std::size_t maxBoxes = 0;
};

// The boxes covering `changed`, or nothing when it should go through Qt.
[[nodiscard]] std::optional<std::vector<QRect>> ChangedBoxes(const QRegion& changed,
                                                             const BoxLimits& limits);

} // namespace hexhive
