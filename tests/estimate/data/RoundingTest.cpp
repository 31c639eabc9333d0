/*
 * Pins down, with exact decimal cases, how estimate amounts and quantities are cut to a unit,
 * formatted and counted in digits. The shared rounding rule is to divide by the unit, add the cut
 * with its own sign, truncate toward zero and multiply back, so for positive values a cut of 0.5
 * rounds half up, 0.9 raises and 0 drops. Several tests are tables whose rows run independently
 * through one function. The last test instead multiplies a grid of raw values and compares the
 * results with a 128-bit calculation.
 */
#include "estimate/data/Rounding.h"

#include "MoneyLiteral.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using datatest::M;

struct RoundCase {
    const char* value;
    const char* mode;
    const char* cut;
    const char* expected;
};

// All rows of a table fail at the same source line, so this text is what identifies the failing
// row. The expected value is left out because EXPECT_EQ prints it.
std::string trace(const RoundCase& c) {
    return std::string(c.value) + " mode " + c.mode + " cut " + c.cut;
}

TEST(RoundByMode, RoundsToPowersOfTenWithEachCut) {
    const RoundCase cases[] = {
        // unit 1
        {"1234", "0", "0.5", "1234"},
        {"1234.5", "0", "0.5", "1235"},
        {"1234.4999", "0", "0.5", "1234"},
        {"1234.5", "0", "0", "1234"},
        {"1234.9999", "0", "0", "1234"},
        {"1234.1", "0", "0.9", "1235"},   // a tenth of the unit is raised
        {"1234.05", "0", "0.9", "1234"},  // less than a tenth is not
        // unit 10
        {"1234", "1", "0.5", "1230"},
        {"1235", "1", "0.5", "1240"},
        {"1235", "1", "0", "1230"},
        {"1231", "1", "0.9", "1240"},
        {"1230.5", "1", "0.9", "1230"},
        {"1230", "1", "0.9", "1230"},
        // units 100 .. 1,000,000, index form
        {"12345", "2", "0.5", "12300"},
        {"12350", "2", "0.5", "12400"},
        {"12345", "3", "0.9", "13000"},
        {"12345", "4", "0", "10000"},
        {"149999", "5", "0.5", "100000"},
        {"150000", "5", "0.5", "200000"},
        {"1499999", "6", "0.5", "1000000"},  // the quotient is not rounded before the cut
        {"1500000", "6", "0.5", "2000000"},
        {"1099999", "6", "0.9", "1000000"},
        {"1100000", "6", "0.9", "2000000"},
        // units given as themselves (value form reaching the routine)
        {"1234", "10", "0.5", "1230"},
        {"1250", "100", "0.5", "1300"},
        {"12345", "1000", "0", "12000"},
        {"15000", "10000", "0.5", "20000"},
        {"123456", "100000", "0.9", "200000"},
        {"1499999", "1000000", "0.5", "1000000"},
        {"2500000", "1000000", "0.5", "3000000"},
        // a fractional mode counts by its whole part
        {"1234", "1.7", "0.5", "1230"},
        {"1234", "10.5", "0.5", "1230"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(trace(c));
        EXPECT_EQ(RoundByMode(M(c.value), M(c.mode), M(c.cut)), M(c.expected));
    }
}

// Modes 7, 8 and 9 keep 2, 3 and 4 leading digits, so the unit depends on the value: 123456 has
// six digits, mode 7 makes the unit 10000, and 12.3456 + 0.5 truncates to 12, giving 120000. When
// there is nothing to drop the value comes back untouched, decimals included, as 1234.5 does in
// mode 9.
TEST(RoundByMode, KeepsSignificantDigitsOfTheWholeYen) {
    const RoundCase cases[] = {
        {"123456", "7", "0.5", "120000"},
        {"123456", "8", "0.5", "123000"},
        {"123456", "9", "0.5", "123500"},
        {"125000", "7", "0.5", "130000"},
        {"129999", "7", "0", "120000"},
        {"121000", "7", "0.9", "130000"},
        {"987", "9", "0.5", "987"},          // nothing to drop
        {"987", "8", "0.5", "987"},
        {"9876", "8", "0.5", "9880"},
        {"98", "7", "0.5", "98"},
        {"0", "7", "0.5", "0"},
        {"0.75", "7", "0.5", "0.75"},        // one integer digit: nothing to drop
        // decimals do not count as digits: 1234.5 keeps 2, 3, 4 digits of 1234
        {"1234.5", "7", "0.5", "1200"},
        {"1234.5", "8", "0.5", "1230"},
        {"1234.5", "9", "0.5", "1234.5"},
        {"99999.99", "8", "0.5", "100000"},
        // the sign does not count either; the cut still goes toward zero on negative values
        {"-1234", "7", "0.5", "-1100"},
        {"-1234", "8", "0", "-1230"},
        {"-1250", "7", "0.5", "-1200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(trace(c));
        EXPECT_EQ(RoundByMode(M(c.value), M(c.mode), M(c.cut)), M(c.expected));
    }
}

// The cut is not mirrored for negative values, so it pulls them toward zero: -1234 in mode 1
// becomes -123.4 + 0.5 = -122.9, truncated to -122, hence -1220. Code that rounds the absolute
// value and restores the sign would give -1230 and fail here.
TEST(RoundByMode, AddsTheCutWhateverTheSign) {
    const RoundCase cases[] = {
        {"-1234", "1", "0.5", "-1220"},
        {"-1235", "1", "0.5", "-1230"},
        {"-1236", "1", "0.5", "-1230"},
        {"-1234", "1", "0", "-1230"},
        {"-1239", "1", "0.9", "-1230"},
        {"-5", "0", "0.5", "-4"},
        {"-5", "0", "0", "-5"},
        {"-5", "0", "0.9", "-4"},
        {"-0.4", "0", "0.5", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(trace(c));
        EXPECT_EQ(RoundByMode(M(c.value), M(c.mode), M(c.cut)), M(c.expected));
    }
}

// An unknown mode must not even drop the decimals, which is why 1234.5678 is among the values. The
// modes sit just beside valid ones, such as 11 after 10 and 1000001 after 1000000.
TEST(RoundByMode, LeavesTheValueUnchangedForModesOutsideTheTable) {
    for (const char* mode : {"-1", "11", "12", "99", "101", "999", "1000001", "10000000"}) {
        for (const char* value : {"1234.5678", "-98765", "0"}) {
            SCOPED_TRACE(std::string(value) + " mode " + mode);
            EXPECT_EQ(RoundByMode(M(value), M(mode), M("0.5")), M(value));
        }
    }
}

TEST(RoundByMode, ValueFormOneReachesItAsWholeYen) {
    EXPECT_EQ(DigitModeFromValueForm(M("1")), M("0"));
    EXPECT_EQ(DigitModeFromValueForm(M("10")), M("10"));
    EXPECT_EQ(DigitModeFromValueForm(M("7")), M("7"));
    EXPECT_EQ(RoundByMode(M("1234.5"), DigitModeFromValueForm(M("1")), M("0.5")), M("1235"));
    EXPECT_EQ(RoundByMode(M("1235"), DigitModeFromValueForm(M("10")), M("0.5")), M("1240"));
}

// The percentage is divided out before the cut is added, and only then is the sum truncated: 10%
// of 12345 is 1234.5, and adding 0.5 gives 1235. Truncating earlier would lose the half and return
// 1234.
TEST(RateAmount, IsAPercentageInWholeYen) {
    struct Case { const char* rate; const char* base; const char* cut; const char* expected; };
    const Case cases[] = {
        {"0", "5000", "0.9", "0"},
        {"0", "5000", "0.5", "0"},
        {"10", "12345", "0.5", "1235"},
        {"10", "12345", "0", "1234"},
        {"10", "12341", "0.9", "1235"},
        {"10", "12340.5", "0.9", "1234"},   // 1234.05: less than a tenth
        {"3.5", "1000", "0", "35"},
        {"100", "987", "0.5", "987"},
        {"12.7", "3", "0.9", "1"},          // 0.381 + 0.9
        {"8", "-12345", "0.5", "-987"},     // -987.6 + 0.5 toward zero
        {"3.3333", "15", "0.5", "0"},       // 0.499995 + 0.5 stays below 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + "% of " + c.base + " cut " + c.cut);
        EXPECT_EQ(RateAmount(M(c.rate), M(c.base), M(c.cut)), M(c.expected));
    }
}

TEST(ExactAmounts, NeverLoseATenThousandthToBinaryFractions) {
    // 3 x 12.7 + 0.9 is 39 exactly; binary floating point makes it 38.99999999999999.
    EXPECT_EQ(rounding::TruncProduct(M("12.7"), M("3"), M("0.9")), M("39"));
    // The product 17.1 plus 0.9 lands exactly on 18, so the smallest downward error would yield
    // 17.
    EXPECT_EQ(rounding::TruncProduct(M("5.7"), M("3"), M("0.9")), M("18"));
    EXPECT_EQ(rounding::TruncProduct(M("333.33"), M("3"), M("0.5")), M("1000"));
    EXPECT_EQ(rounding::TruncProduct(M("333.33"), M("3"), M("0")), M("999"));
    EXPECT_EQ(rounding::TruncProduct(M("0.1"), M("3"), M("0.7")), M("1"));
    // In binary floating point 1.15 x 100 falls just below 115, and with a cut of 0 nothing would
    // lift it back over the boundary.
    EXPECT_EQ(rounding::TruncProduct(M("1.15"), M("100"), M("0")), M("115"));
    EXPECT_EQ(rounding::TruncProduct(M("4.35"), M("100"), M("0")), M("435"));
    EXPECT_EQ(rounding::TruncProductDiv(M("10"), M("13000"), 100, M("0")), M("1300"));
    EXPECT_EQ(rounding::TruncProductDiv(M("8"), M("12345"), 100, M("0.9")), M("988"));
    // the statutory welfare formula: 100000 x 15% x 20% x 100%
    EXPECT_EQ(rounding::TruncWelfare(M("100000"), M("15"), M("20"), M("100"), M("0.5")), M("3000"));
    // The product of all the rates is 3703.71 and the cut is added once, at the end: 3704.21
    // truncates to 3704.
    EXPECT_EQ(rounding::TruncWelfare(M("123457"), M("15"), M("20"), M("100"), M("0.5")), M("3704"));
    EXPECT_EQ(rounding::TruncWelfare(M("123456"), M("15.5"), M("21"), M("90"), M("0.5")), M("3617"));
}

// The second argument is the number of steps in one unit, so 100 keeps two decimals. For 1.205 at
// 10 with cut 0.9: 12.05 + 0.9 = 12.95, truncated to 12 steps, or 1.2.
TEST(ExactAmounts, CutQuantitiesToThePrecision) {
    EXPECT_EQ(rounding::TruncToPrecision(M("1.2345"), 100, M("0")), M("1.23"));
    EXPECT_EQ(rounding::TruncToPrecision(M("1.2345"), 1000, M("0.5")), M("1.235"));
    EXPECT_EQ(rounding::TruncToPrecision(M("1.25"), 10, M("0.5")), M("1.3"));
    EXPECT_EQ(rounding::TruncToPrecision(M("1.21"), 10, M("0.9")), M("1.3"));
    EXPECT_EQ(rounding::TruncToPrecision(M("1.205"), 10, M("0.9")), M("1.2"));
    EXPECT_EQ(rounding::TruncToPrecision(M("-1.2345"), 100, M("0")), M("-1.23"));
}

TEST(ExactAmounts, CountIntegerDigits) {
    EXPECT_EQ(rounding::IntegerDigits(M("0")), 1);
    EXPECT_EQ(rounding::IntegerDigits(M("0.9999")), 1);
    EXPECT_EQ(rounding::IntegerDigits(M("9.5")), 1);
    EXPECT_EQ(rounding::IntegerDigits(M("10")), 2);
    EXPECT_EQ(rounding::IntegerDigits(M("-1234.5")), 4);
    // The lowest raw value has no positive counterpart in 64 bits, so digits cannot be counted by
    // simply negating it. Its whole part, 922337203685477, has 15 digits.
    EXPECT_EQ(rounding::IntegerDigits(Money::fromRaw(std::numeric_limits<qint64>::min())), 15);
}

TEST(CutLevel, AcceptsOnlyTheThreeSettings) {
    EXPECT_TRUE(IsCutLevel(M("0.5")));
    EXPECT_TRUE(IsCutLevel(M("0.9")));
    EXPECT_TRUE(IsCutLevel(M("0")));
    EXPECT_FALSE(IsCutLevel(M("0.4")));
    EXPECT_FALSE(IsCutLevel(M("1")));
    EXPECT_FALSE(IsCutLevel(M("-0.5")));
}

// The field gets narrower as decimals are added: 7 characters for one decimal, 6 for two and 5 for
// three. Rounding here is symmetric, unlike the cuts: -1.25 shows as -1.3, while adding a 0.5 cut
// and truncating would give -1.2. A precision outside 10, 100 and 1000 yields an empty text in
// these cases.
TEST(FormatQuantity, ShowsTheDecimalsOfThePrecisionRightAligned) {
    struct Case { const char* quantity; const char* precision; const char* expected; };
    const Case cases[] = {
        {"12.5", "100", " 12.50"},
        {"12.5", "1000", "12.500"},     // longer than its field: not cut
        {"12.5", "10", "   12.5"},
        {"0", "10", "    0.0"},
        {"1.25", "10", "    1.3"},      // half away from zero on the exact value
        {"-1.25", "10", "   -1.3"},
        {"1.0005", "1000", "1.001"},
        {"1234567.891", "100", "1234567.89"},
        {"12.5", "0.5", ""},            // not a quantity precision
        {"12.5", "1", ""},
        {"12.5", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " at " + c.precision);
        EXPECT_EQ(FormatQuantity(M(c.quantity), M(c.precision)), QString::fromUtf8(c.expected));
    }
}

TEST(FormatQuantity, OnTheSheetShowsTheDecimalsTheEngineComputesWith) {
    EstimateDataSet ds;
    ds.CalcSettings.QuantityPrecision = M("1000");
    EXPECT_EQ(FormatQuantity(ds, M("1.5")), QStringLiteral("1.500"));
    // A precision the settings cannot hold (older sheets carry 0.5) is computed as 100, so it shows as 100.
    ds.CalcSettings.QuantityPrecision = M("0.5");
    // The overload taking the data set normalizes the precision first; passing 0.5 straight to the
    // other overload gives an empty text, as the table above shows.
    EXPECT_EQ(FormatQuantity(ds, M("1.5")), QStringLiteral("  1.50"));
}

}  // namespace

namespace {

// truncate(a × b ÷ divisor + cut) formed exactly in 128 bits: the rule the 64-bit path of small operands keeps.
Money referenceTrunc(Money a, Money b, qint64 divisor, Money cut) {
    const __int128 d = static_cast<__int128>(Money::kScale) * divisor;
    // Both raw factors carry the scale, so their product carries it twice. The cut has it once and
    // is multiplied by scale and divisor to match, which lets it be added before the only
    // division.
    const __int128 sum = static_cast<__int128>(a.raw()) * b.raw() + static_cast<__int128>(cut.raw()) * d;
    // Integer division truncates toward zero, as the rule requires, and the last factor turns
    // whole units back into a raw value. Raw 5000 times raw 10000 with cut 0.5 and divisor 1:
    // 50000000 + 50000000 over 100000000 is 1, so the raw result is 10000.
    return Money::fromRaw(static_cast<qint64>(sum / (d * Money::kScale) * Money::kScale));
}

TEST(Rounding, SmallOperandsGiveTheExactTruncationsEveryCutAndSign) {
    const qint64 edge = 0x7FFFFFFF;
    // The values around 5000 straddle one half, and those around edge straddle the largest signed
    // 32-bit number, so pairs fall on both sides of the small operand limit with either sign.
    const qint64 raws[] = {0, 1, -1, 4999, 5000, 5001, -5000, 10000, 123456, -654321, 99990000, edge, -edge,
                           edge + 1, -edge - 1, 3000000000LL};
    for (const Money cut : {kCutHalfUp, kCutRaise, kCutDown}) {
        for (qint64 a : raws) {
            for (qint64 b : raws) {
                SCOPED_TRACE(std::to_string(a) + " * " + std::to_string(b) + " cut " + std::to_string(cut.raw()));
                EXPECT_EQ(rounding::TruncProduct(Money::fromRaw(a), Money::fromRaw(b), cut),
                          referenceTrunc(Money::fromRaw(a), Money::fromRaw(b), 1, cut));
                EXPECT_EQ(rounding::TruncProductDiv(Money::fromRaw(a), Money::fromRaw(b), 100, cut),
                          referenceTrunc(Money::fromRaw(a), Money::fromRaw(b), 100, cut));
            }
        }
    }
}

}  // namespace
