/*
 * Checks how "[KEY]=value" lines become an EstimateCalcSettings and how that object turns back
 * into lines. Parsing lets each recognised line overwrite one field and leaves the rest at their
 * defaults, while applying does the same to an object that already holds values. The later tests
 * write the settings out as key and value pairs, then take them from a file on disk into an
 * EstimateDataSet and collect them from there again. The last test covers the tables that link a
 * choice index to the value it stands for.
 */
#include "estimate/data/EstimateCalcSettings.h"

#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "MoneyLiteral.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using datatest::M;

// The defaults are not simply choice 0 of each key. TotalCut, CUTLEVEL and BreakdownExpenseCut
// start at 0, which is choice 2, and KETA starts at 0, a value that no [ACALC_OPT3] choice gives.
TEST(EstimateCalcSettings, DefaultsAreThoseOfAMissingKey) {
    const EstimateCalcSettings s = ParseEstimateCalcSettings({});
    EXPECT_EQ(s.Sheet.QuantityPrecision, M("10"));
    EXPECT_EQ(s.Sheet.AmountCut, M("0.5"));
    EXPECT_EQ(s.Sheet.ExpenseCut, M("0.5"));
    EXPECT_EQ(s.Sheet.TotalDigitMode, M("1"));
    EXPECT_EQ(s.Sheet.LabourCut, M("0.5"));
    EXPECT_EQ(s.Sheet.TotalCut, M("0"));
    EXPECT_EQ(s.KETA, 0);
    EXPECT_EQ(s.CUTLEVEL, M("0"));
    EXPECT_EQ(s.BreakdownExpenseCut, M("0"));
    EXPECT_EQ(s.TaxOpt, M("0"));
    EXPECT_TRUE(s.SheetTitle);
}

TEST(EstimateCalcSettings, EachKeyTakesItsChoices) {
    struct Case { const char* line; const char* expected; };
    // Choice n gives ten to the power n + 1, so 0 is 10 and 2 is 1000.
    const Case sheetCases[] = {{"[CALC_OPT1]=0", "10"}, {"[CALC_OPT1]=1", "100"}, {"[CALC_OPT1]=2", "1000"}};
    for (const auto& c : sheetCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseEstimateCalcSettings({QString::fromUtf8(c.line)}).Sheet.QuantityPrecision, M(c.expected));
    }
    // The position in this list is the digit in the line: 0 means 0.5, 1 means 0.9 and 2 means 0.
    // Six keys share it.
    const char* cutChoices[] = {"0.5", "0.9", "0"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString n = QString::number(i);
        // Parses a single line afresh each time, so no key can pass on a value left by another.
        auto parse = [&](const char* key) { return ParseEstimateCalcSettings({QString::fromUtf8(key) + n}); };
        EXPECT_EQ(parse("[CALC_OPT2]=").Sheet.AmountCut, M(cutChoices[i]));
        EXPECT_EQ(parse("[CALC_OPT4]=").Sheet.ExpenseCut, M(cutChoices[i]));
        EXPECT_EQ(parse("[CALC_OPT6]=").Sheet.LabourCut, M(cutChoices[i]));
        EXPECT_EQ(parse("[CALC_OPT7]=").Sheet.TotalCut, M(cutChoices[i]));
        EXPECT_EQ(parse("[ACALC_OPT4]=").BreakdownExpenseCut, M(cutChoices[i]));
        EXPECT_EQ(parse("[ACALC_OPT7]=").CUTLEVEL, M(cutChoices[i]));
    }
    // Choices 0 to 6 are powers of ten, while 7 to 9 stand for themselves. The value 8 is thus a
    // mode of its own and not a place to cut at.
    const char* digitChoices[] = {"1", "10", "100", "1000", "10000", "100000", "1000000", "7", "8", "9"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const QString n = QString::number(i);
        EXPECT_EQ(ParseEstimateCalcSettings({QStringLiteral("[CALC_OPT3]=") + n}).Sheet.TotalDigitMode,
                  M(digitChoices[i]));
        // KETA is a plain integer where TotalDigitMode is Money, hence the truncation of the
        // expected value.
        EXPECT_EQ(ParseEstimateCalcSettings({QStringLiteral("[ACALC_OPT3]=") + n}).KETA,
                  M(digitChoices[i]).truncToInt());
    }
    // This key carries the value itself and not an index: "0.5" means 0.5 here, whereas
    // [CALC_OPT2] writes 0 for it.
    EXPECT_EQ(ParseEstimateCalcSettings({QStringLiteral("[Tax_Opt1]=0.5")}).TaxOpt, M("0.5"));
    EXPECT_EQ(ParseEstimateCalcSettings({QStringLiteral("[Tax_Opt1]=0.9")}).TaxOpt, M("0.9"));
    // The earlier 0.5 is needed because 0 is also the default; alone, an ignored "=0" line would
    // pass unnoticed.
    EXPECT_EQ(ParseEstimateCalcSettings({QStringLiteral("[Tax_Opt1]=0.5"), QStringLiteral("[Tax_Opt1]=0")}).TaxOpt,
              M("0"));
    EXPECT_FALSE(ParseEstimateCalcSettings({QStringLiteral("[Items_Opt_1]=FALSE")}).SheetTitle);
    EXPECT_TRUE(ParseEstimateCalcSettings({QStringLiteral("[Items_Opt_1]=FALSE"), QStringLiteral("[Items_Opt_1]=TRUE")})
                    .SheetTitle);
}

