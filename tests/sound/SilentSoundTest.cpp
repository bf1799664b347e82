// With no sound server at all, playing the clearing sound neither hangs, crashes
// nor shows anything: the game simply stays silent.

#include "screens/sound/ClearSound.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace hexhive {
namespace {

TEST(SilentSoundTest, PlayingWithoutAudioOutputReturnsAtOnce) {
    ClearSound sound;
    QDeadlineTimer deadline(2000);
    // More starts than the pool holds, so copies that claim to play for ever are reused.
    for (int i = 0; i < 3 * ClearSound::kCopies; ++i) {
        sound.Play();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(deadline.hasExpired());
}

} // namespace
} // namespace hexhive

int main(int argc, char** argv) {
    // An address where no server listens.
    qputenv("PULSE_SERVER", "unix:/nonexistent/hexhive-no-sound");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
