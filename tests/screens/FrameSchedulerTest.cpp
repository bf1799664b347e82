// A frame clock that sleeps while the scene is at rest, or while a lone bounce
// is shown on without it, must play exactly like one that never sleeps: two
// scenes with the same seed get the same input at the same times, one stepped
// every 40 ms, the other through the scheduler.

#include "screens/FrameScheduler.h"
#include "screens/Scene.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace hexhive::test {
namespace {

struct Player {
    std::int64_t realMs = 0;
    std::mt19937 random{4242};
    Scene scene;
    std::function<std::int64_t()> clock;

    explicit Player(std::function<std::int64_t(std::int64_t)> nowFromReal)
        : scene(Services(nowFromReal)) {}

    SceneServices Services(std::function<std::int64_t(std::int64_t)> nowFromReal) {
        SceneServices services;
        services.command = [](std::string_view, std::string_view) {};
        services.nowMs = [this, nowFromReal] { return nowFromReal(realMs); };
        services.randomBelow = [this](int bound) {
            return std::uniform_int_distribution<int>(0, bound - 1)(random);
        };
        services.today = [] { return CalendarDate{2026, 12, 15}; };
        return services;
    }

    void Click(Point stage) {
        scene.MouseMove(stage);
        scene.MousePress(stage);
        scene.MouseRelease(stage);
    }
};

std::string Snapshot(const Scene& scene) {
    std::ostringstream out;
    const HexBoard& board = scene.Board();
    for (const Cell& cell : board.cells()) {
        out << (cell.isBall ? 'b' : '.');
        if (cell.Ball) {
            out << cell.Ball->color << ':' << cell.Ball->frame << (cell.Ball->playing ? 'p' : 's');
        }
        out << ' ';
    }
    const BoardVars& vars = board.vars();
    out << "| score " << scene.Root().stScore << " last " << vars.TimeLast << " moving "
        << vars.Moving << " checked " << vars.Checked << " window "
        << scene.Windows().Current().index() << " carrier " << board.carrier().Tazel.has_value();
    return out.str();
}

TEST(FrameScheduler, SleepingChangesNothingThePlayerCouldNotice) {
    Player steady([](std::int64_t real) { return real; });
    FrameScheduler* schedulerOfSleeper = nullptr;
    Player sleeper([&](std::int64_t real) { return schedulerOfSleeper->Now(real); });
    FrameScheduler scheduler(sleeper.scene, 0);
    schedulerOfSleeper = &scheduler;
    steady.scene.Start();
    sleeper.scene.Start();

    std::int64_t now = 0;
    int skipped = 0;
    int bounceSleeps = 0;
    const auto advanceTo = [&](std::int64_t until) {
        for (; now + FrameScheduler::kFrameMs <= until; now += FrameScheduler::kFrameMs) {
            steady.realMs = now + FrameScheduler::kFrameMs;
            steady.scene.FrameStep();
            sleeper.realMs = steady.realMs;
            if (scheduler.Asleep()) {
                ++skipped;
            } else {
                scheduler.RunDueFrames(sleeper.realMs);
                // A lone bounce is shown on without the scene, as by the player's helper.
                if (sleeper.scene.LoneBounce()) {
                    scheduler.Sleep();
                    ++bounceSleeps;
                }
            }
        }
        steady.realMs = sleeper.realMs = until;
    };
    const auto click = [&](Point stage) {
        scheduler.Wake(sleeper.realMs);
        steady.Click(stage);
        sleeper.Click(stage);
        ASSERT_EQ(Snapshot(steady.scene), Snapshot(sleeper.scene)) << "at " << now << " ms";
    };

    std::mt19937 choices(9);
    advanceTo(500);
    click(BoardToStage({-92.1, 217.9})); // the help window's Play
    for (int move = 0; move < 40; ++move) {
        const HexBoard& board = steady.scene.Board();
        std::vector<int> balls, free;
        for (int k = 0; k < NumCells; ++k) {
            (board.cell(k).isBall ? balls : free).push_back(k);
        }
        if (balls.empty() || free.empty()) {
            break;
        }
        click(BoardToStage(CellPosition(balls[choices() % balls.size()])));
        advanceTo(now + 100 + choices() % 300);
        click(BoardToStage(CellPosition(free[choices() % free.size()])));
        // Long pauses let several board checks pass while the sleeper sleeps.
        advanceTo(now + 1500 + choices() % 3000);
    }
    advanceTo(now + 10000);
    scheduler.Wake(sleeper.realMs);
    EXPECT_EQ(Snapshot(steady.scene), Snapshot(sleeper.scene));
    EXPECT_GT(skipped, 1000) << "the scene never rested";
    EXPECT_GT(bounceSleeps, 10) << "no ball bounced alone";
}

TEST(FrameScheduler, AnAwakeClockFarBehindDropsTheBacklog) {
    int frames = 0;
    SceneServices services;
    services.nowMs = [&] { return ++frames, std::int64_t{0}; };
    Scene scene(services);
    scene.Start();
    FrameScheduler scheduler(scene, 0);
    frames = 0;
    // A machine that wakes from suspend ten minutes later runs one frame, not 15,000.
    scheduler.RunDueFrames(10 * 60 * 1000);
    EXPECT_EQ(scheduler.NextFrameMs(), 10 * 60 * 1000 + FrameScheduler::kFrameMs);
    EXPECT_LT(frames, 5);
}

TEST(FrameScheduler, ATimerRepeatingEveryFrameKeepsItsBeatOnlyWhileItMeetsTheFrames) {
    Scene scene(SceneServices{});
    scene.Start();
    FrameScheduler scheduler(scene, 0);
    ASSERT_EQ(scheduler.RunDueFrames(43), 1); // the frame of 40 ms
    const struct {
        int ran;
        std::int64_t tickMs;
        bool onBeat;
    } cases[] = {
        {1, 43, true},  // a tick just after its frame
        {1, 59, true},  // late, but the next beat still finds its frame due
        {1, 60, false}, // half a frame late: set anew
        {0, 43, false}, // a tick that found no frame due came early
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scheduler.OnBeat(c.ran, c.tickMs), c.onBeat) << c.ran << " at " << c.tickMs;
    }
}

} // namespace
} // namespace hexhive::test
