#include "host/SceneClock.h"

#include "host/SoundLoader.h"
#include "screens/text/EightBitText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QUrl>

#include <optional>
#include <utility>

namespace hexhive {

SceneClock::SceneClock(Command command, FramesRan framesRan)
    : random_(std::random_device{}()), scene_(MakeServices(std::move(command))),
      scheduler_(scene_, 0), framesRan_(std::move(framesRan)) {
    elapsed_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(static_cast<int>(kFrameMs));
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
    services.randomBelow = [this](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random_);
    };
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
    scheduler_.Begin(elapsed_.elapsed());
    timer_.start();
}

StageChange SceneClock::Drive(const std::function<void(Scene&)>& input) {
    if (scheduler_.Asleep()) {
        // The frames a sleep skipped run first, each at its own time.
        scheduler_.Wake(elapsed_.elapsed());
        timer_.start();
    }
    input(scene_);
    return {};
}

void SceneClock::RunDueFrames() {
    // While one ball bounces and nothing else moves, the frames change that ball
    // alone, and the rest of the stage need not be looked at again.
    const std::optional<int> loneBall = scene_.LoneBounce();
    scheduler_.RunDueFrames(elapsed_.elapsed());
    if (scheduler_.Asleep()) {
        // Nothing moves until the player acts: no wake-ups at all meanwhile.
        timer_.stop();
    }
    framesRan_(loneBall ? StageChange{StageChange::Kind::LoneBall, *loneBall} : StageChange{});
}

} // namespace hexhive
