#include "screens/text/EightBitText.h"

#include "codepage/Windows1252.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace hexhive {
namespace {

// The five bytes the code page leaves undefined stand for the C1 controls of
// the same number, as in the common converters. The code page's own table
// rather than a named converter: Qt converts code pages through ICU, which
// costs a megabyte of memory, and Qt may be built without it.
char16_t CodePointOf(unsigned char byte) {
    return Windows1252CodePoint(byte).value_or(char16_t{byte});
}

std::optional<char> ByteOf(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
        if (CodePointOf(static_cast<unsigned char>(byte)) == codePoint) {
            return static_cast<char>(byte);
        }
    }
    return std::nullopt;
}

} // namespace

std::string ToEightBit(const QString& text) {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    // One code point at a time, so that a surrogate pair becomes one "?".
    for (const uint ucs4 : text.toUcs4()) {
        result += ByteOf(ucs4).value_or('?');
    }
    return result;
}

QString FromEightBit(std::string_view text) {
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), result.begin(),
                   [](char byte) { return QChar(CodePointOf(static_cast<unsigned char>(byte))); });
    return result;
}

} // namespace hexhive
