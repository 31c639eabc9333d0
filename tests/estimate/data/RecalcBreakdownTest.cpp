#include "estimate/data/RecalcBreakdown.h"

#include "MoneyLiteral.h"
#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using datatest::M;

TBreakdownRecord Sheet(const char* net, const char* present, const char* labour = "0", const char* tax = "0") {
    TBreakdownRecord r = NewSheetBreakdownRecord(SheetCalcSettings());
    r.NetTotal = M(net);
    r.PresentTotal = M(present);
    r.NetTax = M(labour);
    r.PresentTax = M(tax);
    return r;
}

TBreakdownRecord Kind(qint32 kind, const char* net = "0", const char* present = "0", const char* netTax = "0") {
    TBreakdownRecord r;
    r.Kind = kind;
    r.NetTotal = M(net);
    r.PresentTotal = M(present);
    r.NetTax = M(netTax);
    return r;
}

// Hierarchy roots and subtotals keep their range in AmountCut and ExpenseCut.
TBreakdownRecord Ranged(qint32 kind, const char* first, const char* last) {
    TBreakdownRecord r;
    r.Kind = kind;
    r.AmountCut = M(first);
    r.ExpenseCut = M(last);
    return r;
}

TBreakdownRecord Expense(qint32 kind, const char* netRate, const char* presentRate, const char* digit = "0") {
    TBreakdownRecord r;
    r.Kind = kind;
    r.AmountCut = M(netRate);
    r.ExpenseCut = M(presentRate);
    r.QuantityPrecision = M(digit);
    r.TotalDigitMode = M("1");
    r.TotalCut = M(digit);
    return r;
}

TBreakdownRecord Tax(const char* rate, const char* netSide) {
    TBreakdownRecord r;
    r.Kind = 93;
    r.QuantityPrecision = M(rate);
    r.AmountCut = M(netSide);
    return r;
}

TBreakdownRecord Welfare(const char* r1, const char* r2, const char* r3) {
    TBreakdownRecord r;
    r.Kind = 101;
    r.AmountCut = M(r1);
    r.ExpenseCut = M(r2);
    r.TotalCut = M(r3);
    return r;
}

class RecalcBreakdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.Head.KETA = 1;
        ds.Head.CUTLEVEL = M("0.5");
    }
    void rows(std::initializer_list<TBreakdownRecord> list) {
        ds.Breakdown.resize(1);
        for (const TBreakdownRecord& r : list) ds.Breakdown.push_back(r);
        ds.ItemMax = static_cast<qint32>(list.size());
    }
    TBreakdownRecord& at(int r) { return ds.Breakdown.at(r); }
    void expectTotals(int r, const char* net, const char* present) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(at(r).NetTotal, M(net));
        EXPECT_EQ(at(r).PresentTotal, M(present));
    }
    void expectEstimate(const char* net, const char* present) {
        EXPECT_EQ(ds.EstimateNetTotal, M(net));
        EXPECT_EQ(ds.EstimatePresentTotal, M(present));
        EXPECT_EQ(ds.Head.ALLNTOTAL, M(net));
        EXPECT_EQ(ds.Head.ALLGTOTAL, M(present));
    }
    void expectSecondRunSame() {
        const auto breakdown = ds.Breakdown;
        const THeadRecord head = ds.Head;
        const Money net = ds.EstimateNetTotal, present = ds.EstimatePresentTotal, labour = ds.EstimateLabourTotal;
        RecalcBreakdown(ds);
        EXPECT_EQ(ds.Breakdown, breakdown);
        EXPECT_EQ(ds.Head, head);
        EXPECT_EQ(ds.EstimateNetTotal, net);
        EXPECT_EQ(ds.EstimatePresentTotal, present);
        EXPECT_EQ(ds.EstimateLabourTotal, labour);
    }

    EstimateDataSet ds;
};

TEST_F(RecalcBreakdownTest, DetailSheetsAddUp) {
    rows({Sheet("900", "1000", "40"), Sheet("1800", "2000", "60")});
    ds.Head.ALLGTOTAL = M("77");
    RecalcBreakdown(ds);
    expectEstimate("2700", "3000");
    EXPECT_EQ(ds.EstimateLabourTotal, M("100"));
    EXPECT_EQ(ds.Head.TAXGTOTAL, M("0"));
    EXPECT_EQ(ds.Head.Opt2Int, 0);
    expectSecondRunSame();
}

