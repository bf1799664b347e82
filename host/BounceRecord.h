#pragma once
// The pictures of a lone bounce as they went out, one kept copy a frame. Once a
// whole cycle of them has gone out and the next frame showed the cycle's first
// again, the frames to come are known: the scene may sleep through them while
// the same copies are made again from this record.

#include "screens/art/BoxLook.h"

#include <QRect>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hexhive {

class BounceRecord {
  public:
    // A frame of the ball at `cell` went out as one copy of the kept picture of
    // this look, at its box; or changed nothing, where a bounce's last frame
    // shows the ball as its first does.
    void Note(int cell, std::optional<art::BoxLook> look);
    // Something else went out: the record starts again.
    void Forget();

    [[nodiscard]] bool CycleComplete() const;
    // The copy for the `n`-th frame after the last one noted, from 1; only
    // once the cycle is complete.
    [[nodiscard]] const std::optional<art::BoxLook>& Ahead(std::int64_t n) const;
    // The copies of the cycle ahead, in order from Ahead(1); likewise only once
    // the cycle is complete.
    [[nodiscard]] std::span<const std::optional<art::BoxLook>> Cycle() const;
    // Where the cycle's copies lie, all together.
    [[nodiscard]] QRect Area() const;

  private:
    int cell_ = -1;
    // The last cycle and the frame before it, oldest first.
    std::vector<std::optional<art::BoxLook>> copies_;
};

} // namespace hexhive
