/*
 * Checks the settings in memory, with no file or database involved. EstimateConfLines turns them
 * into "[key]=value" lines and ApplyEstimateConfLines reads such lines over the values already
 * there, so a missing or bad line leaves its setting unchanged. Calculation choices are held as
 * the engine's own values: SetCalcChoice converts an index to the value, CalcChoice converts it
 * back. The estconf notes and the user data have similar pairs of functions, and the last tests
 * cover which texts and paths the settings accept.
 */
#include "estimate/dialogs/EstimateSettings.h"

#include "estimate/data/Rounding.h"
#include "support/TestPrinters.h"

#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// What a first start writes: every key with its default, in the written order.
const char* const kDefaultLines[] = {
    "[TITLE1]=受渡場所", "[TITLE2]=物件名称", "[KINGAKU_NAME1]=御支給品", "[KINGAKU_NAME2]=既設品利用",
    "[KINGAKU_NAME3]=撤去品流用", "[KINGAKU_NAME4]=別途見積", "[Tax_Value]=10", "[FILE_OPT1]=FALSE",
    "[CALC_OPT1]=1", "[CALC_OPT2]=1", "[CALC_OPT3]=8", "[CALC_OPT4]=0", "[CALC_OPT6]=0", "[CALC_OPT7]=0",
    "[ACALC_OPT3]=0", "[ACALC_OPT4]=0", "[ACALC_OPT7]=0", "[Tax_Opt1]=0.5", "[CALC_OPT5]=FALSE",
    "[GENGAKU]=△", "[EDIT_OPT2]=0", "[FILE_OPT2]=0", "[EDIT_OPT10]=1", "[Print_Dir]=", "[EDIT_OPT4]=FALSE",
    "[EDIT_OPT5]=", "[EDIT_OPT6]=TRUE", "[EDIT_OPT7]=TRUE", "[EDIT_OPT8]=TRUE", "[EDIT_OPT9]=TRUE",
    "[status_bar]=TRUE", "[Items_Opt_1]=FALSE", "[Print_Space]=1", "[GROUP_NAME1]=Group1",
    "[GROUP_NAME2]=Group2", "[GROUP_NAME3]=Group3", "[GROUP_NAME4]=Group4", "[GROUP_NAME5]=Group5",
    "[GROUP_NAME6]=Group6", "[CI_1]=ｍ", "[CI_2]=㎡", "[CI_3]=式", "[CI_4]=日", "[CI_5]=台", "[CI_6]=ケ",
    "[CI_7]=本", "[CI_8]=枚", "[CI_9]=kg", "[SmallSumName]=［小　計］", "[MidSumName]=【中　計】",
    "[AllSumName]=【合　計】", "[Gengou]=新元",
};

// The list is compared as a whole, so the order of the keys counts as much as their values.
QStringList defaultLines() {
    QStringList l;
    for (const char* s : kDefaultLines) l << U(s);
    return l;
}

// Every setting of the file away from its default.
EstimateSettings changedSettings() {
    // A key forgotten in writing or in reading falls back to its default, which the round trip
    // notices only if the value here differs from it. A new setting needs a line here too.
    EstimateSettings s;
    s.TITLE1 = U("現場"); s.TITLE2 = U("工事");
    s.KINGAKU_NAME = {U("a"), U("b"), U("c"), U("d")};
    // The second part counts ten-thousandths, so this is 10.25 and covers a rate with decimals.
    s.Tax_Value = Money::fromParts(10, 2500);
    s.FILE_OPT1 = true;
    SetCalcChoice(s, CalcChoiceKey::CALC_OPT1, 2);
    SetCalcChoice(s, CalcChoiceKey::CALC_OPT2, 2);
    SetCalcChoice(s, CalcChoiceKey::CALC_OPT3, 9);
    SetCalcChoice(s, CalcChoiceKey::CALC_OPT4, 1);
    SetCalcChoice(s, CalcChoiceKey::CALC_OPT6, 2);
    SetCalcChoice(s, CalcChoiceKey::CALC_OPT7, 1);
    SetCalcChoice(s, CalcChoiceKey::ACALC_OPT3, 7);
    SetCalcChoice(s, CalcChoiceKey::ACALC_OPT4, 2);
    SetCalcChoice(s, CalcChoiceKey::ACALC_OPT7, 1);
    SetCalcChoice(s, CalcChoiceKey::Tax_Opt1, 1);
    s.Calc.SheetTitle = true;
    s.CALC_OPT5 = true;
    s.GENGAKU = U("▲");
    s.EDIT_OPT2 = 1; s.FILE_OPT2 = 1; s.EDIT_OPT10 = 0;
    s.Print_Dir = U("/home/u/style/A4縦.sle");
    s.EDIT_OPT4 = true; s.EDIT_OPT5 = U("pbkdf2-sha256$1000$c2FsdA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    s.EDIT_OPT6_9 = {false, false, true, false};
    s.status_bar = false;
    s.Print_Space = 2;
    s.GROUP_NAME = {U("g1"), U("g2"), U("g3"), U("g4"), U("g5"), U("g6")};
    s.CI = {U("1"), U("2"), U("3"), U("4"), U("5"), U("6"), U("7"), U("8"), U("9")};
    // The first value contains "=" itself, so it survives only if a line is split at its first
    // "=".
    s.SmallSumName = U("s=1"); s.MidSumName = U("m"); s.AllSumName = U("a");
    s.Gengou = U("令和");
    return s;
}

}  // namespace

