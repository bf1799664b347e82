// The clearing sound comes from a module that the game loads at its first
// clearing: found beside the program, it plays; missing, the game stays silent.

#include "host/SoundLoader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

TEST(SoundLoaderTest, TheModuleBesideTheProgramPlays) {
    const std::unique_ptr<ModuleClearSound> sound = LoadClearSound(HEXHIVE_PROGRAM_FOLDER);
    ASSERT_NE(sound, nullptr);
    const QDeadlineTimer deadline(2000);
    for (int i = 0; i < 8; ++i) {
        sound->Play();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(deadline.hasExpired());
}

TEST(SoundLoaderTest, WithoutTheModuleTheGameIsSilent) {
    EXPECT_EQ(LoadClearSound(QStringLiteral("/nonexistent/hexhive/bin")), nullptr);
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    // An address where no server listens: the test needs no audio output.
    qputenv("PULSE_SERVER", "unix:/nonexistent/hexhive-no-sound");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
