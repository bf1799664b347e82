/*
 * Runs a private PulseAudio server and records what is played to it, so that tests can measure
 * real sound. Start launches the daemon in a temporary folder and points this process at its
 * socket; only then can a sound connect to it. A MonitorRecording has parec write the sink's
 * monitor to a raw file, PumpFor waits by the growth of that file, and Stop returns its samples
 * for Peak or Energy to judge.
 */
#include "PulseServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace hexhive::test {

namespace {

// Samples per second, one channel. The recorder and PumpFor must agree on it, or the waits would
// have the wrong length.
constexpr int kRate = 22050;

// Polls every 20 ms. The last check after the deadline catches a condition that came true during
// the final sleep. A slow check is not cut short, so the wait can exceed the limit.
bool WaitFor(const std::function<bool()>& ready, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (ready()) {
            return true;
        }
        QThread::msleep(20);
    }
    return ready();
}

// A running process does not yet mean a listening socket, so a real client has to connect. A pactl
// that is missing, hangs for 3 seconds or crashes counts as no answer.
bool ServerAnswers(const QString& address) {
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address);
    info.setProcessEnvironment(env);
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return info.waitForFinished(3000) && info.exitStatus() == QProcess::NormalExit &&
           info.exitCode() == 0;
}

} // namespace

// False when pulseaudio is not found or does not answer within 10 seconds. Home, runtime and state
// paths all lie in the temporary folder, apart from the user's own server and settings.
bool PulseServer::Start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        return false;
    }
    const QString runtime = dir_.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), runtime);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime + "/pulse");
    env.insert(QStringLiteral("PULSE_STATE_PATH"), runtime + "/state");
    env.remove(QStringLiteral("DISPLAY"));
    daemon_ = std::make_unique<QProcess>();
    daemon_->setProcessEnvironment(env);
    daemon_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -n: no default script, so no real device and no idle suspend of the sink. As
    // root the server warns and runs on; --disallow-exit keeps clients from ending it.
    // Without rewinds a new sound starts after what the sink has already mixed ahead,
    // so the monitor records it whole rather than from a few milliseconds in.
    daemon_->start(program,
                   {QStringLiteral("--daemon=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("-n"), QStringLiteral("--disallow-exit"),
                    QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--load=module-null-sink sink_name=hexhive norewinds=1"),
                    QStringLiteral("--load=module-native-protocol-unix "
                                   "auth-anonymous=1 socket=") +
                        runtime + "/native"});
    const QString address = Address();
    // Set for this process, so sounds made later connect here. The daemon's environment was copied
    // earlier and does not contain it.
    qputenv("PULSE_SERVER", address.toUtf8());
    return WaitFor([&] { return ServerAnswers(address); }, 10000);
}

// Does nothing if Start never made a daemon. Otherwise it asks first, and kills after 3 seconds.
void PulseServer::Stop() {
    if (daemon_ && daemon_->state() != QProcess::NotRunning) {
        daemon_->terminate();
        if (!daemon_->waitForFinished(3000)) {
            daemon_->kill();
            daemon_->waitForFinished(3000);
        }
    }
    daemon_.reset();
}

// Must name the same socket that Start passes to the protocol module.
QString PulseServer::Address() const {
    return QStringLiteral("unix:") + dir_.path() + "/native";
}

MonitorRecording::MonitorRecording(const PulseServer& server)
    : recorder_(std::make_unique<QProcess>()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server.Address());
    recorder_->setProcessEnvironment(env);
    recorder_->setStandardOutputFile(dir_.filePath(QStringLiteral("monitor.raw")));
    recorder_->start(QStringLiteral("parec"),
                     {QStringLiteral("-d"), QStringLiteral("hexhive.monitor"),
                      QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=") + QString::number(kRate),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    recorder_->waitForStarted(3000);
    // The monitor yields samples only once the stream is connected.
    const QString file = dir_.filePath(QStringLiteral("monitor.raw"));
    // Waits for the first bytes, so that a sound started after the constructor falls within the
    // recording.
    WaitFor([&] { return QFileInfo(file).size() > 0; }, 5000);
}

// Matters only when Stop was not called: the recorder must not outlive the object.
MonitorRecording::~MonitorRecording() {
    if (recorder_->state() != QProcess::NotRunning) {
        recorder_->kill();
        recorder_->waitForFinished(3000);
    }
}

qint64 MonitorRecording::BytesHeld() const {
    return QFileInfo(dir_.filePath(QStringLiteral("monitor.raw"))).size();
}

// Measures time in recorded sound, not by the clock, so a slow recorder does not shorten the
// recording: 1.2 seconds is 26460 samples, or 52920 bytes. Gives up after 10 seconds if the file
// stops growing. Qt events are handled meanwhile.
void MonitorRecording::PumpFor(double seconds) {
    const qint64 target = BytesHeld() + static_cast<qint64>(seconds * kRate) * 2;
    const QDeadlineTimer deadline(10000);
    while (BytesHeld() < target && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Ends the recorder before reading, so the file no longer grows. Half a sample at the end is
// dropped by the division; a file that cannot be opened gives an empty result.
std::vector<std::int16_t> MonitorRecording::Stop() {
    recorder_->terminate();
    if (!recorder_->waitForFinished(3000)) {
        recorder_->kill();
        recorder_->waitForFinished(3000);
    }
    QFile file(dir_.filePath(QStringLiteral("monitor.raw")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (const std::int16_t sample : samples) {
        // Widened to int first, since 32768, the size of the lowest sample, does not fit in 16
        // bits.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// A sum, not a mean: silence around a sound adds nothing, so recordings of different lengths can
// be compared, provided their sample rates match.
double Energy(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t sample : samples) {
        const double value = sample / 32768.0;
        sum += value * value;
    }
    return sum;
}

// Goes by the clock, unlike PumpFor, and needs no recording.
void Pump(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace hexhive::test