TEST_F(RecalcBreakdownTest, HierarchyRootsTakeTheirLevelsAndStayOutOfTheTotals) {
    rows({Ranged(20, "2", "4"), Sheet("100", "150"), Kind(30, "200", "250"), Sheet("300", "350"),
          Ranged(21, "2", "99"),    // past the last row: limited to the rows there are
          Ranged(22, "5", "3"),     // empty
          Ranged(23, "-5", "3")});  // from row 1
    at(6).NetTotal = at(6).PresentTotal = M("999");
    RecalcBreakdown(ds);
    expectTotals(1, "200", "250");
    expectTotals(5, "200", "250");
    expectTotals(6, "0", "0");
    expectTotals(7, "200", "250");
    expectEstimate("600", "750");
    expectSecondRunSame();
}

TEST_F(RecalcBreakdownTest, AReductionLowersTotalsLabourAndTheMidSum) {
    rows({Sheet("10000", "12000", "100"), Kind(91, "500", "500", "10"), Kind(98), Sheet("1000", "1000"), Kind(98)});
    RecalcBreakdown(ds);
    expectTotals(3, "9500", "11500");
    expectTotals(5, "1000", "1000");
    expectEstimate("10500", "12500");
    EXPECT_EQ(ds.EstimateLabourTotal, M("90"));
    expectSecondRunSame();
}

TEST_F(RecalcBreakdownTest, Kind81IsRoundedByItsDigitWithTheBreakdownExpenseCut) {
    struct Case { const char* digit; const char* expenseCut; const char* expected; };
    const Case cases[] = {{"1", "0.5", "1240"}, {"1", "0", "1230"}, {"0", "0.5", "1235"}, {"0", "0", "1235"},
                          {"2", "0.9", "1300"}, {"7", "0.5", "1200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("digit ") + c.digit + " cut " + c.expenseCut);
        ds.BreakdownExpenseCut = M(c.expenseCut);
        rows({Sheet("12345", "12345"), Expense(81, "10", "10", c.digit)});
        RecalcBreakdown(ds);
        expectTotals(2, "1235", c.expected);   // the net side is not rounded by the digit
        EXPECT_EQ(at(2).NetTax, M("0"));
    }
}

TEST_F(RecalcBreakdownTest, ExpensesTakeTheirBasesAndRoundIn) {
    ds.Head.KETA = 1000;
    ds.Head.CUTLEVEL = M("0");
    rows({Sheet("12345", "12345"), Expense(83, "10", "10")});
    RecalcBreakdown(ds);
    expectTotals(2, "1234", "655");   // 1234 rounded in: 13579 -> 13000
    expectEstimate("13579", "13000");

    ds.Head.KETA = 1;
    ds.Head.CUTLEVEL = M("0.5");
    ds.BreakdownExpenseCut = M("0.5");
    rows({Sheet("10000", "10000"),
          Expense(81, "2", "2"),      // 200
          Expense(82, "1", "1"),      // base 10200: 102
          Expense(84, "10", "10"),    // base 10302 - 102 = 10200: 1020
          Expense(83, "5", "5")});    // base 11322: 566.1 + 0.5
    RecalcBreakdown(ds);
    expectTotals(2, "200", "200");
    expectTotals(3, "102", "102");
    expectTotals(4, "1020", "1020");
    expectTotals(5, "566", "566");
    expectEstimate("11888", "11888");
    expectSecondRunSame();
}

TEST_F(RecalcBreakdownTest, DigitSettingZeroBecomesWholeYenAndTensRoundToTens) {
    ds.Head.KETA = 0;
    ds.Head.CUTLEVEL = M("0");
    rows({Sheet("12345", "12345"), Expense(83, "10", "10")});
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.KETA, 1);
    expectTotals(2, "1234", "1234");
    ds.Head.KETA = 10;
    RecalcBreakdown(ds);
    expectTotals(2, "1234", "1225");   // 13579 -> 13570
    EXPECT_EQ(ds.Head.ALLGTOTAL, M("13570"));
}

