#pragma once
// A private PulseAudio server with one null sink, "hexhive", for the length of a
// test program; the program's own audio goes to it, and its monitor can be recorded.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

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
    // Stops the recording and returns the largest sample magnitude it holds.
    [[nodiscard]] int StopAndPeak();
    [[nodiscard]] int SampleCount() const { return samples_; }

  private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> recorder_;
    int samples_ = 0;
};

// Runs the event loop for the given time, so that Qt Multimedia can play.
void Pump(int milliseconds);

} // namespace hexhive::test
