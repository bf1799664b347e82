// The clearing sound heard through a real sound server: a private PulseAudio with a
// null sink whose monitor is recorded while the board clears a line, or while the
// sound is started directly.

#include "PulseServer.h"

#include "game/HexBoard.h"
#include "screens/sound/ClearSound.h"
#include "screens/sound/WavClip.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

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

// The energy of one copy of the clip as the game ships it.
double ClipEnergy() {
    QFile file(QStringLiteral(":/sound/clear.wav"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<WavClip> clip = ReadWavClip(file.readAll());
    EXPECT_TRUE(clip.has_value());
    if (!clip) {
        return 0;
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(clip->pcm.size() / 2));
    std::memcpy(samples.data(), clip->pcm.constData(), samples.size() * 2);
    return Energy(samples);
}

class ClearSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!serverRunning) {
            GTEST_SKIP() << "pulseaudio is not installed";
        }
    }

    // Records while `sound` is started by `start`, from a little silence before
    // to well after the last copy has ended.
    template <typename Start> std::vector<std::int16_t> Record(Start start) {
        MonitorRecording recording(*server);
        recording.PumpFor(0.3); // the clip has reached the server, silence is on record
        start();
        recording.PumpFor(1.2);
        std::vector<std::int16_t> samples = recording.Stop();
        EXPECT_GT(samples.size(), 22050u) << "the recording is shorter than a second";
        return samples;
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
        return Peak(Record([&] { EXPECT_FALSE(board.ClearLines(0).empty()); }));
    }
};

TEST_F(ClearSoundTest, ClearingIsHeardWithSoundOn) {
    EXPECT_GT(PeakOfClearing(0), 4000);
}

TEST_F(ClearSoundTest, ClearingIsSilentWithSoundOff) {
    EXPECT_LT(PeakOfClearing(1), 50);
}

// One start plays the whole clip at its own level: the recording holds the clip's
// energy, give or take what resampling on the way loses or adds.
TEST_F(ClearSoundTest, OneStartSoundsTheWholeClip) {
    ClearSound sound;
    const double heard = Energy(Record([&] { sound.Play(); }));
    const double clip = ClipEnergy();
    EXPECT_GT(heard, 0.9 * clip);
    EXPECT_LT(heard, 1.1 * clip);
}

// A start while a copy sounds adds a copy rather than cutting the first short or
// being dropped: both are heard, mixed. Most of the clip's energy is in its first
// tenth of a second, so a cut or a dropped copy would leave little more than one.
TEST_F(ClearSoundTest, StartsWhileSoundingMixOverEachOther) {
    for (const int gapMs : {0, 20}) {
        ClearSound sound;
        const double heard = Energy(Record([&] {
            sound.Play();
            if (gapMs > 0) {
                Pump(gapMs);
            }
            sound.Play();
        }));
        EXPECT_GT(heard, 1.8 * ClipEnergy()) << "starts " << gapMs << " ms apart";
    }
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    // The server comes first: the sound connects to it when made.
    hexhive::test::PulseServer pulse;
    hexhive::test::server = &pulse;
    hexhive::test::serverRunning = pulse.Start();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    pulse.Stop();
    return result;
}
