#include "screens/text/EightBitText.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace hexhive {
namespace {

constexpr char kCodePage[] = "windows-1252";
// What the encoder puts for a character the code page lacks.
constexpr char kEncoderSubstitute = '\x1A';

} // namespace

std::string ToEightBit(const QString& text) {
    QStringEncoder encoder(kCodePage);
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    // One code point at a time, so that a real U+001A stays itself while every
    // unmappable character (a surrogate pair included) becomes one "?".
    for (const uint ucs4 : text.toUcs4()) {
        const char32_t codePoint = ucs4;
        const QByteArray bytes = encoder.encode(QString::fromUcs4(&codePoint, 1));
        if (bytes.size() == 1 && (bytes[0] != kEncoderSubstitute || codePoint == 0x1A)) {
            result += bytes[0];
        } else {
            result += '?';
        }
    }
    return result;
}

QString FromEightBit(std::string_view text) {
    QStringDecoder decoder(kCodePage);
    return decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace hexhive
