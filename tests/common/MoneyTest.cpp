#include "common/Money.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

TEST(Money, ParsesAndPrintsPlainDecimals) {
    struct Case { const char* in; const char* plain; };
    const Case cases[] = {
        {"0", "0"}, {"12.5", "12.5"}, {"-12.50", "-12.5"}, {" 3000 ", "3000"}, {"+0.0001", "0.0001"},
        {"1.5e3", "1500"}, {"2E-2", "0.02"}, {"0.00005", "0"},  // ties to even at the fifth decimal
        {"0.00015", "0.0002"}, {"922337203685477.5807", "922337203685477.5807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(M(c.in).toPlainString(), QString::fromUtf8(c.plain));
    }
}

TEST(Money, StrictParseRefusesWhatIsNotANumber) {
    for (const char* bad : {"", " ", "-", "1,000", "12a", "1.2.3", "e5", "1e", "922337203685477.5808"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value());
        EXPECT_EQ(Money::parseOr0(QString::fromUtf8(bad)), Money());
    }
}

TEST(Money, ProductsAreExactThenRoundedToFourDecimalsTiesToEven) {
    EXPECT_EQ(M("3") * M("12.7") + M("0.9"), M("39"));  // in double this is 38.99999999999999
    EXPECT_EQ(M("0.0001") * M("0.5"), M("0"));          // 0.00005 -> even
    EXPECT_EQ(M("0.0003") * M("0.5"), M("0.0002"));     // 0.00015 -> even
    EXPECT_EQ(M("-0.0003") * M("0.5"), M("-0.0002"));
    EXPECT_EQ(M("1234.5678") * M("100"), M("123456.78"));
}

TEST(Money, QuotientsAreExactThenRounded) {
    EXPECT_EQ(M("10").dividedBy(M("3")), M("3.3333"));
    EXPECT_EQ(M("20").dividedBy(M("3")), M("6.6667"));
    bool zero = false;
    EXPECT_EQ(M("5").dividedBy(M("0"), &zero), Money());
    EXPECT_TRUE(zero);
}

TEST(Money, FixedTextRoundsHalfAwayFromZero) {
    EXPECT_EQ(M("2.345").toFixed(2), QStringLiteral("2.35"));
    EXPECT_EQ(M("-2.345").toFixed(2), QStringLiteral("-2.35"));
    EXPECT_EQ(M("-0.004").toFixed(2), QStringLiteral("0.00"));
    EXPECT_EQ(M("7").toFixed(1), QStringLiteral("7.0"));
    EXPECT_EQ(M("1.5").roundToIntHalfAway(), 2);
    EXPECT_EQ(M("-1.5").roundToIntHalfAway(), -2);
    EXPECT_EQ(M("-1.9").truncToInt(), -1);
}

}  // namespace
