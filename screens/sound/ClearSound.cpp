#include "screens/sound/ClearSound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace hexhive {

ClearSound::ClearSound() {
    // Loaded ahead, so that the first start is heard at once.
    (void)MakeCopies();
}

bool ClearSound::MakeCopies() {
    if (copies_[0]) {
        return true;
    }
    // Without an output every copy would warn at each start: say it once and stay
    // silent, until an output turns up.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        if (!toldNoOutput_) {
            toldNoOutput_ = true;
            qWarning("No audio device detected: the game plays without sound");
        }
        return false;
    }
    for (auto& copy : copies_) {
        copy = std::make_unique<QSoundEffect>();
        copy->setSource(QUrl(QStringLiteral("qrc:/sound/clear.wav")));
    }
    return true;
}

ClearSound::~ClearSound() {
    // Qt's sample cache deadlocks at program exit when its loader thread is still
    // decoding, so a sound object is not let go while its clip is loading.
    const QDeadlineTimer deadline(kLoadWaitMs);
    while (!deadline.hasExpired() &&
           std::any_of(copies_.begin(), copies_.end(), [](const auto& copy) {
               return copy && copy->status() == QSoundEffect::Loading;
           })) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

void ClearSound::Play() {
    if (!MakeCopies()) {
        return;
    }
    // Round robin rather than "the first copy not playing": without an audio server a
    // copy reports that it plays for ever, and a search would then find none.
    QSoundEffect& copy = *copies_[static_cast<std::size_t>(next_)];
    next_ = (next_ + 1) % kCopies;
    copy.stop();
    copy.play();
}

} // namespace hexhive
