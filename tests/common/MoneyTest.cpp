/*
 * Checks a decimal money type that counts ten-thousandths in a signed 64-bit integer. Expected
 * amounts are mostly written as text and pass through the same parser as the inputs, so the
 * arithmetic tests rest on the parsing tests. Parsing, products and quotients round ties to even,
 * while fixed-width text rounds halves away from zero. Leaving the range sets a flag that is read
 * through static calls, so a test clears it before the operation it judges.
 */
#include "common/Money.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// value() throws when the text does not parse, so a mistyped literal fails the test instead of
// passing as zero.
Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

TEST(Money, ParsesAndPrintsPlainDecimals) {
    struct Case { const char* in; const char* plain; };
    // Blanks around the number, a plus sign and trailing zeros do not survive into the printed
    // text. The last value is the largest one, raw 9223372036854775807.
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
    // The last text is one ten-thousandth past the maximum; parseOr0 turns it into zero, not into
    // the maximum.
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
    // A zero divisor gives zero Money; the flag tells that apart from a true zero quotient.
    EXPECT_EQ(M("5").dividedBy(M("0"), &zero), Money());
    EXPECT_TRUE(zero);
}

TEST(Money, FixedTextRoundsHalfAwayFromZero) {
    // Ties to even would give 2.34 here.
    EXPECT_EQ(M("2.345").toFixed(2), QStringLiteral("2.35"));
    EXPECT_EQ(M("-2.345").toFixed(2), QStringLiteral("-2.35"));
    // What rounds to zero loses its minus sign.
    EXPECT_EQ(M("-0.004").toFixed(2), QStringLiteral("0.00"));
    EXPECT_EQ(M("7").toFixed(1), QStringLiteral("7.0"));
    EXPECT_EQ(M("1.5").roundToIntHalfAway(), 2);
    EXPECT_EQ(M("-1.5").roundToIntHalfAway(), -2);
    EXPECT_EQ(M("-1.9").truncToInt(), -1);
}

}  // namespace

namespace {

// The exact rule in 128 bits, as a reference for the 64-bit fast path: n / d to the nearest, ties to even.
qint64 referenceProduct(qint64 a, qint64 b) {
    // Widen before multiplying: the product of two 64-bit values can need more than 64 bits.
    const __int128 p = static_cast<__int128>(a) * b;
    return static_cast<qint64>(money_detail::divRoundHalfEven(p, Money::kScale));
}

// Products take a 64-bit path when both operands are below 2^31 in magnitude; at and around that edge, with
// every sign and every tie, they must equal the exact 128-bit rule.
TEST(Money, ProductsOfSmallOperandsEqualTheExactRule) {
    const qint64 edge = 0x7FFFFFFF;
    // With 10000 raw units to one, 5000 * 1 is the tie 0.5 and gives 0, 15000 * 1 is 1.5 and gives
    // 2, and 25000 * 1 is 2.5 and gives 2 again.
    const qint64 values[] = {0, 1, -1, 5000, -5000, 15000, -15000, 25000, 9999, 123456789, -987654321,
                             edge - 1, edge, edge + 1, -edge + 1, -edge, -edge - 1, 4611686018427387903LL / 3};
    for (qint64 a : values) {
        for (qint64 b : values) {
            SCOPED_TRACE(std::to_string(a) + " * " + std::to_string(b));
            Money::clearOverflow();
            const Money p = Money::fromRaw(a) * Money::fromRaw(b);
            const __int128 exact = money_detail::divRoundHalfEven(static_cast<__int128>(a) * b, Money::kScale);
            // Compare in 128 bits first: referenceProduct narrows to 64 bits, which keeps the
            // value only when it fits.
            if (exact > std::numeric_limits<qint64>::max() || exact < std::numeric_limits<qint64>::min()) {
                EXPECT_TRUE(Money::overflowed());
            } else {
                EXPECT_EQ(p.raw(), referenceProduct(a, b));
                EXPECT_FALSE(Money::overflowed());
            }
        }
    }
    Money::clearOverflow();
}

// Sums and differences at the ends of the range: exact inside, noted (never wrapped) outside.
TEST(Money, SumsBeyondTheRangeAreNotedNotWrapped) {
    const Money max = Money::fromRaw(std::numeric_limits<qint64>::max());
    const Money min = Money::fromRaw(std::numeric_limits<qint64>::min());
    const Money tick = Money::fromRaw(1);
    struct Case { const char* what; Money result; bool overflow; };
    // Runs one calculation between two clears, so the flag returned beside the result belongs to
    // that calculation alone.
    auto run = [](auto f) {
        Money::clearOverflow();
        const Money r = f();
        const bool o = Money::overflowed();
        Money::clearOverflow();
        return std::pair{r, o};
    };
    const auto atMax = run([&] { return max - tick + tick; });
    EXPECT_EQ(atMax.first, max);
    EXPECT_FALSE(atMax.second);
    const auto beyond = run([&] { return max + tick; });
    EXPECT_TRUE(beyond.second);
    EXPECT_EQ(beyond.first, max);   // the end of the range, never a wrapped negative
    const auto below = run([&] { return min - tick; });
    EXPECT_TRUE(below.second);
    EXPECT_EQ(below.first, min);
    const auto atMin = run([&] { Money m = min + tick; m -= tick; return m; });
    EXPECT_EQ(atMin.first, min);
    EXPECT_FALSE(atMin.second);
    // The minimum has no positive counterpart in 64 bits: it would be one past the maximum.
    const auto negated = run([&] { return -min; });
    EXPECT_TRUE(negated.second);
    const auto times = run([&] { return max * qint64(2); });
    EXPECT_TRUE(times.second);
    const auto product = run([&] { return M("999999999999") * M("99999999999"); });
    EXPECT_TRUE(product.second);
    // The raw product, about 9.2e22, passes 64 bits, but divided by 10000 it fits: the final
    // result decides, not the step before it.
    EXPECT_FALSE(run([&] { return M("922337203685477") * M("1"); }).second);
}

TEST(Money, ParseTellsANumberTooLargeFromNoNumber) {
    struct Case { const char* text; bool parsed; bool outOfRange; };
    // 1e15 is 10^19 raw units, above the limit of about 9.22 * 10^18. Zero stays in range whatever
    // its exponent.
    const Case cases[] = {
        {"922337203685477.5807", true, false}, {"-922337203685477.5808", true, false},
        {"922337203685477.5808", false, true}, {"-922337203685477.5809", false, true},
        {"1e15", false, true}, {"1e99999", false, true}, {"12x", false, false}, {"", false, false},
        {"0e99999", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Start from the opposite answer, so that parse must write the flag on success and on
        // failure alike.
        bool outOfRange = !c.outOfRange;
        EXPECT_EQ(Money::parse(QString::fromUtf8(c.text), &outOfRange).has_value(), c.parsed);
        EXPECT_EQ(outOfRange, c.outOfRange);
    }
}

}  // namespace