TEST(EstimateSettings, DefaultsAreWrittenInTheFilesOrder) {
    EXPECT_EQ(EstimateConfLines(EstimateSettings()), defaultLines());
}

TEST(EstimateSettings, EveryKeyRoundTrips) {
    const EstimateSettings written = changedSettings();
    EstimateSettings read;
    ApplyEstimateConfLines(read, EstimateConfLines(written));
    EXPECT_EQ(read, written);
    // Comparing the written lines as well would reveal a setting that the comparison of the
    // objects might leave out.
    EXPECT_EQ(EstimateConfLines(read), EstimateConfLines(written));
}

TEST(EstimateSettings, NumbersUseAPointWhateverTheLocale) {
    // German writes 2.5 as "2,5". The default locale belongs to the whole process, so it is put
    // back as soon as the lines are built, before anything is checked.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EstimateSettings s;
    s.Tax_Value = Money::fromParts(2, 5000);
    const QStringList lines = EstimateConfLines(s);
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(lines.contains(U("[Tax_Value]=2.5")));
    EXPECT_TRUE(lines.contains(U("[Tax_Opt1]=0.5")));
}

TEST(EstimateSettings, BadLinesAreSkippedAndReadingGoesOn) {
    EstimateSettings s;
    ApplyEstimateConfLines(s, {
        U("[Tax_Value]=abc"),        // not a number: the rate stays
        U("[Tax_Opt1]=1"),           // an index where the cut level belongs: no choice
        U("[CALC_OPT2]=x"),          // not a choice
        U("[CALC_OPT3]=12"),         // beyond the group
        U("[EDIT_OPT2]=-1"),
        U("[status_bar]=false"),     // a switch in lower case is neither
        U("no key here"),
        U("[TITLE1]=after the bad lines"),
        U("[Tax_Opt1]=0.9"),
        U("[CALC_OPT5]=TRUE"),
    });
    EXPECT_EQ(s.Tax_Value, Money::fromInt(10));
    // Tax_Opt1 is stored as a cut level, not as an index: 0.5, 0.9 and 0 are choices 0, 1 and 2.
    // The earlier "1" matches none of them and is skipped, and the later 0.9 gives choice 1.
    EXPECT_EQ(CalcChoice(s, CalcChoiceKey::Tax_Opt1), 1);
    EXPECT_EQ(CalcChoice(s, CalcChoiceKey::CALC_OPT2), 1);
    // The choices run from 0 to 9, so 12 is refused and the default of 8 stays.
    EXPECT_EQ(CalcChoice(s, CalcChoiceKey::CALC_OPT3), 8);
    EXPECT_EQ(s.EDIT_OPT2, 0);
    EXPECT_TRUE(s.status_bar);
    EXPECT_EQ(s.TITLE1, U("after the bad lines"));
    EXPECT_TRUE(s.CALC_OPT5);
    // Neither a known key with a bad value nor a line without a key is kept as an unknown line, so
    // the next save does not write them out again.
    EXPECT_TRUE(s.OtherLines.isEmpty());
}

