#include "screens/sound/ClearSound.h"

#include <QSoundEffect>
#include <QUrl>

namespace hexhive {

ClearSound::ClearSound() {
    for (auto& copy : copies_) {
        copy = std::make_unique<QSoundEffect>();
        copy->setSource(QUrl(QStringLiteral("qrc:/sound/clear.wav")));
    }
}

ClearSound::~ClearSound() = default;

void ClearSound::Play() {
    // Round robin rather than "the first copy not playing": without an audio server a
    // copy reports that it plays for ever, and a search would then find none.
    QSoundEffect& copy = *copies_[static_cast<std::size_t>(next_)];
    next_ = (next_ + 1) % kCopies;
    copy.stop();
    copy.play();
}

} // namespace hexhive
