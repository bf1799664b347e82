/*
 * Checks the conversion between QString and single-byte Windows-1252 text in both directions. A
 * table of fixed pairs and a round trip cover chosen cases, then all bytes and a wide range of
 * code points are compared with Qt's own converter. That comparison is skipped where Qt lacks the
 * code page, which leaves the first two tests to hold the mapping.
 */
#include "screens/text/EightBitText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

TEST(EightBitText, UsesWindows1252EverywhereAndQuestionMarksTheRest) {
    // One question mark stands for one code point, not one UTF-16 unit: the emoji takes two QChars
    // yet gives a single '?'.
    const struct {
        QString text;
        std::string bytes;
    } cases[] = {
        {"Ann", "Ann"},
        {QString::fromUtf8("Zoë"), "Zo\xEB"},
        {QString::fromUtf8("€ 5"), "\x80 5"},
        {QString::fromUtf8("Łukasz"), "?ukasz"},
        {QString::fromUtf8("日本"), "??"},
        {QString::fromUtf8("a😀b"), "a?b"},
        {QString(QChar(0x1A)), "\x1A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToEightBit(c.text), c.bytes) << c.text.toStdString();
    }
}

TEST(EightBitText, DecodesWhatItEncodes) {
    const QString text = QString::fromUtf8("Zoë — “quoted” €");
    EXPECT_EQ(FromEightBit(ToEightBit(text)), text);
}

TEST(EightBitText, AgreesWithQtsOwnCodePageConverterOnEveryByteAndCodePoint) {
    QStringDecoder decoder("windows-1252");
    QStringEncoder encoder("windows-1252");
    if (!decoder.isValid() || !encoder.isValid()) {
        GTEST_SKIP() << "this Qt converts no code pages";
    }
    for (int byte = 0; byte < 256; ++byte) {
        const char eight = static_cast<char>(byte);
        const QString expected = decoder.decode(QByteArrayView(&eight, 1));
        EXPECT_EQ(FromEightBit(std::string_view(&eight, 1)), expected) << "byte " << byte;
    }
    // What the converter cannot hold comes back as its substitute, 0x1A.
    for (char32_t codePoint = 0; codePoint < 0x110000; ++codePoint) {
        // Up to U+2200, which takes in the euro sign at U+20AC, no code point is left out; above
        // it only multiples of 97 are tried.
        if ((codePoint >= 0xD800 && codePoint < 0xE000) || (codePoint > 0x2200 && codePoint % 97)) {
            continue; // surrogates; far from the code page, a sample
        }
        const QByteArray bytes = encoder.encode(QString::fromUcs4(&codePoint, 1));
        // A 0x1A byte means "not held" unless the input was U+001A itself, which really encodes to
        // that byte.
        const bool held = bytes.size() == 1 && (bytes[0] != '\x1A' || codePoint == 0x1A);
        const std::string expected = held ? std::string(1, bytes[0]) : std::string("?");
        ASSERT_EQ(ToEightBit(QString::fromUcs4(&codePoint, 1)), expected)
            << "U+" << std::hex << static_cast<std::uint32_t>(codePoint);
    }
}

} // namespace
} // namespace hexhive::test
