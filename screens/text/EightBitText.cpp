#include "screens/text/EightBitText.h"

#include <QList>

#include <algorithm>
#include <array>
#include <optional>

namespace hexhive {
namespace {

// Windows-1252 is Latin-1 but for bytes 0x80-0x9F, which hold these. The five
// bytes the code page leaves undefined stand for the C1 controls of the same
// number, as in the common converters. A table of our own rather than a named
// converter: Qt converts code pages through ICU, which costs a megabyte of
// memory, and Qt may be built without it.
constexpr std::array<char16_t, 32> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

char16_t CodePointOf(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighHalf[byte - 0x80] : char16_t{byte};
}

std::optional<char> ByteOf(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    const auto found = std::find(kHighHalf.begin(), kHighHalf.end(), codePoint);
    if (found == kHighHalf.end()) {
        return std::nullopt;
    }
    return static_cast<char>(0x80 + (found - kHighHalf.begin()));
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
