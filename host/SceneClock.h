#pragma once
// The scene and what keeps it going: its services (commands, time, chance, the
// date, the clearing sound), the 25 frames-a-second clock and its timer. Every
// input reaches the scene through Drive, which wakes a sleeping clock first, so
// the scene sees input only between whole frames and never misses one. While a
// lone bounce repeats, the timer shows its kept pictures and the scene sleeps.

#include "host/StageChange.h"
#include "screens/FrameScheduler.h"
#include "screens/Scene.h"
#include "screens/sound/SoundModule.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace hexhive {

class SceneClock {
  public:
    using Command = std::function<void(std::string_view name, std::string_view argument)>;
    using FramesRan = std::function<void(StageChange)>;
    // Shows a lone bounce on from pictures it showed before, while the scene
    // sleeps (the stage presenter's CanRepeat, Repeat and RepeatEnded).
    struct Repeater {
        std::function<bool()> canRepeat;
        std::function<bool(std::int64_t n)> repeat;
        std::function<void()> ended;
    };

    // `command` carries the scene's commands out; `framesRan` hears of each run of
    // frames that the timer brings.
    SceneClock(Command command, FramesRan framesRan, Repeater repeater = {});
    ~SceneClock();
    SceneClock(const SceneClock&) = delete;
    SceneClock& operator=(const SceneClock&) = delete;

    // Runs the root script and the board's start; the frames wait for Begin.
    void Start() { scene_.Start(); }
    // The first frame is on screen: the next one follows a frame's time later.
    void Begin();
    // Wakes the clock, runs the input on the scene, and says what may have changed.
    [[nodiscard]] StageChange Drive(const std::function<void(Scene&)>& input);
    // The scene catches up with the frames repeated without it, before it is
    // painted or given input.
    void EndRepeat();
    // The sound may wait for its loader and handle events: let it go while the
    // player still stands.
    void LetSoundGo() { clearSound_.reset(); }

    [[nodiscard]] const Scene& scene() const { return scene_; }
    [[nodiscard]] Scene& scene() { return scene_; }

  private:
    SceneServices MakeServices(Command command);
    void PlayClearSound();
    void RunDueFrames();
    // What the frames about to run can change: one thing alone, or anything.
    [[nodiscard]] StageChange ChangeAlone() const;
    // While the help face holds still, the frames until it next moves change
    // nothing on screen: the clock sleeps through them and runs them on waking.
    [[nodiscard]] bool DozeWhileTheFaceHolds();
    void StartFrames(std::int64_t nowMs);
    // A single shot at a frame's time, for a first frame or a wake.
    void ArmFor(std::int64_t frameMs, std::int64_t nowMs);
    void KeepTheBeat(int ran, std::int64_t tickMs);
    // The timer repeats every frame's time from now, unless it does already.
    void Beat();
    void StartRepeatIfAlone();
    void RepeatDueFrames(std::int64_t nowMs);

    QElapsedTimer elapsed_;
    // Loaded at the first clearing: the audio stack costs memory and start-up time.
    std::unique_ptr<ModuleClearSound> clearSound_;
    bool clearSoundTried_ = false;
    Scene scene_;
    FrameScheduler scheduler_;
    QTimer timer_;
    bool dozing_ = false;
    FramesRan framesRan_;
    Repeater repeater_;
    bool repeating_ = false;
    std::int64_t repeated_ = 0; // frames shown since the scene slept
};

} // namespace hexhive