TEST_F(RecalcBreakdownTest, TheTaxLineEndsThePassAndTaxesTheTotal) {
    rows({Sheet("13000", "13000"), Tax("10", "1"), Expense(81, "10", "10"), Sheet("5000", "5000", "0", "100")});
    at(3).NetTotal = at(3).PresentTotal = M("77");
    RecalcBreakdown(ds);
    expectTotals(2, "1300", "1300");
    expectTotals(3, "77", "77");    // below the tax line: neither computed nor counted
    expectEstimate("14300", "14300");
    EXPECT_EQ(ds.Head.TAXGTOTAL, M("1300"));
    EXPECT_EQ(ds.Head.TAXNTOTAL, M("1300"));
    EXPECT_EQ(ds.Head.Opt2Int, 1);
    expectSecondRunSame();

    at(2).AmountCut = M("0");
    ds.TaxOpt = M("0.9");
    at(1).PresentTotal = M("12345");
    RecalcBreakdown(ds);
    expectTotals(2, "0", "1235");   // 1234.5 + 0.9
    EXPECT_EQ(ds.Head.TAXNTOTAL, M("0"));
    expectEstimate("13000", "13580");
}

TEST_F(RecalcBreakdownTest, ASheetWithTaxMarksTheEstimateOnlyAboveTheStopRow) {
    rows({Sheet("100", "100", "0", "10"), Sheet("100", "100")});
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.Opt2Int, 1);
    rows({Sheet("100", "100"), Kind(99), Sheet("100", "100", "0", "10")});
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.Opt2Int, 0);
    expectEstimate("100", "100");
}

TEST_F(RecalcBreakdownTest, WelfareBeforeAfterAndBelowTheTotalLine) {
    // B: no tax line; welfare on the total, then added.
    rows({Sheet("100000", "100000"), Welfare("15", "20", "100"), Kind(102)});
    RecalcBreakdown(ds);
    expectTotals(2, "3000", "3000");
    EXPECT_EQ(at(2).Note, QStringLiteral("100,000×15%×20%"));
    expectTotals(3, "3000", "3000");
    EXPECT_EQ(ds.EstimatePresentWelfare, M("3000"));
    expectEstimate("103000", "103000");
    expectSecondRunSame();

    // A: welfare above the tax line is added before the tax.
    rows({Sheet("100000", "100000"), Welfare("15", "20", "100"), Welfare("10", "10", "50"), Kind(102),
          Tax("10", "1")});
    RecalcBreakdown(ds);
    expectTotals(2, "3000", "3000");
    expectTotals(3, "500", "500");
    EXPECT_EQ(at(3).Note, QStringLiteral("100,000×10%×10%×50%"));
    expectTotals(4, "3500", "3500");
    expectTotals(5, "10350", "10350");
    expectEstimate("113850", "113850");
    expectSecondRunSame();

    // B again: welfare below the tax line takes the total with tax.
    rows({Sheet("100000", "100000"), Tax("10", "0"), Welfare("15", "20", "100")});
    RecalcBreakdown(ds);
    expectTotals(2, "0", "10000");
    expectTotals(3, "3000", "3300");   // each side on its own total: 100000 and 110000
    EXPECT_EQ(at(3).Note, QStringLiteral("110,000×15%×20%"));
    expectEstimate("103000", "113300");

    // C: below a total line, computed but not added.
    rows({Sheet("100000", "100000"), Kind(99), Welfare("15", "20", "100")});
    RecalcBreakdown(ds);
    expectTotals(3, "3000", "3000");
    expectEstimate("100000", "100000");
}

TEST_F(RecalcBreakdownTest, SubtotalsSeeThisRunsWelfareAndCountItOnce) {
    rows({Sheet("1000", "1100", "10"), Kind(91, "100", "100", "5"), Sheet("2000", "2200", "20"),
          Kind(96, "7", "7", "7"), Welfare("10", "10", "100"), Kind(102), Ranged(95, "1", "99"),
          Ranged(95, "3", "3"), Kind(98)});
    RecalcBreakdown(ds);
    expectTotals(4, "0", "0");
    EXPECT_EQ(at(4).NetTax, M("0"));
    expectTotals(5, "29", "32");   // 1 % of 2900 and 3200
    // 1000 - 100 + 2000 + 29 (the welfare row; its total line is not counted again)
    expectTotals(7, "2929", "3232");
    EXPECT_EQ(at(7).NetTax, M("25"));
    expectTotals(8, "2000", "2200");
    expectTotals(9, "2900", "3200");   // mid sum of the rows counted in the main pass
    expectEstimate("2929", "3232");
    expectSecondRunSame();
}

