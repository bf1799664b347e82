#include "host/SceneClock.h"

#include "game/GameRecord.h"
#include "host/SoundLoader.h"
#include "scores/GameFiles.h"
#include "screens/art/windows/HelpArt.h"
#include "screens/text/EightBitText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>

namespace hexhive {
namespace {

// HEXHIVE_SEED deals the same balls game after game: benchmarks compare builds
// on the same moves with it, and tests know the deal.
std::optional<std::uint64_t> FixedSeed() {
    bool given = false;
    const auto seed =
        static_cast<std::uint32_t>(qEnvironmentVariableIntValue("HEXHIVE_SEED", &given));
    return given ? std::optional<std::uint64_t>(seed) : std::nullopt;
}

// Each new game's seed from the system's random source, unless one is fixed.
std::uint64_t NewSeed() {
    static const std::optional<std::uint64_t> fixed = FixedSeed();
    if (fixed) {
        return *fixed;
    }
    std::random_device source;
    return (std::uint64_t{source()} << 32U | source()) % kRecordSeedLimit;
}

// The game under way and each saved result's record live beside the score
// table, in the folder the game runs in: one folder, one table, one game.
GameKeeping Keeping() {
    GameKeeping keeping;
    keeping.newSeed = NewSeed;
    // A fixed seed promises the same balls at every start: no game is taken up then.
    if (!FixedSeed()) {
        keeping.keepGame = [](std::string_view text) { (void)WriteSavedGame(GameFiles{}, text); };
        keeping.savedGame = [] { return ReadSavedGame(GameFiles{}); };
        keeping.savedGameRefused = [](std::string_view why) {
            SetSavedGameAside(GameFiles{}, why);
        };
    }
    keeping.keepResultRecord = [](std::string_view argument, std::string_view record) {
        (void)KeepResultRecord(GameFiles{}, argument, record);
    };
    keeping.resultRecord = [](int level, std::string_view date, std::string_view name,
                              std::string_view score) {
        return FindResultRecord(GameFiles{}, level, date, name, score);
    };
    return keeping;
}

} // namespace

SceneClock::SceneClock(Command command, FramesRan framesRan, Repeater repeater)
    : scene_(MakeServices(std::move(command))), scheduler_(scene_, 0),
      framesRan_(std::move(framesRan)), repeater_(std::move(repeater)) {
    scene_.SetGameKeeping(Keeping());
    elapsed_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { RunDueFrames(); });
}

SceneClock::~SceneClock() = default;

SceneServices SceneClock::MakeServices(Command command) {
    SceneServices services;
    services.command = std::move(command);
    services.openAddress = [](std::string_view address) {
        QDesktopServices::openUrl(QUrl(FromEightBit(address)));
    };
    services.nowMs = [this] { return scheduler_.Now(elapsed_.elapsed()); };
    services.today = [] {
        const QDate date = QDate::currentDate();
        return CalendarDate{date.year(), date.month(), date.day()};
    };
    services.playClearSound = [this] { PlayClearSound(); };
    return services;
}

void SceneClock::PlayClearSound() {
    if (!clearSoundTried_) {
        clearSoundTried_ = true;
        clearSound_ = LoadClearSound(QCoreApplication::applicationDirPath());
    }
    if (clearSound_) {
        clearSound_->Play();
    }
}

void SceneClock::Begin() {
    const std::int64_t now = elapsed_.elapsed();
    scheduler_.Begin(now);
    StartFrames(now);
}

void SceneClock::StartFrames(std::int64_t nowMs) {
    dozing_ = false;
    ArmFor(scheduler_.NextFrameMs(), nowMs);
}

void SceneClock::ArmFor(std::int64_t frameMs, std::int64_t nowMs) {
    timer_.setSingleShot(true);
    timer_.start(static_cast<int>(std::max<std::int64_t>(0, frameMs - nowMs)));
}

void SceneClock::KeepTheBeat(int ran, std::int64_t tickMs) {
    // Frames that follow one another go on a timer that repeats: armed anew
    // for each frame, it cost the event loop more than a bounce's drawing.
    // It starts on a tick that met its frame, so each beat finds the next due.
    if (!scheduler_.OnBeat(ran, tickMs)) {
        ArmFor(scheduler_.NextFrameMs(), elapsed_.elapsed());
    } else {
        Beat();
    }
}

