// With no sound server at all, playing the clearing sound neither hangs nor
// crashes, and the missing output is told once: the game stays silent.

#include "screens/sound/ClearSound.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace hexhive::test {
namespace {

std::atomic<int> noDeviceMessages = 0;

void CountNoDeviceMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains("No audio device detected")) {
        ++noDeviceMessages;
    }
}

TEST(SilentSoundTest, PlayingWithoutAudioOutputReturnsAtOnceAndSaysSoOnce) {
    noDeviceMessages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(CountNoDeviceMessages);
    {
        ClearSound sound;
        QDeadlineTimer deadline(2000);
        // Several clearings, each more starts than the pool holds.
        for (int i = 0; i < 3 * ClearSound::kCopies; ++i) {
            sound.Play();
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(deadline.hasExpired());
        // The connection may fail on the sound library's own thread: wait for the word.
        const QDeadlineTimer told(5000);
        while (noDeviceMessages.load() == 0 && !told.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        for (int i = 0; i < 3 * ClearSound::kCopies; ++i) {
            sound.Play();
            QCoreApplication::processEvents();
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(noDeviceMessages.load(), 1);
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    // An address where no server listens.
    qputenv("PULSE_SERVER", "unix:/nonexistent/hexhive-no-sound");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
