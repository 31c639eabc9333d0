/*
 * Covers the small text helpers behind amounts and semicolon-separated lines. FieldText makes one
 * typed text fit for a field, JoinFields closes each field with ";", and GetDelimitedField finds a
 * field again by its position, counted from 1. StrictFieldReader turns such texts into numbers and
 * remembers what went wrong first. The last test guards the size and order of the constant tables
 * and their fitness for CP932.
 */
#include "common/Udactcalc.h"
#include "common/Umodule_system.h"
#include "common/module_string.h"

#include "platform/Cp932.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MoneyText, GroupsThousandsWithoutDecimalsOrLocale) {
    struct Case {
        const char* amount;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"0", "0"},
        {"500", "500"},
        {"-500", "-500"},
        {"1000", "1,000"},
        {"1234567", "1,234,567"},
        {"-1234567", "-1,234,567"},
        {"999999", "999,999"},
        {"100000", "100,000"},
        {"1234.4999", "1,234"},
        {"1234.5", "1,235"},    // half away from zero
        {"-1234.5", "-1,235"},
        {"-0.4", "0"},          // no "-0"
        {"922337203685477.5807", "922,337,203,685,478"},
        {"-922337203685477.5808", "-922,337,203,685,478"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.amount);
        const auto m = Money::parse(U(c.amount));
        ASSERT_TRUE(m.has_value() || c.amount[0] == '-');
        // An amount is a 64-bit count of ten-thousandths, so the last case is the lowest raw
        // value, one step further from zero than the highest. When parse gives nothing for a
        // negative text, that raw value is used instead; for any other case the comparison below
        // would then fail.
        const Money amount = m ? *m : Money::fromRaw(std::numeric_limits<qint64>::min());
        EXPECT_EQ(MoneyText(amount), U(c.expected));
    }
}

TEST(DigitsOnly, KeepsOnlyAsciiDigitsInOrder) {
    EXPECT_EQ(DigitsOnly(U("TEL 03-1234-5678")), U("0312345678"));
    EXPECT_EQ(DigitsOnly(U("電話０３-12")), U("12"));  // full-width digits go
    EXPECT_EQ(DigitsOnly(QString()), QString());
}

TEST(TrimLeadingSpaces, DropsHalfAndFullWidthBlanksAtTheStart) {
    // Half-width and full-width blanks may be mixed at the start; the blank at the end stays.
    EXPECT_EQ(TrimLeadingSpaces(U("  　a b ")), U("a b "));
    EXPECT_EQ(TrimLeadingSpaces(U(" 　 ")), QString());
    EXPECT_EQ(TrimLeadingSpaces(U("\ta")), U("\ta"));  // only the two kinds of space
}

TEST(RemoveCrLf, RemovesEveryLineBreakCharacter) {
    // Nothing is put in place of a break, so "t\nWHERE" closes up to "tWHERE".
    EXPECT_EQ(RemoveCrLf(U("SELECT *\r\nFROM t\nWHERE\r a=1")), U("SELECT *FROM tWHERE a=1"));
}

TEST(FieldText, KeepsATypedTextInsideItsFieldAndLine) {
    struct Case { const char* typed; const char* field; };
    // A ";" is replaced by its full-width form, so the text stays readable, while control
    // characters other than the tab are dropped. The literal with \x01 is split in two because the
    // "be" of "bell" would otherwise be read as further hex digits.
    const Case cases[] = {
        {"角ダクト", "角ダクト"},
        {"a;b;", "a；b；"},                // a ";" would end the field and shift every later one
        {"一行目\r\n二行目\n", "一行目二行目"},   // a line break would end the line
        {"x\ty", "x\ty"},                 // the tab separates nothing in these files
        {"\x01" "bell\x7f", "bell"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FieldText(U(c.typed)), U(c.field));
    }
}