TEST(EstimateSettings, OtherKeysAreKeptAndNoKeyIsWrittenTwice) {
    EstimateSettings s;
    ApplyEstimateConfLines(s, {U("[Data_Dir]=/old"), U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT4]=FALSE"),
                               U("[Title_bar]=TRUE"), U("[Data_Dir]=/data/est"), U("[GENGAKU]=－")});
    EXPECT_FALSE(s.EDIT_OPT4);   // the last line of a key wins
    EXPECT_EQ(s.GENGAKU, U("－"));
    const QStringList lines = EstimateConfLines(s);
    QStringList keys;
    // The part before the first "=" is the key.
    for (const QString& l : lines) keys << l.section(QLatin1Char('='), 0, 0);
    // removeDuplicates() returns how many entries it dropped, so 0 means that each key occurs
    // once.
    EXPECT_EQ(keys.removeDuplicates(), 0);
    // Unknown keys follow the known ones at the end. Data_Dir was first seen before Title_bar but
    // is written after it: a repeated key takes the value and the place of its last line.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{U("[Title_bar]=TRUE"), U("[Data_Dir]=/data/est")}));
}

TEST(EstimateSettings, ChoicesMapToTheEnginesValues) {
    EstimateSettings s;
    // The cut levels of choices 0, 1 and 2, in order: 0.5, 0.9 and 0.
    const Money cuts[3] = {Money::fromParts(0, 5000), Money::fromParts(0, 9000), Money()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::CALC_OPT2, i));
        EXPECT_EQ(s.Calc.Sheet.AmountCut, cuts[i]);
        ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::CALC_OPT1, i));
        EXPECT_EQ(s.Calc.Sheet.QuantityPrecision, Money::fromInt(i == 0 ? 10 : i == 1 ? 100 : 1000));
    }
    // Choices 0 to 6 are place values, 1 up to 1000000. The last three are codes equal to their
    // own index; 8, for example, means three significant digits, not a place.
    const qint64 digits[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 7, 8, 9};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::CALC_OPT3, i));
        EXPECT_EQ(s.Calc.Sheet.TotalDigitMode, Money::fromInt(digits[i]));
        ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::ACALC_OPT3, i));
        // The breakdown choice uses the same table but is held as a plain integer, where the sheet
        // holds Money.
        EXPECT_EQ(s.Calc.KETA, digits[i]);
        EXPECT_EQ(CalcChoice(s, CalcChoiceKey::ACALC_OPT3), i);
    }
    // 3 and 10 are the first indexes past the end of their groups, so these two lines pin the
    // upper limits.
    EXPECT_FALSE(SetCalcChoice(s, CalcChoiceKey::CALC_OPT2, 3));
    EXPECT_FALSE(SetCalcChoice(s, CalcChoiceKey::CALC_OPT3, 10));
}

TEST(EstimateSettings, DigitChoiceOneRoundsToWholeYen) {
    EstimateSettings s;
    ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::CALC_OPT3, 0));
    ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::CALC_OPT7, 0));
    // The setting stores the place value 1 for choice 0, while RoundByMode expects a mode, so it
    // has to be converted first. With a cut of 0.5, 1234.5 goes up to 1235 and 1234.4 goes down to
    // 1234.
    const Money mode = DigitModeFromValueForm(s.Calc.Sheet.TotalDigitMode);
    EXPECT_EQ(RoundByMode(Money::parseOr0(u"1234.5"), mode, s.Calc.Sheet.TotalCut), Money::fromInt(1235));
    EXPECT_EQ(RoundByMode(Money::parseOr0(u"1234.4"), mode, s.Calc.Sheet.TotalCut), Money::fromInt(1234));
}

TEST(EstimateSettings, NotesRoundTripWithSemicolonsInCaptions) {
    EstimateSettings s;
    s.tankaBtnName[0] = U("登録;単価");
    s.WZGROUP[5] = U("排水=器具");
    s.EDIT_OPT1 = false; s.NUMBER_OPT4 = true; s.NUMBER_OPT5 = true;
    // The notes are one string with a CR LF after each entry, the last included. Captions may
    // therefore contain ";" or "=", and only line ends separate the entries.
    const QString notes = EstconfNotes(s);
    EXPECT_TRUE(notes.startsWith(U("[tankaBtnName1]=登録;単価\r\n[tankaBtnName2]=仕様単価\r\n")));
    EXPECT_TRUE(notes.endsWith(U("[EDIT_OPT1]=FALSE\r\n[NUMBER_OPT4]=TRUE\r\n[NUMBER_OPT5]=TRUE\r\n")));
    EstimateSettings read;
    ApplyEstconfNotes(read, notes);
    // The fields are compared one by one because the notes carry just a part of the settings.
    EXPECT_EQ(read.tankaBtnName, s.tankaBtnName);
    EXPECT_EQ(read.WZGROUP, s.WZGROUP);
    EXPECT_FALSE(read.EDIT_OPT1);
    EXPECT_TRUE(read.NUMBER_OPT4);
    EXPECT_TRUE(read.NUMBER_OPT5);
}

