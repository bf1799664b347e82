#include "screens/sound/ClearSound.h"

#include "screens/sound/PulseLoop.h"

#include <QFile>
#include <QtGlobal>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/scache.h>
#include <pulse/stream.h>

#include <algorithm>

namespace hexhive {
namespace {

// The name under which the server keeps the clip.
constexpr char kSampleName[] = "hexhive-clear";

} // namespace

ClearSound::ClearSound() : loop_(std::make_unique<PulseLoop>()) {
    QFile file(QStringLiteral(":/sound/clear.wav"));
    if (file.open(QIODevice::ReadOnly)) {
        clip_ = ReadWavClip(file.readAll());
    }
    eventProperties_ = pa_proplist_new();
    // Heard, and turned down, as the desktop's other event sounds are.
    pa_proplist_sets(eventProperties_, PA_PROP_MEDIA_ROLE, "event");
    pa_proplist_sets(eventProperties_, PA_PROP_EVENT_ID, kSampleName);
    // Connected ahead, so that the first start is heard at once.
    const PulseLoop::Locked lock(*loop_);
    (void)Connect();
}

ClearSound::~ClearSound() {
    {
        const PulseLoop::Locked lock(*loop_);
        Disconnect();
    }
    loop_.reset();
    pa_proplist_free(eventProperties_);
}

bool ClearSound::Connect() {
    if (!clip_ || !loop_->Api()) {
        TellNoOutput();
        return false;
    }
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "HexHive");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "hexhive");
    context_ = pa_context_new_with_proplist(loop_->Api(), "HexHive", properties);
    pa_proplist_free(properties);
    if (!context_) {
        TellNoOutput();
        return false;
    }
    failed_ = false;
    pa_context_set_state_callback(context_, &ClearSound::OnContextState, this);
    // A game does not start a sound server of its own where none runs.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        failed_ = true;
        TellNoOutput();
        return false;
    }
    return true;
}

void ClearSound::Disconnect() {
    if (upload_) {
        pa_stream_set_state_callback(upload_, nullptr, nullptr);
        pa_stream_set_write_callback(upload_, nullptr, nullptr);
        pa_stream_disconnect(upload_);
        pa_stream_unref(upload_);
        upload_ = nullptr;
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    uploaded_ = 0;
    ready_ = false;
    waiting_ = 0;
}

void ClearSound::Play() {
    const PulseLoop::Locked lock(*loop_);
    if (failed_) {
        Disconnect(); // an output may have turned up since
    }
    if (!context_ && !Connect()) {
        return;
    }
    if (!MayStartAnother()) {
        return;
    }
    if (ready_) {
        StartCopy();
    } else {
        waiting_ = std::min(waiting_ + 1, kCopies);
    }
}

bool ClearSound::MayStartAnother() {
    // A copy sounds for the clip's length; the oldest of the last kCopies starts
    // must have ended before one more may start.
    const Clock::time_point now = Clock::now();
    const auto length = std::chrono::duration<double>(clip_->Seconds());
    Clock::time_point& oldest = starts_[static_cast<std::size_t>(next_)];
    if (oldest != Clock::time_point{} && now - oldest < length) {
        return false;
    }
    oldest = now;
    next_ = (next_ + 1) % kCopies;
    return true;
}

void ClearSound::Upload() {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(clip_->rate),
                              static_cast<std::uint8_t>(clip_->channels)};
    upload_ = pa_stream_new(context_, kSampleName, &spec, nullptr);
    if (!upload_) {
        failed_ = true;
        TellNoOutput();
        return;
    }
    pa_stream_set_state_callback(upload_, &ClearSound::OnUploadState, this);
    pa_stream_set_write_callback(upload_, &ClearSound::OnUploadWritable, this);
    if (pa_stream_connect_upload(upload_, static_cast<std::size_t>(clip_->pcm.size())) < 0) {
        failed_ = true;
        TellNoOutput();
    }
}

void ClearSound::StartCopy() {
    pa_operation* started =
        pa_context_play_sample_with_proplist(context_, kSampleName, nullptr, PA_VOLUME_NORM,
                                             eventProperties_, &ClearSound::OnStarted, this);
    if (started) {
        pa_operation_unref(started); // the answer comes to OnStarted
    }
}

void ClearSound::TellNoOutput() {
    if (!toldNoOutput_) {
        toldNoOutput_ = true;
        qWarning("No audio device detected: the game plays without sound");
    }
}

void ClearSound::OnContextState(pa_context* context, void* self) {
    auto& sound = *static_cast<ClearSound*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        sound.Upload();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // Let go at the next start, outside the library's own call.
        sound.failed_ = true;
        sound.ready_ = false;
        sound.waiting_ = 0;
        sound.TellNoOutput();
        break;
    default:
        break;
    }
}

void ClearSound::OnUploadWritable(pa_stream* stream, std::size_t bytes, void* self) {
    auto& sound = *static_cast<ClearSound*>(self);
    const QByteArray& pcm = sound.clip_->pcm;
    const auto count = std::min(static_cast<qsizetype>(bytes), pcm.size() - sound.uploaded_);
    if (count <= 0) {
        return;
    }
    // Copied by the library, so the clip need not outlive the call.
    if (pa_stream_write(stream, pcm.constData() + sound.uploaded_, static_cast<std::size_t>(count),
                        nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        return; // the stream fails, and OnUploadState hears of it
    }
    sound.uploaded_ += count;
    if (sound.uploaded_ == pcm.size()) {
        pa_stream_finish_upload(stream);
    }
}

void ClearSound::OnUploadState(pa_stream* stream, void* self) {
    auto& sound = *static_cast<ClearSound*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_TERMINATED: // finished: the server holds the clip
        if (sound.uploaded_ == sound.clip_->pcm.size()) {
            sound.ready_ = true;
            for (; sound.waiting_ > 0; --sound.waiting_) {
                sound.StartCopy();
            }
            break;
        }
        [[fallthrough]]; // ended before the whole clip was there
    case PA_STREAM_FAILED:
        sound.failed_ = true;
        sound.TellNoOutput();
        break;
    default:
        break;
    }
}

void ClearSound::OnStarted(pa_context* context, std::uint32_t index, void* self) {
    // Refused for want of a device to play on: silent, as without a server.
    if (index == PA_INVALID_INDEX && pa_context_errno(context) == PA_ERR_NOENTITY) {
        static_cast<ClearSound*>(self)->TellNoOutput();
    }
}

} // namespace hexhive
