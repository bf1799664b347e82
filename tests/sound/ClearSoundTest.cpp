// The clearing sound heard through a real sound server: a private PulseAudio with a
// null sink whose monitor is recorded while the board clears a line.

#include "PulseServer.h"

#include "game/HexBoard.h"
#include "screens/sound/ClearSound.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

PulseServer* server = nullptr;
bool serverRunning = false;

// A board whose clearing sound goes to the real ClearSound.
class SoundServices final : public BoardServices {
  public:
    explicit SoundServices(ClearSound& sound) : sound_(sound) {}
    std::int64_t NowMs() override { return 0; }
    int RandomBelow(int) override { return 0; }
    bool IsWindowOpen() const override { return false; }
    bool IsScoreSaveWindowOpen() const override { return false; }
    void PlayClearSound() override { sound_.Play(); }
    void EndOfGame(std::int64_t) override {}

  private:
    ClearSound& sound_;
};

class ClearSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!serverRunning) {
            GTEST_SKIP() << "pulseaudio is not installed";
        }
    }

    // Lays a line of five through the centre and clears it, recording meanwhile.
    int PeakOfClearing(int opSound) {
        ClearSound sound;
        SoundServices services(sound);
        RootState root;
        root.opSound = opSound;
        HexBoard board(root, services);
        board.Setup();
        board.ClearForPosition();
        for (const int k : {13, 4, 0, 1, 7}) {
            board.PlaceStandingBall(k, 3);
        }
        MonitorRecording recording(*server);
        Pump(300); // the sound has loaded and silence is on record before the clearing
        EXPECT_FALSE(board.ClearLines(0).empty());
        Pump(1200);
        const int peak = recording.StopAndPeak();
        EXPECT_GT(recording.SampleCount(), 22050) << "the recording is shorter than a second";
        return peak;
    }
};

TEST_F(ClearSoundTest, ClearingIsHeardWithSoundOn) {
    EXPECT_GT(PeakOfClearing(0), 4000);
}

TEST_F(ClearSoundTest, ClearingIsSilentWithSoundOff) {
    EXPECT_LT(PeakOfClearing(1), 50);
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    // The server comes first: Qt Multimedia connects to it on the first sound.
    hexhive::test::PulseServer pulse;
    hexhive::test::server = &pulse;
    hexhive::test::serverRunning = pulse.Start();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    pulse.Stop();
    return result;
}
