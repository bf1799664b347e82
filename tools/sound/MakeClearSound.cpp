// Writes the clearing sound: a short bright pop that falls in pitch and dies away,
// 0.39 s of 16-bit mono PCM. Everything is computed, so the file can be made again
// bit for bit:  hexhive-make-clear-sound assets/sound/clear.wav

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kSeconds = 0.39;

double Envelope(double t) {
    const double attack = std::min(1.0, t / 0.004);
    return attack * std::exp(-t * 11.0);
}

// Two partials gliding down an octave and a bit, with a click of noise at the start.
std::vector<std::int16_t> Synthesize() {
    const int count = static_cast<int>(kRate * kSeconds);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    double phase1 = 0;
    double phase2 = 0;
    std::uint32_t noise = 0x1234567u;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double glide = std::exp(-t * 4.5);
        phase1 += 2 * std::numbers::pi * (420 + 980 * glide) / kRate;
        phase2 += 2 * std::numbers::pi * (640 + 1500 * glide) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double click = ((noise >> 8) / 8388608.0 - 1.0) * std::exp(-t * 160.0);
        const double value =
            Envelope(t) * (0.55 * std::sin(phase1) + 0.3 * std::sin(phase2)) + 0.25 * click;
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 26000));
    }
    return samples;
}

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void WriteWav(std::ofstream& out, const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 1, 2); // mono
    Put(out, kRate, 4);
    Put(out, kRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        Put(out, static_cast<std::uint16_t>(sample), 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: hexhive-make-clear-sound OUTPUT.wav\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    WriteWav(out, Synthesize());
    out.close();
    if (!out) {
        std::cerr << "hexhive-make-clear-sound: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
