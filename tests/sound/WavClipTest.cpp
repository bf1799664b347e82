// Reading the clip handed to the sound server: 16-bit PCM WAV only, anything else
// refused rather than played as noise.

#include "screens/sound/WavClip.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace hexhive::test {
namespace {

// Puts the lowest byte first and drops whatever does not fit in `count` bytes: 22050 is 0x5622, so
// two bytes of it are 0x22, 0x56.
QByteArray LittleEndian(std::uint32_t value, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// The declared size is written apart from the body, so a case can promise more bytes than follow:
// "data cut short" declares 800 over a body of 400.
QByteArray Chunk(const char* id, const QByteArray& body, std::uint32_t declared) {
    QByteArray chunk = QByteArray(id, 4) + LittleEndian(declared, 4) + body;
    // The padding byte is left out of the declared size: "abc" declares 3 but takes up 4 bytes.
    if (body.size() % 2 == 1) {
        chunk.append('\0');
    }
    return chunk;
}

QByteArray Chunk(const char* id, const QByteArray& body) {
    return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// The byte rate and the frame size follow from the other values, so each format agrees with
// itself: 2 channels of 16 bits at 8000 give 32000 bytes per second and 4 per frame.
QByteArray Format(int encoding, int channels, int rate, int bits) {
    return LittleEndian(encoding, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
           LittleEndian(rate * channels * bits / 8, 4) + LittleEndian(channels * bits / 8, 2) +
           LittleEndian(bits, 2);
}

// The size covers "WAVE" and the chunks but not the eight bytes before them, hence the 4.
QByteArray Riff(const QByteArray& chunks) {
    return "RIFF" + LittleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" +
           chunks;
}

const QByteArray kFrames(400, '\x11'); // 200 mono or 100 stereo frames

TEST(WavClipTest, ReadsSixteenBitPcm) {
    // A chunk of odd length ahead of the format, padded as WAV pads it.
    const std::optional<WavClip> clip = ReadWavClip(Riff(
        Chunk("LIST", "abc") + Chunk("fmt ", Format(1, 2, 8000, 16)) + Chunk("data", kFrames)));
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->rate, 8000);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->pcm, kFrames);
    // 400 bytes at 4 per stereo frame are 100 frames, so 0.0125 s.
    EXPECT_DOUBLE_EQ(clip->Seconds(), 100.0 / 8000);
}

TEST(WavClipTest, TheShippedClipIsReadable) {
    QFile file(QStringLiteral(":/sound/clear.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<WavClip> clip = ReadWavClip(file.readAll());
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->rate, 22050);
    EXPECT_EQ(clip->channels, 1);
    // 0.39 s at 22050 would be 8599.5 samples, so the length can only be near it; the tolerance is
    // about 22 samples.
    EXPECT_NEAR(clip->Seconds(), 0.39, 0.001);
}

TEST(WavClipTest, RefusesWhatIsNotSixteenBitPcm) {
    const QByteArray format = Chunk("fmt ", Format(1, 1, 22050, 16));
    const QByteArray data = Chunk("data", kFrames);
    // Each case spoils one thing in an otherwise valid file. The data is trimmed where its length
    // would be a second fault: 396 bytes are 66 whole frames of three channels, while 398 bytes
    // leave half a stereo frame after 99 whole ones.
    const struct {
        std::string what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", "RIFX" + Riff(format + data).mid(4)},
        {"not WAVE", Riff(format + data).replace(8, 4, "AVI ")},
        {"eight-bit samples", Riff(Chunk("fmt ", Format(1, 1, 22050, 8)) + data)},
        {"floating point", Riff(Chunk("fmt ", Format(3, 1, 22050, 16)) + data)},
        {"three channels",
         Riff(Chunk("fmt ", Format(1, 3, 22050, 16)) + Chunk("data", kFrames.left(396)))},
        {"no channel", Riff(Chunk("fmt ", Format(1, 0, 22050, 16)) + data)},
        {"no rate", Riff(Chunk("fmt ", Format(1, 1, 0, 16)) + data)},
        {"format too short", Riff(Chunk("fmt ", Format(1, 1, 22050, 16).left(14)) + data)},
        {"no format", Riff(data)},
        {"no data", Riff(format)},
        {"empty data", Riff(format + Chunk("data", {}))},
        {"data cut short", Riff(format + Chunk("data", kFrames, 800))},
        {"half a stereo frame",
         Riff(Chunk("fmt ", Format(1, 2, 22050, 16)) + Chunk("data", kFrames.left(398)))},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_FALSE(ReadWavClip(bytes).has_value()) << what;
    }
}

} // namespace
} // namespace hexhive::test
