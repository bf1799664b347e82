#pragma once
// A private PulseAudio server with one null sink, "hexhive", for the length of a
// test program; the program's own audio goes to it, and its monitor can be recorded.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

namespace hexhive::test {

class PulseServer {
  public:
    // Starts the server and points this process's audio at it; false when the
    // pulseaudio program is not installed. Must run before any audio is opened.
    bool Start();
    void Stop();
    ~PulseServer() { Stop(); }

    [[nodiscard]] QString Address() const;

  private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> daemon_;
};

// Records the null sink's monitor as 16-bit mono samples at 22050 per second.
class MonitorRecording {
  public:
    explicit MonitorRecording(const PulseServer& server);
    ~MonitorRecording();
    // Runs the event loop until the recording holds `seconds` more of sound than
    // when called, or ten seconds have passed: however loaded the machine, what was
    // started before is then on record.
    void PumpFor(double seconds);
    // Stops the recording and returns what it holds.
    [[nodiscard]] std::vector<std::int16_t> Stop();

  private:
    [[nodiscard]] qint64 BytesHeld() const;

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> recorder_;
};

// The largest magnitude among the samples.
[[nodiscard]] int Peak(const std::vector<std::int16_t>& samples);
// The sum of the squares of the samples, in units of full scale squared.
[[nodiscard]] double Energy(const std::vector<std::int16_t>& samples);

// Runs the event loop for the given time, so that the sound can play.
void Pump(int milliseconds);

} // namespace hexhive::test
