// The frames of a bounce shown on by a helper thread: when the frames seen repeat,
// and that the helper never shows a frame early, keeps their order and stops at once.

#include "host/CycleShow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace hexhive::test {
namespace {

std::vector<char> Recorded(const std::string& frames, std::size_t period) {
    FrameRecord<char> record(period);
    for (const char frame : frames) {
        record.Add(frame);
    }
    return record.Cycle();
}

TEST(FrameRecord, TheFramesToComeAreKnownOnceAPeriodRepeatsWhole) {
    struct Case {
        std::string frames;
        std::string cycle; // the next frame first; empty when not known yet
    };
    const std::vector<Case> cases = {
        {"abcabc", "abc"},
        {"xxabcabc", "abc"}, // what came before two whole periods does not matter
        {"abcab", ""},       // one frame short
        {"abcabd", ""},      // one frame differs
        {"aaaaab", ""},
        {"bcabca", "bca"}, // the last period, in the order it came
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::vector<char> cycle = Recorded(c.frames, 3);
        EXPECT_EQ(std::string(cycle.begin(), cycle.end()), c.cycle) << c.frames;
    }
}

TEST(FrameRecord, ClearingForgetsWhatCameBefore) {
    FrameRecord<int> record(2);
    for (const int frame : {1, 2, 1}) {
        record.Add(frame);
    }
    record.Clear();
    record.Add(2);
    EXPECT_TRUE(record.Cycle().empty());
    record.Add(1);
    record.Add(2);
    EXPECT_TRUE(record.Cycle().empty()) << "2 1 2 is not two periods";
    record.Add(1);
    EXPECT_EQ(record.Cycle(), (std::vector<int>{2, 1}));
}

TEST(CycleShow, TheFrameDueIsCountedFromTheFirst) {
    using std::chrono::milliseconds;
    const CycleShow::Clock::time_point first{milliseconds(1000)};
    const struct {
        int atMs;
        std::int64_t due;
    } cases[] = {{999, -1}, {1000, 0}, {1039, 0}, {1040, 1}, {1000 + 40 * 19, 19}};
    for (const auto& c : cases) {
        EXPECT_EQ(CycleShow::DueFrame(first, milliseconds(40),
                                      CycleShow::Clock::time_point{milliseconds(c.atMs)}),
                  c.due)
            << c.atMs;
    }
}

TEST(CycleShow, FramesComeInOrderNeverBeforeTheirTimeAndStopAtOnce) {
    using namespace std::chrono;
    // A cycle longer than the run, so each frame's place is its number.
    constexpr std::size_t kLength = 1000;
    const auto interval = milliseconds(3);
    const auto first = CycleShow::Clock::now() + milliseconds(5);
    std::mutex mutex;
    std::vector<std::pair<std::size_t, CycleShow::Clock::time_point>> shown;
    std::atomic<int> count = 0;
    CycleShow show;
    show.Start(kLength, first, interval, [&](std::size_t frame) {
        const std::lock_guard lock(mutex);
        shown.emplace_back(frame, CycleShow::Clock::now());
        ++count;
    });
    EXPECT_TRUE(show.Running());
    const auto giveUp = CycleShow::Clock::now() + seconds(20);
    while (count < 10 && CycleShow::Clock::now() < giveUp) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    show.Stop();
    EXPECT_FALSE(show.Running());
    const std::lock_guard lock(mutex);
    ASSERT_GE(shown.size(), 10U);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto [frame, at] = shown[i];
        EXPECT_GE(at, first + frame * interval) << "frame " << frame << " came early";
        if (i > 0) {
            EXPECT_GT(frame, shown[i - 1].first);
        }
    }
    const std::size_t afterStop = shown.size();
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(count.load(), static_cast<int>(afterStop)) << "a frame came after Stop";
}

TEST(CycleShow, StopsWithoutWaitingForAFrameFarAhead) {
    using namespace std::chrono;
    bool shown = false;
    CycleShow show;
    show.Start(3, CycleShow::Clock::now() + hours(1), milliseconds(40),
               [&](std::size_t) { shown = true; });
    const auto before = CycleShow::Clock::now();
    show.Stop();
    EXPECT_LT(CycleShow::Clock::now() - before, seconds(10));
    EXPECT_FALSE(shown);
}

TEST(CycleShow, AWholeCycleWrapsRound) {
    using namespace std::chrono;
    std::mutex mutex;
    std::vector<std::size_t> shown;
    CycleShow show;
    // Due long ago: each wake-up shows the frame due now, whatever it is, so the
    // places shown are all within the cycle.
    show.Start(4, CycleShow::Clock::now() - seconds(1), milliseconds(1), [&](std::size_t frame) {
        const std::lock_guard lock(mutex);
        shown.push_back(frame);
    });
    std::this_thread::sleep_for(milliseconds(30));
    show.Stop();
    const std::lock_guard lock(mutex);
    ASSERT_FALSE(shown.empty());
    for (const std::size_t frame : shown) {
        EXPECT_LT(frame, 4U);
    }
}

} // namespace
} // namespace hexhive::test