TEST_F(RecalcBreakdownTest, NotesAreClearedAndUnknownKindsCount) {
    rows({Kind(96, "5", "5", "5"), Kind(30, "10", "20", "1"), Kind(12, "1", "2", "0")});
    RecalcBreakdown(ds);
    expectTotals(1, "0", "0");
    expectEstimate("11", "22");
    EXPECT_EQ(ds.EstimateLabourTotal, M("1"));
}

}  // namespace

namespace {

// Whichever routine writes the head last, the estimate's tax it records follows one rule.
TEST_F(RecalcBreakdownTest, TheHeadTaxIsTheTaxLineElseTheOnlySheetsTaxElseNone) {
    rows({Sheet("900", "1000"), Tax("10", "0")});
    ds.SheetPresentTax = M("55");
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.TAXGTOTAL, M("100"));   // the tax line: 10 % of 1000
    ApplyEstimateTaxToHead(ds);               // a later writer of the head keeps it
    EXPECT_EQ(ds.Head.TAXGTOTAL, M("100"));

    rows({Sheet("900", "1000")});
    ds.SheetPresentTax = M("55");
    ds.SheetNetTax = M("50");
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.TAXGTOTAL, M("55"));    // one sheet, no tax line: the sheet's tax
    EXPECT_EQ(ds.Head.TAXNTOTAL, M("50"));

    // The sheet's record carries its tax too, which marks the estimate as taxed; the head still takes the
    // sheet's tax, not the (absent) tax line's 0.
    rows({Sheet("900", "1055", "0", "55")});
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.Opt2Int, 1);
    EXPECT_EQ(ds.Head.TAXGTOTAL, M("55"));
    EXPECT_EQ(ds.Head.TAXNTOTAL, M("50"));

    // A tax line below the total line is never reached: the only sheet's tax stands.
    rows({Sheet("900", "1055", "0", "55"), Kind(99), Tax("10", "1")});
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.TAXGTOTAL, M("55"));

    rows({Sheet("900", "1000"), Sheet("900", "1000")});
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.TAXGTOTAL, Money());    // several sheets, no tax line: none
    EXPECT_EQ(ds.Head.TAXNTOTAL, Money());
}

}  // namespace

namespace {

// Sheets whose totals together leave the range: the run is refused naming the breakdown row, and the list, the
// totals and the head stay as the last good run left them; sheets that reach the end of the range exactly are
// summed.
TEST(RecalcBreakdownOverflow, SumsBeyondTheRangeAreRefusedAndChangeNothing) {
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    ds.Breakdown = {TBreakdownRecord(), Sheet("461168601842738", "461168601842738"),
                    Sheet("461168601842739", "461168601842739")};
    ds.ItemMax = 2;
    ASSERT_TRUE(RecalcBreakdown(ds));
    EXPECT_EQ(ds.EstimatePresentTotal, M("922337203685477"));
    EXPECT_TRUE(prompt.texts().isEmpty());

    const auto rows = ds.Breakdown;
    const Money total = ds.EstimatePresentTotal;
    const Money head = ds.Head.ALLGTOTAL;
    ds.Breakdown.push_back(Sheet("1", "1"));
    ds.ItemMax = 3;
    const auto edited = ds.Breakdown;
    EXPECT_FALSE(RecalcBreakdown(ds));
    EXPECT_EQ(prompt.texts(), QStringList{BreakdownOverflowMessage(3)});
    EXPECT_EQ(ds.Breakdown, edited);
    EXPECT_EQ(ds.EstimatePresentTotal, total);
    EXPECT_EQ(ds.Head.ALLGTOTAL, head);
    EXPECT_FALSE(Money::overflowed());
}

}  // namespace
