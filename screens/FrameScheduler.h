#pragma once
// Runs a scene's frames at 25 a second on the caller's clock, and lets the
// clock sleep while the scene is at rest. Frames skipped in a sleep are run
// on waking, each at its own time, so the game behaves exactly as under a
// clock that never slept.

#include "game/HexBoard.h"

#include <cstdint>

namespace hexhive {

class Scene;

class FrameScheduler {
  public:
    static constexpr std::int64_t kFrameMs = hexhive::kFrameMs;
    // An awake clock that falls further behind than this drops the backlog,
    // so the game slows down rather than jumping ahead.
    static constexpr std::int64_t kMaxBacklogFrames = 5;

    FrameScheduler(Scene& scene, std::int64_t startMs);

    // The scene's first frame is on show from now: the next follows a frame's
    // time later, however long that first frame took to draw.
    void Begin(std::int64_t nowMs) { nextFrameMs_ = nowMs + kFrameMs; }
    // Runs every frame whose time has come; returns how many ran.
    int RunDueFrames(std::int64_t nowMs);
    // Before the scene gets any input: runs the frames a sleep skipped.
    void Wake(std::int64_t nowMs);

    // The frames to come are put on screen without the scene (a bounce whose
    // pictures repeat): run none until Wake.
    void Sleep() { asleep_ = true; }

    // After a timer's tick at `tickMs` ran `ran` frames: whether a timer that
    // repeats every frame's time from now meets the frames to come. A tick that
    // found no frame due, or came half a frame late, has parted from them.
    [[nodiscard]] bool OnBeat(int ran, std::int64_t tickMs) const {
        return ran > 0 && tickMs - (nextFrameMs_ - kFrameMs) < kFrameMs / 2;
    }

    // Nothing need run until input arrives; no timer is needed.
    [[nodiscard]] bool Asleep() const { return asleep_; }
    [[nodiscard]] std::int64_t NextFrameMs() const { return nextFrameMs_; }
    // The scene's clock: a frame's own time while it runs, else the real time.
    [[nodiscard]] std::int64_t Now(std::int64_t realMs) const {
        return inFrame_ ? frameMs_ : realMs;
    }

  private:
    void RunFrame(std::int64_t frameMs);

    Scene& scene_;
    std::int64_t nextFrameMs_;
    std::int64_t frameMs_ = 0;
    bool inFrame_ = false;
    bool asleep_ = false;
};

} // namespace hexhive
