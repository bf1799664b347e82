/*
 * Walks the chunks of a RIFF file, keeps the format and the samples, skips other chunks, and
 * checks the collected clip once at the end.
 */
#include "screens/sound/WavClip.h"

#include <cstdint>

namespace hexhive {
namespace {

constexpr int kMaxRate = 192000;

// Reads from the last byte down: 44 AC 00 00 in hex gives 0xAC44, or 44100. The caller must make
// sure that count bytes exist.
std::uint32_t LittleEndian(const QByteArray& bytes, qsizetype at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

} // namespace

std::optional<WavClip> ReadWavClip(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    WavClip clip;
    bool haveFormat = false;
    bool haveData = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype length = LittleEndian(bytes, at + 4, 4);
        const qsizetype body = at + 8;
        if (length > bytes.size() - body) {
            return std::nullopt; // cut short
        }
        if (id == "fmt ") {
            // The length test comes first, so the read at offset 14 stays inside the chunk.
            if (length < 16 || LittleEndian(bytes, body, 2) != 1 ||
                LittleEndian(bytes, body + 14, 2) != 16) {
                return std::nullopt; // not 16-bit PCM
            }
            clip.channels = static_cast<int>(LittleEndian(bytes, body + 2, 2));
            clip.rate = static_cast<int>(LittleEndian(bytes, body + 4, 4));
            haveFormat = true;
        } else if (id == "data") {
            clip.pcm = bytes.mid(body, length);
            haveData = true;
        }
        // A chunk of 5 bytes with its body at 20 puts the next one at 26.
        at = body + length + (length & 1); // chunks are padded to even lengths
    }
    // The channel test precedes the modulo, which would otherwise divide by zero; a rate of at
    // least 1 does the same for Seconds.
    if (!haveFormat || !haveData || clip.channels < 1 || clip.channels > 2 || clip.rate < 1 ||
        clip.rate > kMaxRate || clip.pcm.isEmpty() || clip.pcm.size() % clip.FrameBytes() != 0) {
        return std::nullopt;
    }
    return clip;
}

} // namespace hexhive
