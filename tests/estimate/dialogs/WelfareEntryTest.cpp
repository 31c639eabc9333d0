/*
 * Follows the welfare cost entry from its settings file, through the checks on rates and names, to
 * the two places it can be written. On a sheet the result is a list of delimited WM_DATAWRITE
 * lines; on the breakdown list it is a run of records in the data set. Separate functions build
 * these for the single, expanded and formula forms, and EnterWelfare runs the checks and writes
 * one of them. FakeEntryWindow stands in for the window: its breakdown flag selects the
 * destination, top and bottom give the selected rows, and lines collects what was sent to a sheet.
 */
#include "FakeEntryWindow.h"

#include "estimate/dialogs/WelfareEntry.h"

#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// Labour ratio 20 %, health 5 %, pension 9 %, nursing 0, employment 1 %, fund 0: rate sum 15 %.
WelfareSettings settings(const char* applied = "100") {
    WelfareSettings s;
    s.labourRatio = M("20");
    // The sixth value is the share of workers the welfare applies to, not a rate, so the rate sum
    // takes just the first five: 5 + 9 + 0 + 1 + 0 = 15.
    s.itemValue = {M("5"), M("9"), Money(), M("1"), Money(), M(applied)};
    return s;
}

// ---- the settings file -------------------------------------------------------------------------------------------

class WelfareSettingsTest : public testsupport::TempAppDataTest {
protected:
    // Creates the conf folder before giving the path, so a test can write the file straight away.
    QString path() {
        QDir().mkpath(platform::dataFolder() + QStringLiteral("/conf"));
        return WelfareSettingsPath(platform::dataFolder());
    }
};

TEST_F(WelfareSettingsTest, WritesEveryKeyInOrderAndReadsAllButTheNameBack) {
    WelfareSettings s = settings("85.5");
    s.name = U("法定福利費");
    // File keys count from 1 and the arrays from 0, so itemName[1] is written as ITEMNAME2. The
    // sixth value, 85.5, goes out as ITEMVALUE6 beside the rates.
    s.itemName[1] = U("厚生年金");
    s.sumName = U("事業主負担計");
    s.formulaInSpecification = true;
    ASSERT_TRUE(WriteWelfareSettings(path(), s));
    EXPECT_EQ(platform::readLines(path()),
              (QStringList{U("[NAMAE]=法定福利費"), U("[ITEMNAME1]=健康保険"), U("[ITEMNAME2]=厚生年金"),
                           U("[ITEMNAME3]=介護保険"), U("[ITEMNAME4]=雇用保険"), U("[ITEMNAME5]=厚生年金基金"),
                           U("[ITEMNAME6]=適用労働者率"), U("[SUMNAME]=事業主負担計"), U("[NAVR]=20"),
                           U("[ITEMVALUE1]=5"), U("[ITEMVALUE2]=9"), U("[ITEMVALUE3]=0"), U("[ITEMVALUE4]=1"),
                           U("[ITEMVALUE5]=0"), U("[ITEMVALUE6]=85.5"), U("[NAME_OPT1]=TRUE")}));

    WelfareSettings back;   // the name box keeps its own text
    ASSERT_TRUE(ReadWelfareSettings(path(), back));
    EXPECT_EQ(back.name, U("【法定福利費相当額】"));
    // The name is the one value that reading leaves alone. Copying it over lets the comparison
    // below cover the remaining members at once.
    back.name = s.name;
    EXPECT_EQ(back, s);
}

