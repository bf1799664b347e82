#include "screens/FrameScheduler.h"

#include "screens/Scene.h"

namespace hexhive {

FrameScheduler::FrameScheduler(Scene& scene, std::int64_t startMs)
    : scene_(scene), nextFrameMs_(startMs + kFrameMs) {}

void FrameScheduler::RunFrame(std::int64_t frameMs) {
    frameMs_ = frameMs;
    inFrame_ = true;
    scene_.FrameStep();
    inFrame_ = false;
}

int FrameScheduler::RunDueFrames(std::int64_t nowMs) {
    if (!asleep_ && nowMs - nextFrameMs_ > kMaxBacklogFrames * kFrameMs) {
        nextFrameMs_ = nowMs;
    }
    int frames = 0;
    for (; nextFrameMs_ <= nowMs; ++frames) {
        RunFrame(nextFrameMs_);
        nextFrameMs_ += kFrameMs;
    }
    asleep_ = scene_.AtRest();
    return frames;
}

void FrameScheduler::Wake(std::int64_t nowMs) {
    if (asleep_) {
        // Every skipped frame is cheap (at rest, or a bounce), and running them
        // keeps the board's once-a-second check and the bounce on the same beat.
        while (nextFrameMs_ <= nowMs) {
            RunFrame(nextFrameMs_);
            nextFrameMs_ += kFrameMs;
        }
        asleep_ = false;
    }
}

} // namespace hexhive
