#pragma once
// A sound clip read from WAV bytes: 16-bit little-endian PCM, as the game's own
// clips are made; other encodings are refused rather than played as noise.

#include <QByteArray>

#include <optional>

namespace hexhive {

struct WavClip {
    int rate = 0;     // frames a second
    int channels = 0; // 1 or 2, interleaved
    QByteArray pcm;   // whole frames of signed 16-bit little-endian samples

    [[nodiscard]] int FrameBytes() const { return 2 * channels; }
    [[nodiscard]] double Seconds() const {
        return static_cast<double>(pcm.size()) / (FrameBytes() * rate);
    }
};

// Null for anything but a well-formed WAV of 16-bit PCM with one or two channels.
[[nodiscard]] std::optional<WavClip> ReadWavClip(const QByteArray& bytes);

} // namespace hexhive
