/*
 * Keeps the latest looks of one bouncing ball, a whole cycle and one more, and foretells the
 * coming frames from them once the oldest and newest agree. A note for another cell starts the
 * record again.
 */
#include "host/BounceRecord.h"

#include "game/BallClip.h"

#include <utility>

namespace hexhive {
namespace {

constexpr auto kCycle = static_cast<std::size_t>(kJumpCycleFrames);

} // namespace

void BounceRecord::Note(int cell, std::optional<art::BoxLook> look) {
    if (cell != cell_) {
        Forget();
        cell_ = cell;
    }
    if (copies_.size() == kCycle + 1) {
        copies_.erase(copies_.begin());
    }
    copies_.push_back(std::move(look));
}

void BounceRecord::Forget() {
    cell_ = -1;
    copies_.clear();
}

bool BounceRecord::CycleComplete() const {
    return copies_.size() == kCycle + 1 && copies_.front() == copies_.back();
}

const std::optional<art::BoxLook>& BounceRecord::Ahead(std::int64_t n) const {
    // The count starts at 1 and wraps: 1 and kCycle + 1 both give the first copy of the cycle.
    return Cycle()[static_cast<std::size_t>((n - 1) % kCycle)];
}

std::span<const std::optional<art::BoxLook>> BounceRecord::Cycle() const {
    // The oldest copy equals the newest, so the cycle ahead is the one after it.
    return std::span(copies_).subspan(1);
}

QRect BounceRecord::Area() const {
    QRect area;
    for (const std::optional<art::BoxLook>& copy : copies_) {
        if (copy) {
            area |= copy->box;
        }
    }
    return area;
}

} // namespace hexhive
