/*
 * Checks the text side of a number box: writing a value as text, reading text back, and changing
 * the text by key, paste or arrow step. The settings travel in a NumberRules value and the state
 * of the edit line in an EditText, which holds the text, the caret, and the start and length of
 * the selection. The editing functions return the new state instead of changing a widget, so each
 * result can be fed into the next call. Where a text or a paste can be refused, the result is an
 * empty optional.
 */
#include "controls/NumberText.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace controls;

namespace {

// A figure of -1 leaves the number of decimals open, and one from 0 up limits it. Cases that name
// no mode cut toward zero.
NumberRules decimalRules(int figure = -1, TRoundMode mode = TRoundMode::rmDown) {
    NumberRules r;
    r.figure = figure;
    r.roundMode = mode;
    return r;
}

// One value with its rules and the two results expected: the text, and the number that text stands
// for. The number follows rounding and limits, so 2.675 at two decimals is expected back as 2.68.
struct DisplayCase {
    const char* name;
    long double value;
    NumberRules rules;
    const char* text;
    long double shownValue;
};

// The rules come in by value, so the change is made on a copy and the altered rules can be written
// straight into a table row.
NumberRules with(NumberRules r, auto&& change) {
    change(r);
    return r;
}

}  // namespace

TEST(FormatNumber, WritesTheValueWithTheBoxRules) {
    // 2.675 and 1.255 have no exact binary form, so rounding has to go by the decimal digits or
    // they could fall to the wrong side. Rounding also comes before the test for a hidden zero:
    // 0.004 at two decimals is cut to 0 and shows nothing. Hex writes a negative value as its
    // 32-bit pattern, -1 as FFFFFFFF, unless validMinus asks for a sign. 3e9 is above 2147483647
    // and is held at that limit.
    const DisplayCase cases[] = {
        {"free decimals", 1234.5L, decimalRules(), "1234.5", 1234.5L},
        {"round on the digits shown", 2.675L, decimalRules(2, TRoundMode::rmRound), "2.68", 2.68L},
        {"round a negative on its magnitude", -1.255L, decimalRules(2, TRoundMode::rmRound), "-1.26", -1.26L},
        {"cut toward zero", 1.999L, decimalRules(2, TRoundMode::rmDown), "1.99", 1.99L},
        {"up away from zero", 1.001L, decimalRules(2, TRoundMode::rmUp), "1.01", 1.01L},
        {"carry past the first decimal", -0.96L, decimalRules(1, TRoundMode::rmRound), "-1.0", -1.0L},
        {"carry into a new digit", 9.96L, decimalRules(1, TRoundMode::rmRound), "10.0", 10.0L},
        {"no decimals drops the separator", 12.5L, decimalRules(0, TRoundMode::rmRound), "13", 13.0L},
        {"carry beyond 32 bits", 2999999999.995L, decimalRules(2, TRoundMode::rmRound), "3000000000.00", 3e9L},
        {"fixed pads", 3.0L, with(decimalRules(2), [](auto& r) { r.fixed = true; }), "3.00", 3.0L},
        {"fixed pads a short fraction", 3.1L, with(decimalRules(2), [](auto& r) { r.fixed = true; }), "3.10", 3.1L},
        {"comma keeps the minus of -0", -0.5L, with(decimalRules(), [](auto& r) { r.comma = true; }), "-0.5", -0.5L},
        {"comma shows yen amounts above 32 bits", 3000000000.0L,
         with(decimalRules(), [](auto& r) { r.comma = true; }), "3,000,000,000", 3e9L},
        {"zero hidden", 0.0L, with(decimalRules(), [](auto& r) { r.zeroVisible = false; }), "", 0.0L},
        {"rounds to a hidden zero", 0.004L, with(decimalRules(2), [](auto& r) { r.zeroVisible = false; }), "", 0.0L},
        {"small values in plain digits", 0.00001L, decimalRules(), "0.00001", 0.00001L},
        {"large values in plain digits", 1e20L, decimalRules(), "100000000000000000000", 1e20L},
        {"limit clamps to max", 15.0L,
         with(decimalRules(), [](auto& r) { r.limit = true; r.min = 1; r.max = 12; }), "12", 12.0L},
        {"limit without loMax keeps it", 15.0L,
         with(decimalRules(), [](auto& r) { r.limit = true; r.min = 1; r.max = 12; r.limitMax = false; }), "15", 15.0L},
        {"hex with figure digits", 255.0L,
         with(decimalRules(4), [](auto& r) { r.numberType = TNumberType::ntHex; }), "00FF", 255.0L},
        {"hex of a negative is its 32-bit pattern", -1.0L,
         with(decimalRules(), [](auto& r) { r.numberType = TNumberType::ntHex; }), "FFFFFFFF", -1.0L},
        {"hex clamps to 32 bits", 3e9L,
         with(decimalRules(), [](auto& r) { r.numberType = TNumberType::ntHex; }), "7FFFFFFF", 2147483647.0L},
        {"hex with a minus sign", -255.0L,
         with(decimalRules(), [](auto& r) { r.numberType = TNumberType::ntHex; r.validMinus = true; }), "-FF", -255.0L},
        {"hex rounds with the mode", 10.5L,
         with(decimalRules(-1, TRoundMode::rmRound), [](auto& r) { r.numberType = TNumberType::ntHex; }), "B", 11.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the text shown before. It is empty here, so no leading plus is
        // carried over.
        const NumberDisplay d = formatNumber(c.value, QString(), c.rules);
        EXPECT_EQ(d.text, QString::fromUtf8(c.text));
        // The tolerance grows with the value, because a double holds only some 15 to 17 digits,
        // and stays at 1e-9 for values up to 1. The text above is compared exactly.
        EXPECT_NEAR(double(d.value), double(c.shownValue), 1e-9 * std::max(1.0, std::fabs(double(c.shownValue))));
    }
}

TEST(FormatNumber, KeepsALeadingPlusThatIsShown) {
    EXPECT_EQ(formatNumber(123, QStringLiteral("+123"), decimalRules()).text, QStringLiteral("+123"));
    // A negative value replaces the old plus with its own minus.
    EXPECT_EQ(formatNumber(-5, QStringLiteral("+3"), decimalRules()).text, QStringLiteral("-5"));
}

TEST(GeneralNumberText, UsesScientificOutsideTheFixedRange) {
    const QChar dot = QLatin1Char('.');
    EXPECT_EQ(generalNumberText(0.00001L, dot), QStringLiteral("1E-5"));
    EXPECT_EQ(generalNumberText(1.5e20L, dot), QStringLiteral("1.5E20"));
    // 0.0001 is still written out; one decimal place further, at 0.00001, the scientific form
    // takes over.
    EXPECT_EQ(generalNumberText(0.0001L, dot), QStringLiteral("0.0001"));
    EXPECT_EQ(generalNumberText(0.0L, dot), QStringLiteral("0"));
    EXPECT_EQ(plainNumberText(1.5e-5L, dot), QStringLiteral("0.000015"));
    // 1.5e20 has 21 digits: 15 followed by 19 zeros.
    EXPECT_EQ(plainNumberText(1.5e20L, dot), QStringLiteral("15") + QString(19, QLatin1Char('0')));
}

TEST(ParseNumberText, ReadsDecimalAndHexTexts) {
    struct Case { const char* text; TNumberType type; bool validMinus; std::optional<long double> value; };
    // An empty text and a lone minus read as 0, while a lone separator is refused because it has
    // no digit on either side. Hex texts are 32-bit patterns, so FFFFFFFF reads as -1, and nine
    // digits no longer fit. A minus before hex digits is read only with validMinus.
    const Case cases[] = {
        {"", TNumberType::ntDecimal, false, 0.0L},
        {"-", TNumberType::ntDecimal, false, 0.0L},
        {"1,234.5", TNumberType::ntDecimal, false, 1234.5L},
        {"9223372036854775807", TNumberType::ntDecimal, false, 9223372036854775807.0L},
        {"100000000000000000000", TNumberType::ntDecimal, false, 1e20L},  // beyond 64 bits: a floating value
        {"-100000000000000000000", TNumberType::ntDecimal, false, -1e20L},
        {".", TNumberType::ntDecimal, false, std::nullopt},
        {"-.", TNumberType::ntDecimal, false, std::nullopt},
        {"5.", TNumberType::ntDecimal, false, 5.0L},
        {".5", TNumberType::ntDecimal, false, 0.5L},
        {"12a", TNumberType::ntDecimal, false, std::nullopt},
        {"FFFFFFFF", TNumberType::ntHex, false, -1.0L},
        {"7fffffff", TNumberType::ntHex, false, 2147483647.0L},
        {"123456789", TNumberType::ntHex, false, std::nullopt},  // more than 8 digits
        {"-FF", TNumberType::ntHex, true, -255.0L},
        {"-FF", TNumberType::ntHex, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NumberRules r;
        r.numberType = c.type;
        r.validMinus = c.validMinus;
        const auto v = parseNumberText(QString::fromUtf8(c.text), r);
        // Both sides must agree on whether there is a value before the next line reads the
        // expected one.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) EXPECT_EQ(*v, *c.value);
    }
}

// Down cuts toward zero (-2.5 gives -2), up goes away from it (2.1 gives 3), and round takes
// halves away from it (-2.5 gives -3). Values beyond 64 bits stop at the limit, since converting
// them directly would be undefined.
TEST(RoundedInt64, RoundsWithTheModeAndSaturates) {
    EXPECT_EQ(roundedInt64(-2.5L, TRoundMode::rmRound), -3);
    EXPECT_EQ(roundedInt64(-2.5L, TRoundMode::rmDown), -2);
    EXPECT_EQ(roundedInt64(2.1L, TRoundMode::rmUp), 3);
    EXPECT_EQ(roundedInt64(3000000000.4L, TRoundMode::rmDown), 3000000000LL);
    EXPECT_EQ(roundedInt64(1e30L, TRoundMode::rmDown), std::numeric_limits<qint64>::max());
}

TEST(KeyAccepted, FiltersCharactersAndIntegerLength) {
    NumberRules r;
    r.maxIntLength = 3;
    // The caret stands after the third digit with nothing selected, so the integer part is already
    // at its limit of 3.
    const EditText full{QStringLiteral("123.4"), 3, 3, 0};
    EXPECT_FALSE(keyAccepted(QLatin1Char('5'), full, r)) << "a fourth integer digit";
    EXPECT_TRUE(keyAccepted(QLatin1Char('5'), {full.text, 5, 5, 0}, r)) << "after the separator";
    // Digit 2 is selected and gives way to the 5: 153.4 still has three integer digits.
    EXPECT_TRUE(keyAccepted(QLatin1Char('5'), {full.text, 2, 1, 1}, r)) << "replacing a selected digit";
    // With the separator gone the text would be 12354, five integer digits.
    EXPECT_FALSE(keyAccepted(QLatin1Char('5'), {full.text, 4, 3, 1}, r)) << "replacing only the separator";
    // The sign does not count as an integer digit.
    EXPECT_TRUE(keyAccepted(QLatin1Char('-'), full, r));
    EXPECT_FALSE(keyAccepted(QLatin1Char('a'), {QString(), 0, 0, 0}, NumberRules{}));
    // U+3042 is a hiragana letter.
    EXPECT_FALSE(keyAccepted(QChar(0x3042), {QString(), 0, 0, 0}, NumberRules{}));

    NumberRules hex;
    hex.numberType = TNumberType::ntHex;
    EXPECT_TRUE(keyAccepted(QLatin1Char('f'), {QString(), 0, 0, 0}, hex));
    EXPECT_FALSE(keyAccepted(QLatin1Char('-'), {QString(), 0, 0, 0}, hex));
    // Without validMinus a plus is refused in front of plain hex digits, but passes when the text
    // starts with a minus.
    EXPECT_FALSE(keyAccepted(QLatin1Char('+'), {QStringLiteral("1"), 0, 0, 0}, hex));
    EXPECT_TRUE(keyAccepted(QLatin1Char('+'), {QStringLiteral("-1"), 0, 0, 0}, hex));
}

TEST(SignKey, TogglesTheSignInFront) {
    const NumberRules r;
    EditText e = signKey(QLatin1Char('-'), {QStringLiteral("123"), 1, 1, 0}, r);
    EXPECT_EQ(e.text, QStringLiteral("-123"));
    // The new character in front pushes the caret from 1 to 2, so it stays behind the same digit;
    // removing the sign below takes it back to 1.
    EXPECT_EQ(e.caret, 2);
    e = signKey(QLatin1Char('-'), e, r);
    EXPECT_EQ(e.text, QStringLiteral("123"));
    EXPECT_EQ(e.caret, 1);
    e = signKey(QLatin1Char('+'), {QStringLiteral("-123"), 0, 0, 0}, r);
    EXPECT_EQ(e.text, QStringLiteral("+123"));
    // One sign replaces the other, so the length and the caret stay as they are.
    EXPECT_EQ(e.caret, 0);
    e = signKey(QLatin1Char('+'), {QStringLiteral("+123"), 0, 0, 0}, r);
    EXPECT_EQ(e.text, QStringLiteral("123"));
    EXPECT_EQ(e.caret, 0) << "never below 0";
    e = signKey(QLatin1Char('-'), {QStringLiteral("123"), 2, 0, 2}, r);
    EXPECT_EQ(e.text, QStringLiteral("-3")) << "a selection at the start is deleted first";
}

TEST(PasteNumberText, TakesOnlyNumberCharacters) {
    struct Case { const char* name; EditText before; const char* clip; int maxIntLength; std::optional<const char*> after; };
    // Signs, separators and limits are judged against the text already there. In "3." the pasted
    // separator is dropped because there is one, which gives 3.125. Before the minus of "-5"
    // nothing can be inserted, as the sign has to stay in front. "12" with a limit of 3 takes only
    // the first digit of 3456, but after a separator the limit no longer applies.
    const Case cases[] = {
        {"fraction after a separator", {QStringLiteral("3."), 2, 2, 0}, "12.5", 0, "3.125"},
        {"letters dropped", {QString(), 0, 0, 0}, "a1b2,3円", 0, "123"},
        {"sign only in front", {QString(), 0, 0, 0}, "-12-3", 0, "-123"},
        {"sign at or after the caret refuses", {QStringLiteral("-5"), 0, 0, 0}, "7", 0, std::nullopt},
        {"selection replaced", {QStringLiteral("1234"), 3, 1, 2}, "9", 0, "194"},
        {"integer length kept", {QStringLiteral("12"), 2, 2, 0}, "3456", 3, "123"},
        {"decimals beyond the integer limit", {QStringLiteral("123."), 4, 4, 0}, "456", 3, "123.456"},
        {"nothing to paste", {QStringLiteral("1"), 1, 1, 0}, "", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberRules r;
        // A limit of 0 means no limit, as the rows with 0 show by taking all their digits.
        r.maxIntLength = c.maxIntLength;
        const auto out = pasteNumberText(c.before, QString::fromUtf8(c.clip), r);
        ASSERT_EQ(out.has_value(), c.after.has_value());
        if (out) EXPECT_EQ(out->text, QString::fromUtf8(*c.after));
    }
}

TEST(CommaRewrite, KeepsTheCaretAfterTheTypedDigit) {
    const QChar dot = QLatin1Char('.'), comma = QLatin1Char(',');
    EditText e{QStringLiteral("1234"), 4, 4, 0};
    e = commaRewrite(e, dot, comma);
    EXPECT_EQ(e.text, QStringLiteral("1,234"));
    // The added comma lies before the caret, which moves from 4 to 5 and stays behind the 4.
    EXPECT_EQ(e.caret, 5);
    e = commaRewrite({QStringLiteral("1,2345"), 6, 6, 0}, dot, comma);
    EXPECT_EQ(e.text, QStringLiteral("12,345"));
    // The comma only moves here, from after the 1 to after the 2; the text keeps its six
    // characters and the caret its place.
    EXPECT_EQ(e.caret, 6);
    // Grouping drops a leading plus and puts a 0 in front of a bare separator.
    EXPECT_EQ(groupThousands(QStringLiteral("+1234.5"), dot, comma), QStringLiteral("1,234.5"));
    EXPECT_EQ(groupThousands(QStringLiteral("-.5"), dot, comma), QStringLiteral("-0.5"));
    // 23 digits are more than a 64-bit integer holds, so grouping has to work on the characters
    // and not on a number.
    EXPECT_EQ(groupThousands(QStringLiteral("12345678901234567890123"), dot, comma),
              QStringLiteral("12,345,678,901,234,567,890,123"));
}

TEST(StepNumber, StepsAndWrapsAtTheLimits) {
    NumberRules r;
    r.limit = true;
    r.min = 1;
    r.max = 12;
    // 12 + 1 passes the maximum, so wrapping goes on at the minimum, 1. With wrapping off, the
    // next line expects the value to stay at 12.
    EXPECT_EQ(stepNumber(12, TArrowKeyDirection::adUp, 1, true, r), 1);
    EXPECT_EQ(stepNumber(12, TArrowKeyDirection::adUp, 1, false, r), 12);
    EXPECT_EQ(stepNumber(1, TArrowKeyDirection::adDown, 1, true, r), 12);
    EXPECT_EQ(stepNumber(5, TArrowKeyDirection::adNone, 1, true, r), 5);
    r.limitMin = false;
    EXPECT_EQ(stepNumber(12, TArrowKeyDirection::adUp, 1, true, r), 12) << "wrapping needs both bounds";
}
