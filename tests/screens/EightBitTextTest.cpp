#include "screens/text/EightBitText.h"

#include <gtest/gtest.h>

namespace hexhive::test {
namespace {

TEST(EightBitText, UsesWindows1252EverywhereAndQuestionMarksTheRest) {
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

} // namespace
} // namespace hexhive::test