TEST(EstimateSettings, UserDataKeepsBlanksOfTheFirstCompanyLineOnly) {
    EstimateSettings s;
    ApplyUserDataLines(s, {U("[OFFICE_NAME1]=  株式会社  "), U("[TEL]=  03-1234  "), U("[URL]=a"),
                           U("[URL]=b"), U("[OTHER]=x")});
    EXPECT_EQ(s.EDATA[0], U("  株式会社  "));
    // Blanks around the telephone number are trimmed, while the first company line keeps its own,
    // so a name can be indented on purpose.
    EXPECT_EQ(s.EDATA[6], U("03-1234"));
    // URL is given twice, and the later line wins.
    EXPECT_EQ(s.EDATA[8], U("b"));
    EstimateSettings back;
    ApplyUserDataLines(back, UserDataLines(s));
    EXPECT_EQ(back.EDATA, s.EDATA);
    EXPECT_EQ(UserDataLines(s).first(), U("[OFFICE_NAME1]=  株式会社  "));
    EXPECT_EQ(SampleUserDataLines(EstimateSettings())[2], U("[SERVICE]=各種見積・請求書作成事業"));
    EXPECT_EQ(SampleUserDataLines(EstimateSettings())[1], U("[OFFICE_NAME2]="));
}

TEST(EstimateSettings, FoldersAndTextsThatBecomeFields) {
    // The root keeps its slash, since dropping it as a trailing separator would leave an empty
    // path. Elsewhere the trailing one goes, and backslashes become slashes.
    EXPECT_EQ(NormalizeChosenFolder(U("/")), U("/"));
    EXPECT_EQ(NormalizeChosenFolder(U("/srv/share/")), U("/srv/share"));
    EXPECT_EQ(NormalizeChosenFolder(U("\\\\srv\\share\\")), U("//srv/share"));
    struct Case { const char* label; const char* text; bool refused; };
    // Whether a semicolon is refused depends on the setting: units and amount names may not have
    // one, group names and company data may. The line break in title1 is refused, as the conf
    // format gives each setting a single line.
    const Case cases[] = {
        {"ci1", "ｍ;", true}, {"ci9", "kg", false}, {"KINGAKU_NAME2", "a;b", true},
        {"GROUP_NAME1", "a;b", false}, {"title1", "a\nb", true}, {"EDATA1", "a;b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RefuseTextSetting(U(c.label), U(c.text)).has_value(), c.refused);
    }
    EXPECT_TRUE(RefusePrintStylePath(U("/a;b.sle")).has_value());
    EXPECT_TRUE(RefusePrintStylePath(U("/a\"b.sle")).has_value());
    EXPECT_FALSE(RefusePrintStylePath(U("/a b/A4縦.sle")).has_value());
}

TEST(EstimateSettings, EveryBoxedLabelNamesItsSetting) {
    EstimateSettings s;
    // Holds the addresses of the fields, so two labels that led to the same setting would make the
    // set smaller than the list of names.
    QSet<QString*> fields;
    for (const QString& name : TextSettingLabelNames()) {
        SCOPED_TRACE(name.toStdString());
        QString* f = TextSettingOfLabel(s, name);
        ASSERT_NE(f, nullptr);
        fields.insert(f);
    }
    EXPECT_EQ(TextSettingLabelNames().size(), 46);
    EXPECT_EQ(fields.size(), 46);
    // The password has no boxed label and must not be reachable this way. The next two names fail
    // because the units run from 1 to 9 and a bare "ci" has no number.
    EXPECT_EQ(TextSettingOfLabel(s, U("EDIT_OPT5")), nullptr);
    EXPECT_EQ(TextSettingOfLabel(s, U("ci10")), nullptr);
    EXPECT_EQ(TextSettingOfLabel(s, U("ci")), nullptr);
}