TEST(JoinFields, ClosesEveryFieldWithASemicolon) {
    struct Case { QStringList fields; const char* line; };
    // Since the last field is closed too, a line has as many semicolons as fields, and two empty
    // fields can be told from none.
    const Case cases[] = {
        {{U("WM_DATAWRITE"), U("ダクト"), U("0")}, "WM_DATAWRITE;ダクト;0;"},
        {{QString(), QString()}, ";;"},   // empty fields keep their places
        {{U("a")}, "a;"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(JoinFields(c.fields), U(c.line));
        // What a reader of the line finds again.
        for (int i = 0; i < c.fields.size(); ++i) EXPECT_EQ(GetDelimitedField(JoinFields(c.fields), i + 1), c.fields[i]);
    }
}

TEST(StrictFieldReader, ReadsNumbersAndKeepsTheFirstFailure) {
    StrictFieldReader strict;
    EXPECT_EQ(strict.integer(U("-2147483648")), std::numeric_limits<qint32>::min());
    // The raw amount counts ten-thousandths: 1234.5 * 10000 = 12345000.
    EXPECT_EQ(strict.money(U("1234.5")), Money::fromRaw(12345000));
    EXPECT_TRUE(strict.error.isEmpty());

    struct Case { const char* text; bool integer; };
    // 2147483648 is one more than the largest 32-bit integer. The flag picks the conversion to run
    // and also the wording of the expected message.
    const Case failures[] = {{"2147483648", true}, {"abc", true}, {"1.5", true}, {"", false}, {"x1", false}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.text);
        // The reader keeps its first error, so each case needs a fresh one.
        StrictFieldReader r;
        if (c.integer) EXPECT_EQ(r.integer(U(c.text)), 0);
        else EXPECT_EQ(r.money(U(c.text)), Money());
        EXPECT_EQ(r.error, LineConversionErrorText(U(c.text), c.integer));
    }

    // A later failure does not replace the first one.
    EXPECT_EQ(strict.money(U("one")), Money());
    // This is the second failure in the same reader: it still returns 0, but the error checked
    // next is that of "one".
    EXPECT_EQ(strict.integer(U("two")), 0);
    EXPECT_EQ(strict.error, LineConversionErrorText(U("one"), false));
}

TEST(CutToCapacity, CutsCp932BytesOnACharacterBoundary) {
    // Each of these characters takes two bytes in CP932, so 4 bytes hold two of them and a fifth
    // byte is left unused. Half-width katakana take one byte each, so 4 bytes hold four.
    EXPECT_EQ(CutToCapacity(U("ダクト"), 4), U("ダク"));
    EXPECT_EQ(CutToCapacity(U("ダクト"), 5), U("ダク"));   // never half a double-byte character
    EXPECT_EQ(CutToCapacity(U("abc"), 4), U("abc"));
    EXPECT_EQ(CutToCapacity(U("ｱｲｳｴｵ"), 4), U("ｱｲｳｴ"));
}

TEST(ConstantTables, HaveTheirSizesAndEnds) {
    ASSERT_EQ(PrefectureNames.size(), 47);
    EXPECT_EQ(PrefectureNames.front(), U("北海道"));
    // The entries checked agree with the JIS prefecture codes less one: 東京都 has code 13 and index
    // 12.
    EXPECT_EQ(PrefectureNames.at(12), U("東京都"));
    EXPECT_EQ(PrefectureNames.back(), U("沖縄県"));
    ASSERT_EQ(DuctWorkCategories.size(), 17);
    EXPECT_EQ(DuctWorkCategories.back(), U("共通費"));
    ASSERT_EQ(DuctAreaFormulas.size(), 5);
    EXPECT_TRUE(DuctAreaFormulas.front().isEmpty());
    ASSERT_EQ(DuctKinds.size(), 8);
    EXPECT_EQ(DuctKinds.at(7), U("コーナーボルト、共板フランジ工法"));
    // Every text is written into CP932 files.
    for (const QStringList* table : {&PrefectureNames, &DuctWorkCategories, &DuctAreaFormulas, &DuctKinds}) {
        for (const QString& t : *table) EXPECT_TRUE(platform::isCp932Representable(t)) << t.toStdString();
    }
}

}  // namespace
