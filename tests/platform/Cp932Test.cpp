#include "platform/Cp932.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932, RoundTripsTheCharactersThatDifferFromShiftJis) {
    const QString text = U("㈱テスト①～－㎡");
    const QByteArray bytes = platform::encodeCp932(text);
    // ～ is 0x8160 and － 0x817C in CP932; Shift_JIS tables map them to other code points.
    EXPECT_EQ(bytes, QByteArray::fromHex("878a83658358836787408160817c8775"));
    EXPECT_EQ(platform::decodeCp932(bytes), text);
}

TEST(Cp932, CutsOnACharacterBoundary) {
    EXPECT_EQ(platform::encodeCp932Cut(U("aテスト"), 4), platform::encodeCp932(U("aテ")));
    EXPECT_EQ(platform::encodeCp932Cut(U("aテスト"), 5), platform::encodeCp932(U("aテス")));
    EXPECT_EQ(platform::encodeCp932Cut(U("abc"), 0), QByteArray());
}

TEST(Cp932, DecodingToleratesACutOrInvalidByte) {
    QByteArray cut = platform::encodeCp932(U("テスト"));
    cut.chop(1);
    EXPECT_EQ(platform::decodeCp932(cut), U("テス"));
    EXPECT_EQ(platform::decodeCp932(QByteArray("a\xA0" "b")), QString(QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b")));
}

TEST(Cp932, ReportsCharactersItCannotHold) {
    bool ok = true;
    EXPECT_EQ(platform::encodeCp932(U("a𠮷b"), &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(platform::isCp932Representable(U("見積①")));
}

}  // namespace
