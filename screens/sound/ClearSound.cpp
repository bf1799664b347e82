#include "screens/sound/ClearSound.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace hexhive {

ClearSound::ClearSound() {
    for (auto& copy : copies_) {
        copy = std::make_unique<QSoundEffect>();
        copy->setSource(QUrl(QStringLiteral("qrc:/sound/clear.wav")));
    }
}

ClearSound::~ClearSound() {
    // Qt's sample cache deadlocks at program exit when its loader thread is still
    // decoding, so a sound object is not let go while its clip is loading.
    const QDeadlineTimer deadline(kLoadWaitMs);
    while (!deadline.hasExpired() &&
           std::any_of(copies_.begin(), copies_.end(),
                       [](const auto& copy) { return copy->status() == QSoundEffect::Loading; })) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

void ClearSound::Play() {
    // Round robin rather than "the first copy not playing": without an audio server a
    // copy reports that it plays for ever, and a search would then find none.
    QSoundEffect& copy = *copies_[static_cast<std::size_t>(next_)];
    next_ = (next_ + 1) % kCopies;
    copy.stop();
    copy.play();
}

} // namespace hexhive