void SceneClock::Beat() {
    if (!timer_.isActive()) {
        timer_.setSingleShot(false);
        timer_.start(static_cast<int>(kFrameMs));
    }
}

StageChange SceneClock::Drive(const std::function<void(Scene&)>& input) {
    EndRepeat();
    if (scheduler_.Asleep()) {
        // The frames a sleep skipped run first, each at its own time.
        const std::int64_t now = elapsed_.elapsed();
        scheduler_.Wake(now);
        StartFrames(now);
    }
    input(scene_);
    return {};
}

void SceneClock::RunDueFrames() {
    const std::int64_t now = elapsed_.elapsed();
    if (repeating_) {
        RepeatDueFrames(now);
        return;
    }
    if (dozing_) {
        scheduler_.Wake(now);
        dozing_ = false;
    }
    StageChange change = ChangeAlone();
    const int ran = scheduler_.RunDueFrames(now);
    if (change.kind == StageChange::Kind::LoneCarrier && !scene_.CarrierAlone()) {
        change = {}; // the ball landed within these frames
    }
    if (scheduler_.Asleep()) {
        // Nothing moves until the player acts: no wake-ups at all meanwhile.
        timer_.stop();
    } else if (!DozeWhileTheFaceHolds()) {
        KeepTheBeat(ran, now);
    }
    framesRan_(change);
    if (change.kind == StageChange::Kind::LoneBall) {
        StartRepeatIfAlone();
    }
}

StageChange SceneClock::ChangeAlone() const {
    // While one ball bounces, the help window's face moves or the carrier walks,
    // and nothing else does, the frames change that alone, and the rest of the
    // stage need not be looked at again.
    if (const std::optional<int> ball = scene_.LoneBounce()) {
        return {StageChange::Kind::LoneBall, *ball};
    }
    if (scene_.FaceAlone()) {
        return {StageChange::Kind::LoneFace};
    }
    if (scene_.CarrierAlone()) {
        return {StageChange::Kind::LoneCarrier};
    }
    return {};
}

void SceneClock::StartRepeatIfAlone() {
    // Only while the frames to come change that ball alone (which also means
    // the board's check would not act), as after the frames just run.
    if (scene_.LoneBounce() && repeater_.canRepeat && repeater_.canRepeat()) {
        // The timer beats on, showing kept pictures instead of running frames:
        // a bounce that repeats costs no more than copying them.
        scheduler_.Sleep();
        repeating_ = true;
        repeated_ = 0;
    }
}

void SceneClock::RepeatDueFrames(std::int64_t nowMs) {
    const std::int64_t next = scheduler_.NextFrameMs();
    const std::int64_t due = nowMs < next ? 0 : (nowMs - next) / kFrameMs + 1;
    if (due > repeated_) {
        if (!repeater_.repeat(due)) {
            // The scene shows the frame itself, as soon as it has caught up.
            EndRepeat();
            ArmFor(scheduler_.NextFrameMs(), elapsed_.elapsed());
            return;
        }
        repeated_ = due;
    }
    Beat();
}

void SceneClock::EndRepeat() {
    if (!repeating_) {
        return;
    }
    repeating_ = false;
    // Up to the last frame shown and no further, so that the scene and the
    // screen agree; a frame due since runs on the next beat.
    scheduler_.Wake(scheduler_.NextFrameMs() + (repeated_ - 1) * kFrameMs);
    repeater_.ended();
}

bool SceneClock::DozeWhileTheFaceHolds() {
    const std::optional<int> face = scene_.FaceAlone();
    const int held = face ? art::HeldFaceFrames(*face) : 0;
    if (held == 0) {
        return false;
    }
    // Woken for the frame on which the face moves again; the frames held run
    // then, each at its own time, as after any sleep.
    const std::int64_t wakeMs = scheduler_.NextFrameMs() + held * kFrameMs;
    scheduler_.Sleep();
    dozing_ = true;
    ArmFor(wakeMs, elapsed_.elapsed());
    return true;
}

} // namespace hexhive