TEST(EstimateCalcSettings, MatchesWholeLinesOnlyAndTheLastOneWins) {
    const EstimateCalcSettings s = ParseEstimateCalcSettings({
        QStringLiteral("[CALC_OPT1]=2"),
        QStringLiteral("[CALC_OPT1]=1"),     // wins
        QStringLiteral("[CALC_OPT1]=3"),     // no such choice: ignored
        QStringLiteral("[CALC_OPT2]=1 "),    // trailing blank: not the line
        QStringLiteral(" [CALC_OPT4]=2"),    // leading blank: not the line
        QStringLiteral("[CALC_OPT3]=10"),    // two digits: not a choice
        QStringLiteral("[calc_opt6]=2"),     // keys are case-sensitive
        QStringLiteral("[Tax_Opt1]=0.50"),   // only the three texts
        QStringLiteral("[Items_Opt_1]=true"),
        QStringLiteral("[Items_Opt_1]=FALSE"),
    });
    // Choice 1 gives 100. The unknown choice 3 after it neither resets the field nor counts as the
    // last line.
    EXPECT_EQ(s.Sheet.QuantityPrecision, M("100"));
    EXPECT_EQ(s.Sheet.AmountCut, M("0.5"));
    EXPECT_EQ(s.Sheet.ExpenseCut, M("0.5"));
    EXPECT_EQ(s.Sheet.TotalDigitMode, M("1"));
    EXPECT_EQ(s.Sheet.LabourCut, M("0.5"));
    EXPECT_EQ(s.TaxOpt, M("0"));
    EXPECT_FALSE(s.SheetTitle);
}

// Applying changes the object it is given and does not start from the defaults. TaxOpt and KETA
// are set to non-default values so that a reset would show.
TEST(EstimateCalcSettings, KeepsWhatNoLineNamesWhenApplied) {
    EstimateCalcSettings s;
    s.TaxOpt = M("0.9");
    s.KETA = 1000;
    ApplyEstimateCalcConfLines(s, {QStringLiteral("[ACALC_OPT7]=0")});
    EXPECT_EQ(s.TaxOpt, M("0.9"));
    EXPECT_EQ(s.KETA, 1000);
    EXPECT_EQ(s.CUTLEVEL, M("0.5"));
}