// The switch needs the exact text TRUE; lower case leaves it off. A bad number makes the read
// return false with an error text, but values already read stay: 12.5 has replaced the labour
// ratio. After a failure the settings may therefore be partly changed.
TEST_F(WelfareSettingsTest, OnlyTrueChecksTheSwitchAndABadRatioIsAConversionError) {
    ASSERT_TRUE(platform::writeLines(path(), {U("[NAME_OPT1]=true"), U("[NAVR]=12.5"), U("[ITEMVALUE2]=x")}));
    WelfareSettings s;
    QString error;
    EXPECT_FALSE(ReadWelfareSettings(path(), s, &error));
    EXPECT_FALSE(s.formulaInSpecification);
    EXPECT_EQ(s.labourRatio, M("12.5"));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(WelfareSettingsTest, NamesFromTheFileNeverShiftTheFieldsOfTheirRows) {
    // The dialog refuses a ";" typed into a label, but the file is read as it stands.
    ASSERT_TRUE(platform::writeLines(path(), {U("[ITEMNAME1]=健康;保険"), U("[SUMNAME]=合;計")}));
    // The file holds two names and nothing else. The ratios set here survive the read, which the
    // rows below need in order to be written.
    WelfareSettings s = settings();
    ASSERT_TRUE(ReadWelfareSettings(path(), s));

    testsupport::ScriptedPrompt prompt;
    FakeEntryWindow sheet;
    ASSERT_TRUE(EnterWelfare(sheet, s, WelfareForm::Expanded));
    // Three insurances have a rate, and the total row makes four lines.
    ASSERT_EQ(sheet.lines.size(), 4);
    // Fields 8 to 10 carry the applied ratio, the labour ratio and the insurance rate. Field 13 is
    // the row type, 97 for a welfare row and 98 for the total row, which has zeros in place of the
    // ratios.
    EXPECT_EQ(sheet.lines.first(), U("WM_DATAWRITE;健康；保険;;式;0;0;0;100;20;5;0;0;97;99999;;;;;0;0;False;"));
    EXPECT_EQ(sheet.lines.last(), U("WM_DATAWRITE;合；計;;式;0;0;0;0;0;0;0;0;98;99999;;;;;0;0;False;"));

    // The breakdown rows are fields of the est2 text.
    FakeEntryWindow list;
    // Sends the result to ds.Breakdown instead of lines. The rows start at the selection and
    // include insurances without a rate, so five of them fill rows 2 to 6 and the total lands on
    // row 7.
    list.breakdown = true;
    list.top = list.bottom = 2;
    ASSERT_TRUE(EnterWelfare(list, s, WelfareForm::Expanded));
    EXPECT_EQ(list.ds.Breakdown[2].Name, U("健康；保険"));
    EXPECT_EQ(list.ds.Breakdown[7].Name, U("合；計"));
    FakeEntryWindow formula;
    formula.breakdown = true;
    formula.top = formula.bottom = 2;
    ASSERT_TRUE(EnterWelfare(formula, s, WelfareForm::Formula));
    // In the formula form the opening note takes row 2, and the amount row with the suffix (A)
    // follows on row 3.
    EXPECT_EQ(formula.ds.Breakdown[3].Name, U("合；計(A)"));
    // Semicolons in these names are replaced with the full-width form without a message, unlike
    // one in the welfare name, which is refused.
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST(WelfareSettings, DesignValues) {
    const WelfareSettings s;
    EXPECT_EQ(s.name, U("【法定福利費相当額】"));
    // The blank at the end belongs to the default text and also appears in the lines written from
    // it.
    EXPECT_EQ(s.itemName[1], U("厚生年金保険 "));
    EXPECT_EQ(s.sumName, U("法定福利費事業主負担"));
    EXPECT_EQ(s.appliedRatio(), M("100"));
}

// ---- checks and figures ------------------------------------------------------------------------------------------

TEST(WelfareRefusals, RatesNameAndSemicolon) {
    // An empty text means that there is no objection; otherwise the result is the message to show.
    EXPECT_EQ(WelfareRateRefusal(settings()), QString());
    WelfareSettings noLabour = settings();
    noLabour.labourRatio = Money();
    EXPECT_EQ(WelfareRateRefusal(noLabour), U("掛け率が入力されていません。"));
    WelfareSettings noRates = settings();
    // The applied ratio of 100 does not count as a rate, so five empty rates are refused even
    // though the sixth value is set.
    noRates.itemValue = {Money(), Money(), Money(), Money(), Money(), M("100")};
    EXPECT_EQ(WelfareRateRefusal(noRates), U("掛け率が入力されていません。"));
    EXPECT_EQ(WelfareNameRefusal(U("A;B")), U("名称に\";\"は使用できません。"));
    // A line break in the name is refused too.
    EXPECT_FALSE(WelfareNameRefusal(U("A\nB")).isEmpty());
}

TEST(WelfareLabourRatio, LabourOverPretaxTotalToTheHundredthHalfUp) {
    struct Case {
        const char *labour, *pretax, *ratio;
    };
    // The ratio is a percentage rounded to two decimals: 1 of 800 is 0.125 % and becomes 0.13. A
    // pretax total of zero gives 0 instead of a division by zero.
    const Case kCases[] = {
        {"20000", "100000", "20"},
        {"1", "3", "33.33"},      // 33.333..
        {"2", "3", "66.67"},      // 66.666..
        {"1", "800", "0.13"},     // 0.125 exactly: half up
        {"0", "100000", "0"},     // an estimate without labour
        {"100", "0", "0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.labour);
        EXPECT_EQ(WelfareLabourRatio({M(c.labour), M(c.pretax), Money()}), M(c.ratio));
    }
}

// The pretax total is derived, not stored: 110000 less the tax of 10000 gives 100000.
TEST(WelfareFiguresOf, TakesTheEstimateTotalsLessTheTax) {
    EstimateDataSet ds;
    ds.EstimateLabourTotal = M("30000");
    ds.EstimatePresentTotal = M("110000");
    ds.EstimatePresentTax = M("10000");
    const WelfareFigures f = WelfareFiguresOf(ds);
    EXPECT_EQ(f.labourTotal, M("30000"));
    EXPECT_EQ(f.pretaxTotal, M("100000"));
    EXPECT_EQ(f.tax, M("10000"));
}

// ---- the sheet lines ---------------------------------------------------------------------------------------------

TEST(WelfareSheetLines, SingleExpandedAndFormula) {
    WelfareSettings s = settings();
    // The single form puts the rate sum, 15, where the expanded form has one insurance's rate. The
    // closing field repeats the formulaInSpecification switch.
    EXPECT_EQ(WelfareSingleSheetLines(s),
              QStringList{U("WM_DATAWRITE;【法定福利費相当額】;;式;0;0;0;100;20;15;0;0;97;99999;;;;;0;0;False;")});

    s.formulaInSpecification = true;
    // Nursing care and the fund have no rate: left out; the mid total always written.
    EXPECT_EQ(WelfareExpandedSheetLines(s),
              (QStringList{U("WM_DATAWRITE;健康保険;;式;0;0;0;100;20;5;0;0;97;99999;;;;;0;0;True;"),
                           U("WM_DATAWRITE;厚生年金保険 ;;式;0;0;0;100;20;9;0;0;97;99999;;;;;0;0;True;"),
                           U("WM_DATAWRITE;雇用保険;;式;0;0;0;100;20;1;0;0;97;99999;;;;;0;0;True;"),
                           U("WM_DATAWRITE;法定福利費事業主負担;;式;0;0;0;0;0;0;0;0;98;99999;;;;;0;0;True;")}));

    // Pattern for the text lines of the formula form: row type 30, no unit, zeros for the figures
    // and an empty closing field where the amount rows have True or False.
    const QString note = U("WM_DATAWRITE;%1;;;0;0;0;0;0;0;0;0;30;99999;;;;;0;0;;");
    EXPECT_EQ(WelfareFormulaSheetLines(s),
              (QStringList{note.arg(U("上記の金額には以下の法定福利費相当額を含んでいます。")),
                           U("WM_DATAWRITE;【法定福利費相当額】(A);;式;0;0;0;100;20;15;0;0;97;99999;;;;;0;0;True;"),
                           note.arg(U("Ａ(法定福利費)=Ｙ×Ｕ×Ｚ")), note.arg(U("Ｙ：合計")),
                           note.arg(U("Ｕ：労務比率(20%)")), note.arg(U("Ｚ：法定福利費事業主負担率(15%)"))}));

    // An applied ratio other than 100 adds a factor to the formula and a seventh line that
    // explains it. At 100 the factor would change nothing and both are left out, which gives the
    // six lines above.
    const QStringList seven = WelfareFormulaSheetLines(settings("80"));
    ASSERT_EQ(seven.size(), 7);
    EXPECT_EQ(seven[2], note.arg(U("Ａ(法定福利費)=Ｙ×Ｕ×Ｚ×Ｒ")));
    EXPECT_EQ(seven[6], note.arg(U("Ｒ：適用労働者率(80%)")));
}

// ---- the breakdown rows ------------------------------------------------------------------------------------------

TEST(WelfareBreakdownRows, LayoutOfEachForm) {
    WelfareSettings s = settings("80");
    s.formulaInSpecification = true;
    // The records carry the ratios in general-purpose members: AmountCut holds the labour ratio,
    // ExpenseCut the rate, TotalCut the applied ratio, and Option is 1 when the switch is on.
    const auto single = WelfareSingleBreakdownRows(s);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].Kind, 101);
    EXPECT_EQ(single[0].AmountCut, M("20"));
    EXPECT_EQ(single[0].ExpenseCut, M("15"));
    EXPECT_EQ(single[0].TotalCut, M("80"));
    EXPECT_EQ(single[0].Option, 1);

    // The second argument is the row where the block will start. The insurances then take rows 4
    // to 8 and the total row 9, and the total record, of Kind 102, holds 4 and 9 in the members
    // that carry percentages elsewhere. A wrong start row would leave it pointing at other rows.
    const auto expanded = WelfareExpandedBreakdownRows(s, 4);
    ASSERT_EQ(expanded.size(), 6u);   // all five insurances, whatever their rate
    EXPECT_EQ(expanded[2].Name, U("介護保険"));
    EXPECT_EQ(expanded[2].ExpenseCut, Money());
    EXPECT_EQ(expanded[5].Kind, 102);
    EXPECT_EQ(expanded[5].AmountCut, M("4"));
    EXPECT_EQ(expanded[5].ExpenseCut, M("9"));
    EXPECT_EQ(expanded[5].TotalCut, Money());

    const auto formula = WelfareFormulaBreakdownRows(s);
    ASSERT_EQ(formula.size(), 7u);
    EXPECT_EQ(formula[0].Kind, 96);
    EXPECT_EQ(formula[0].Name, U("上記の金額には以下の法定福利費相当額を含んでいます"));
    EXPECT_EQ(formula[0].ExpenseCut, M("5"));   // the first insurance's rate
    EXPECT_EQ(formula[1].Name, U("法定福利費事業主負担(A)"));
    EXPECT_EQ(formula[1].ExpenseCut, M("15"));
    EXPECT_EQ(formula[6].Name, U("Ｒ：適用労働者率(80%)"));
    // At an applied ratio of 100 the seventh record is dropped, as on the sheet.
    EXPECT_EQ(WelfareFormulaBreakdownRows(settings()).size(), 6u);
}

// ---- the commands on the breakdown list --------------------------------------------------------------------------

class BreakdownWelfareTest : public testsupport::TempAppDataTest {
protected:
    // One priced section on row 1 gives the welfare something to be worked from: 100000 at the
    // present price and 80000 net. Rows count from 1, and ItemMax is 1 at this point.
    void SetUp() override {
        w.ds.Breakdown[1].PresentTotal = M("100000");
        w.ds.Breakdown[1].NetTotal = M("80000");
        w.ds.Head.KETA = 1;
        w.breakdown = true;
    }
    testsupport::ScriptedPrompt prompt;
    FakeEntryWindow w;
};

TEST_F(BreakdownWelfareTest, TheExpandedFormGrowsTheListAndCountsTheWelfareOnce) {
    // The selection lies beyond the one-row list. Six records from row 3 end at row 8, so the list
    // grows to 8 and row 2 is filled in between.
    w.top = w.bottom = 3;
    ASSERT_TRUE(EnterWelfare(w, settings(), WelfareForm::Expanded));
    ASSERT_EQ(w.ds.ItemMax, 8);
    // 100000 × 20 % × 5 % = 1000; × 9 % = 1800; × 1 % = 200; the total row 3000; the grand total 103000.
    EXPECT_EQ(w.ds.Breakdown[3].PresentTotal, M("1000"));
    EXPECT_EQ(w.ds.Breakdown[4].PresentTotal, M("1800"));
    EXPECT_EQ(w.ds.Breakdown[5].PresentTotal, Money());
    EXPECT_EQ(w.ds.Breakdown[8].PresentTotal, M("3000"));
    // The net figure uses the same ratios on the net total: 80000 × 20 % × 15 % = 2400.
    EXPECT_EQ(w.ds.Breakdown[8].NetTotal, M("2400"));
    // The total row repeats its five insurances, so the grand total must take them once; adding
    // both would give 106000.
    EXPECT_EQ(w.ds.Head.ALLGTOTAL, M("103000"));
    EXPECT_EQ(w.top, 8);   // on the last row written; the opener moves past it
}

TEST_F(BreakdownWelfareTest, EveryTargetRowIsTested) {
    // A priced sheet two rows below the selection: the formula form would write over it.
    TBreakdownRecord priced = NewSheetBreakdownRecord(w.ds.CalcSettings);
    priced.PresentTotal = M("500");
    // The list becomes row 1 from the fixture, two empty sheets on rows 2 and 3, and the priced
    // one on row 4. ItemMax is kept apart from the vector and has to be set to match.
    w.ds.Breakdown.push_back(NewSheetBreakdownRecord(w.ds.CalcSettings));
    w.ds.Breakdown.push_back(NewSheetBreakdownRecord(w.ds.CalcSettings));
    w.ds.Breakdown.push_back(priced);
    w.ds.ItemMax = 4;
    w.top = w.bottom = 2;
    // The formula form needs six rows, 2 to 7, and row 4 has a price. The refusal comes before
    // anything is written, so row 2 keeps the Kind of an ordinary sheet as well.
    EXPECT_FALSE(EnterWelfare(w, settings(), WelfareForm::Formula));
    EXPECT_EQ(prompt.texts(), QStringList{U("すでに積算データが存在しますので経費にはできません")});
    EXPECT_EQ(w.ds.Breakdown[4].PresentTotal, M("500"));
    EXPECT_EQ(w.ds.Breakdown[2].Kind, 10);

    prompt.clear();
    // The first row is refused for its position, whatever it contains.
    w.top = 1;
    EXPECT_FALSE(EnterWelfare(w, settings(), WelfareForm::Single));
    EXPECT_EQ(prompt.texts(), QStringList{U("先頭行に法定福利費を入れる事はできません。")});

    prompt.clear();
    // The same start row is accepted now because the single form writes just row 2, which is
    // empty.
    w.top = w.bottom = 2;
    EXPECT_TRUE(EnterWelfare(w, settings(), WelfareForm::Single));
    EXPECT_EQ(w.ds.Breakdown[2].Kind, 101);
    // Worked after the list: (100000 + 500) × 20 % × 15 % = 3015.
    EXPECT_EQ(w.ds.Breakdown[2].PresentTotal, M("3015"));
}

// The name is checked before the list is extended, so ItemMax stays at 1 although row 2 was
// selected.
TEST_F(BreakdownWelfareTest, ASemicolonInTheNameWritesNothing) {
    WelfareSettings s = settings();
    s.name = U("A;B");
    w.top = w.bottom = 2;
    EXPECT_FALSE(EnterWelfare(w, s, WelfareForm::Single));
    EXPECT_EQ(prompt.texts(), QStringList{U("名称に\";\"は使用できません。")});
    EXPECT_EQ(w.ds.ItemMax, 1);
}

// With breakdown off, the entry looks through the sheet's items for one of row type 97, the type
// its own lines carry in field 13. Finding one stops the command before a line is sent.
TEST_F(BreakdownWelfareTest, OnASheetASecondWelfareRowIsRefused) {
    w.breakdown = false;
    TItemRecord welfare;
    welfare.RowType = 97;
    w.ds.Items.push_back(welfare);
    w.top = w.bottom = 2;
    EXPECT_FALSE(EnterWelfare(w, settings(), WelfareForm::Single));
    EXPECT_EQ(prompt.texts(), QStringList{U("すでに法定福利費が入力されています")});
    EXPECT_TRUE(w.lines.isEmpty());
}

}  // namespace
