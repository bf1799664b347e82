/*
 * Turns a changed region into a short list of boxes by joining pairs until no join pays, then
 * returns nothing if the list is empty or breaks a limit.
 */
#include "host/ChangedBoxes.h"

#include <utility>

namespace hexhive {
namespace {

long long Area(const QRect& box) {
    return static_cast<long long>(box.width()) * box.height();
}

// Joins the first pair of boxes worth joining; false when none is.
bool JoinOnePair(std::vector<QRect>& boxes, long long requestPixels) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const QRect joined = boxes[i].united(boxes[j]);
            // Two 10 by 10 boxes side by side with a gap of 5 join into 25 by 10: 250 pixels
            // against 200, so they are joined once requestPixels is at least 50.
            if (Area(joined) <= Area(boxes[i]) + Area(boxes[j]) + requestPixels) {
                boxes[i] = joined;
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::optional<std::vector<QRect>> ChangedBoxes(const QRegion& changed, const BoxLimits& limits) {
    std::vector<QRect> boxes(changed.begin(), changed.end());
    // Each join removes a box, so this ends; a joined box may be worth joining again.
    while (JoinOnePair(boxes, limits.requestPixels)) {
    }
    if (boxes.empty() || boxes.size() > limits.maxBoxes) {
        return std::nullopt;
    }
    for (const QRect& box : boxes) {
        if (Area(box) > limits.maxPixels) {
            return std::nullopt;
        }
    }
    return boxes;
}

} // namespace hexhive