// Every field is moved away from its default, so one that is forgotten when writing or reading
// makes the final comparison fail.
TEST(EstimateCalcSettings, ConfValuesReadBackToTheSameSettings) {
    EstimateCalcSettings s;
    s.Sheet.QuantityPrecision = M("1000");
    s.Sheet.AmountCut = M("0");
    s.Sheet.ExpenseCut = M("0.9");
    s.Sheet.TotalDigitMode = M("8");
    s.Sheet.LabourCut = M("0");
    s.Sheet.TotalCut = M("0.5");
    s.KETA = 100000;
    s.CUTLEVEL = M("0.9");
    s.BreakdownExpenseCut = M("0.5");
    s.TaxOpt = M("0.9");
    s.SheetTitle = false;
    QStringList lines;
    for (const auto& [key, value] : EstimateCalcConfValues(s)) lines << key + QLatin1Char('=') + value;
    // Fixes both the order of the lines and the way back from value to index: an AmountCut of 0 is
    // written as 2, a TotalCut of 0.5 as 0 and a KETA of 100000 as 5.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("[CALC_OPT1]=2"), QStringLiteral("[CALC_OPT2]=2"),
                         QStringLiteral("[CALC_OPT3]=8"), QStringLiteral("[CALC_OPT4]=1"),
                         QStringLiteral("[CALC_OPT6]=2"), QStringLiteral("[CALC_OPT7]=0"),
                         QStringLiteral("[ACALC_OPT3]=5"), QStringLiteral("[ACALC_OPT4]=0"),
                         QStringLiteral("[ACALC_OPT7]=1"), QStringLiteral("[Tax_Opt1]=0.9"),
                         QStringLiteral("[Items_Opt_1]=FALSE"),
                     }));
    EXPECT_EQ(ParseEstimateCalcSettings(lines), s);
}

TEST(EstimateCalcSettings, ReachTheDataSetAndComeBack) {
    testsupport::TempAppData appData;
    const QString path = QDir(appData.path()).filePath(QStringLiteral("Estimate.conf"));
    // Only some keys are written; the others must come through as defaults. A failed write has to
    // stop the test, because reading a missing file gives defaults without complaint.
    ASSERT_TRUE(platform::writeLines(path, {QStringLiteral("[CALC_OPT1]=1"), QStringLiteral("[ACALC_OPT3]=2"),
                                            QStringLiteral("[ACALC_OPT7]=1"), QStringLiteral("[ACALC_OPT4]=0"),
                                            QStringLiteral("[Tax_Opt1]=0.5"),
                                            QStringLiteral("[Items_Opt_1]=FALSE")}));
    const EstimateCalcSettings s = ReadEstimateCalcSettings(path);
    EstimateDataSet ds;
    ApplyEstimateCalcSettings(ds, s);
    // The values end up in three places: the sheet settings in CalcSettings, KETA and CUTLEVEL in
    // Head, and the rest directly in the data set.
    EXPECT_EQ(ds.CalcSettings.QuantityPrecision, M("100"));
    EXPECT_EQ(ds.Head.KETA, 100);
    EXPECT_EQ(ds.Head.CUTLEVEL, M("0.9"));
    EXPECT_EQ(ds.BreakdownExpenseCut, M("0.5"));
    EXPECT_EQ(ds.TaxOpt, M("0.5"));
    EXPECT_FALSE(ds.SheetTitleSwitch);
    // Collecting must gather from all of those places, or a value set by the user would be lost on
    // the next write.
    EXPECT_EQ(CurrentEstimateCalcSettings(ds), s);
    EXPECT_EQ(ReadEstimateCalcSettings(QDir(appData.path()).filePath(QStringLiteral("missing.conf"))),
              EstimateCalcSettings());
}

TEST(EstimateCalcSettings, ChoicesMapBothWays) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ChoiceOfCutLevel(CutLevelOfChoice(i)), i);
    // A value outside the table gives -1 and is not matched to the nearest choice, so callers must
    // be ready for a negative index.
    EXPECT_EQ(ChoiceOfCutLevel(M("0.4")), -1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ChoiceOfDigitValue(DigitValueOfChoice(i)), i);
    EXPECT_EQ(ChoiceOfDigitValue(M("5")), -1);
    EXPECT_EQ(DigitChoiceTexts().size(), 10);
    // Index 7 is the first choice after the powers of ten, so the texts must keep the same order
    // as the digit values.
    EXPECT_EQ(DigitChoiceTexts().at(7), QStringLiteral("有効2桁"));
}

}  // namespace
