/*
 * Checks RecalcSheet on small hand-made sheets whose expected amounts are worked out as literals.
 * The helper functions build item rows, the fixture puts them into an EstimateDataSet with one
 * breakdown record, and RecalcSheet changes that data set in place. The tests then read back rows,
 * totals, the breakdown record and any messages caught by the scripted prompt. Many tests finish
 * with a second run, because cut quantities, range marks and cleared amounts stay in the rows and
 * must lead to the same result again. The last part feeds amounts at and beyond the limit of Money
 * and expects a refused run to change nothing.
 */
#include "estimate/data/RecalcSheet.h"

#include "support/ScriptedPrompt.h"
#include "MoneyLiteral.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using datatest::M;

// A row with the same quantity on both sides.
TItemRecord Qty(qint32 type, const char* quantity, const char* netPrice, const char* presentPrice) {
    // Only the prices can make the net and present amounts differ here. Labour factor, sort key,
    // marks and additional prices keep their defaults, so a test that needs them sets them on the
    // returned row.
    TItemRecord r;
    r.RowType = type;
    r.NetQuantity = r.PresentQuantity = M(quantity);
    r.NetPrice = M(netPrice);
    r.PresentPrice = M(presentPrice);
    return r;
}

// A range row: the range in the quantities, the rates (or the labour price) in the prices.
TItemRecord Range(qint32 type, const char* first, const char* last, const char* netPrice = "0",
                  const char* presentPrice = "0") {
    // The bounds are sheet row numbers counted from 1 and include both ends. They are given as
    // text so that a test can also write a bound that is no row number, such as 2.5 or 99.
    TItemRecord r;
    r.RowType = type;
    r.NetQuantity = M(first);
    r.PresentQuantity = M(last);
    r.NetPrice = M(netPrice);
    r.PresentPrice = M(presentPrice);
    return r;
}

// An expense, tax or welfare row: the rates in the quantities.
TItemRecord Rates(qint32 type, const char* netRate, const char* presentRate) {
    TItemRecord r;
    r.RowType = type;
    r.NetQuantity = M(netRate);
    r.PresentQuantity = M(presentRate);
    return r;
}

// The three rates multiply as percentages: 110000 with 15, 20 and 100 gives 3300. With opt3
// "False" the run writes its formula into Note, and with an empty opt3 it goes into Name behind
// the semicolon.
TItemRecord Welfare(const char* r1, const char* r2, const char* r3, const char* opt3) {
    TItemRecord r = Rates(97, r1, r2);
    r.PresentAdditional = M(r3);
    r.Opt3 = QString::fromUtf8(opt3);
    r.Name = QStringLiteral("法定福利費;");
    return r;
}

// For rows whose type alone decides what happens, such as remarks (30), subtotals (95, 96), the
// welfare total (98) and the stop row (99).
TItemRecord Plain(qint32 type) {
    TItemRecord r;
    r.RowType = type;
    return r;
}

// Holds one data set and one prompt for each test. The sheet under test is breakdown record 1, so
// CurrentSheet is 1 and record() reads index 1.
class RecalcSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
        ds.ItemMax = 1;
        ds.CurrentSheet = 1;
        ds.SheetTitleSwitch = false;
    }

    // Replaces all rows but leaves settings and totals alone, so a test that calls it twice
    // carries its settings over. Clearing leaves slot 0 in Items, therefore the first row listed
    // becomes row 1 and matches the numbers used in range bounds.
    void sheet(std::initializer_list<TItemRecord> rows) {
        ClearItemLists(ds);
        for (const TItemRecord& r : rows) ds.Items.push_back(r);
    }
    TItemRecord& at(int r) { return ds.Items.at(r); }
    TBreakdownRecord& record() { return ds.Breakdown.at(1); }

    void expectAmounts(int r, const char* net, const char* present) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(at(r).NetAmount, M(net));
        EXPECT_EQ(at(r).PresentAmount, M(present));
    }
    void expectTotals(const char* net, const char* present, const char* labour = "0", const char* tax = "0") {
        EXPECT_EQ(ds.SheetNetTotal, M(net));
        EXPECT_EQ(ds.SheetPresentTotal, M(present));
        EXPECT_EQ(ds.SheetLabourTotal, M(labour));
        EXPECT_EQ(record().NetTotal, M(net));
        EXPECT_EQ(record().PresentTotal, M(present));
        // In the breakdown record NetTax carries the labour total and PresentTax carries the tax,
        // so the labour argument is compared with NetTax on purpose.
        EXPECT_EQ(record().NetTax, M(labour));
        EXPECT_EQ(record().PresentTax, M(tax));
    }
    // Runs again and checks that nothing moves.
    void expectSecondRunSame() {
        // The copies must be taken before the run, since RecalcSheet overwrites the rows and
        // totals in place. Call this only after a run that was accepted; it compares against the
        // state that run left.
        const auto items = ds.Items;
        const auto breakdown = ds.Breakdown;
        const Money net = ds.SheetNetTotal, present = ds.SheetPresentTotal, labour = ds.SheetLabourTotal;
        ASSERT_TRUE(RecalcSheet(ds));
        EXPECT_EQ(ds.Items, items);
        EXPECT_EQ(ds.Breakdown, breakdown);
        EXPECT_EQ(ds.SheetNetTotal, net);
        EXPECT_EQ(ds.SheetPresentTotal, present);
        EXPECT_EQ(ds.SheetLabourTotal, labour);
    }

    EstimateDataSet ds;
    testsupport::ScriptedPrompt prompt;
};

TEST_F(RecalcSheetTest, AnEmptySheetHasZeroTotals) {
    // Stale totals from before the run must be replaced by zero even though there is no row to add
    // up.
    record().NetTotal = record().PresentTotal = M("999");
    ASSERT_TRUE(RecalcSheet(ds));
    expectTotals("0", "0");
    EXPECT_EQ(ds.Items.size(), 1u);
}

TEST_F(RecalcSheetTest, PlainRowsComputeTheirAmountsAndFeedTheSums) {
    // 100 means two decimals for decimal rows like type 20. Type 10 is cut to a whole quantity
    // regardless, which is why row 1 ends at 2 and not at 2.7.
    ds.CalcSettings.QuantityPrecision = M("100");
    sheet({
        Qty(10, "2.7", "100", "120"),        // 1: quantity cut to 2: 200 / 240
        Qty(20, "1.2345", "1000", "1000"),   // 2: quantity 1.23 at precision 100: 1230
        Qty(10, "3", "333.33", "333.33"),    // 3: 999.99 + 0.5: 1000
        Qty(11, "1", "500", "500"),          // 4: reduction, subtracted
        Qty(12, "1", "50", "60"),            // 5: left out of expenses, totalled as 10
        Qty(22, "0.5", "100", "100"),        // 6: 50
        Plain(30),                           // 7: remark row, nothing
        Plain(95),                           // 8: subtotal since the start
        Qty(160, "9", "77", "88"),           // 9: amount := unit price
        Qty(140, "10", "1234", "1234"),      // 10: 10 % of the price: 123.4 + 0.5
        Qty(180, "150", "1001", "1001"),     // 11: 1.5 x 1001 = 1501.5 + 0.5
        Plain(96),                           // 12: name-row sum since the start
        Qty(110, "2.5", "10", "10"),         // 13: take-off row: its quantity is not cut
        Plain(95),                           // 14: subtotal since row 8
    });
    at(1).Construction = M("1.23456");
    // Labour rows are summed by their present amount. Row 1 gives 240 and row 4 gives 500, so the
    // labour total is 740 although row 4 lowers the sheet total.
    at(1).Opt2 = M("1");   // labour cost row
    at(4).Opt2 = M("1");   // a labour reduction is added to the labour total too
    ASSERT_TRUE(RecalcSheet(ds));

    EXPECT_EQ(at(1).NetQuantity, M("2"));
    // The labour factor is cut off after three decimals and written back to the row; rounding
    // would have given 1.235.
    EXPECT_EQ(at(1).Construction, M("1.234"));
    EXPECT_EQ(at(2).PresentQuantity, M("1.23"));
    EXPECT_EQ(at(13).NetQuantity, M("2.5"));
    expectAmounts(1, "200", "240");
    expectAmounts(2, "1230", "1230");
    expectAmounts(3, "1000", "1000");
    expectAmounts(4, "500", "500");
    expectAmounts(5, "50", "60");
    expectAmounts(6, "50", "50");
    expectAmounts(7, "0", "0");
    expectAmounts(8, "2030", "2080");     // 200 + 1230 + 1000 - 500 + 50 + 50
    expectAmounts(9, "77", "88");
    expectAmounts(10, "123", "123");
    expectAmounts(11, "1502", "1502");
    expectAmounts(12, "3732", "3793");    // 2030 + 77 + 123 + 1502
    expectAmounts(13, "25", "25");
    expectAmounts(14, "1727", "1738");    // 77 + 123 + 1502 + 25
    // Subtotal rows do not feed the total: 3732 up to row 12 plus 25 from row 13 is 3757, and 3793
    // plus 25 is 3818.
    expectTotals("3757", "3818", "740");  // labour 240 + 500
    expectSecondRunSame();
}

TEST_F(RecalcSheetTest, RangeCalculationsSumTheirRangeByGroup) {
    // Rows a and c share a sort key of group 1 and b lies in group 2, so the types ending in 1
    // read only a minus c and type 62 reads only b. Row c is a reduction, so its amount, labour
    // and ancillary price are all subtracted.
    TItemRecord a = Qty(10, "3", "1000", "1200");
    a.SortKey = M("11999");
    a.Construction = M("0.5");
    a.NetAdditional = M("100");
    a.PresentAdditional = M("150");
    TItemRecord b = Qty(10, "2", "500", "600");
    b.SortKey = M("14999");
    b.Construction = M("1.23456");   // cut to 1.234 before the labour range reads it
    b.NetAdditional = M("40");
    b.PresentAdditional = M("50");
    TItemRecord c = Qty(11, "1", "200", "300");
    c.SortKey = M("11999");
    c.Construction = M("0.5");
    c.NetAdditional = M("10");
    c.PresentAdditional = M("20");
    TItemRecord rate51 = Range(51, "1", "3", "7", "7");
    rate51.Construction = M("1");    // submitted amount to tens
    TItemRecord labour62 = Range(62, "1", "3", "2000", "3010");
    labour62.Construction = M("2");  // submitted amount to hundreds
    sheet({a, b, c,
           Range(40, "1", "3"),                    // 4
           rate51,                                 // 5
           Range(50, "1", "3", "5", "5"),          // 6
           Range(60, "1", "3", "2000", "3000"),    // 7
           labour62,                               // 8
           Range(70, "1", "3", "10", "10"),        // 9
           Range(71, "1", "3", "10", "10")});      // 10
    // The labour quantity is rounded before it meets the price: 3.468 x 10 + 0.5 = 35.18, cut to
    // 35, gives 3.5. The digit choice in Construction applies to the present side alone, so row 5
    // keeps 196 on the net side while 231 becomes 230.
    ASSERT_TRUE(RecalcSheet(ds));

    expectAmounts(1, "3000", "3600");
    expectAmounts(2, "1000", "1200");
    expectAmounts(3, "200", "300");
    expectAmounts(4, "3800", "4500");     // 3000 + 1000 - 200, no rate
    expectAmounts(5, "196", "230");       // group 1: 7 % of 2800; 7 % of 3300 = 231 -> tens: 230
    expectAmounts(6, "190", "225");       // 5 % of 3800 and 4500
    // labour: 3 x 0.5 + 2 x 1.234 - 1 x 0.5 = 3.468, cut to one decimal with 0.5: 3.5
    EXPECT_EQ(at(7).NetAdditional, M("3.5"));
    EXPECT_EQ(at(7).PresentAdditional, M("3.5"));
    expectAmounts(7, "7000", "10500");
    // group 2 only: 2 x 1.234 = 2.468 -> 2.5; 2.5 x 3010 = 7525 -> hundreds: 7500
    EXPECT_EQ(at(8).NetAdditional, M("2.5"));
    expectAmounts(8, "5000", "7500");
    // ancillary: 100 x 3 + 40 x 2 - 10 x 1 = 370; 150 x 3 + 50 x 2 - 20 x 1 = 530; 10 %
    expectAmounts(9, "37", "53");
    expectAmounts(10, "29", "43");        // group 1: 290 and 430
    // These range rows count in the totals on top of the rows they read, unlike the 93, 94, 193
    // and 194 sums. Net: 3800 from rows 1 to 3, then 3800 + 196 + 190 + 7000 + 5000 + 37 + 29 =
    // 20052.
    expectTotals("20052", "27551");
    expectSecondRunSame();
}

TEST_F(RecalcSheetTest, GroupRangesTakeTheRowsOfTheirGroupBySortKey) {
    struct Row { const char* sortKey; const char* price; };
    // Each price is a different power of ten, so the digits of a sum show which rows entered it:
    // 110 is rows 2 and 3. The keys sit on the group borders; 12000.5 still belongs to the first
    // group and 12001 starts the second.
    const Row keyed[] = {{"12000.5", "1"},   {"12001", "10"},       {"15000", "100"},       {"15001", "1000"},
                         {"18001", "10000"}, {"21001", "100000"},   {"24001", "1000000"},   {"26999", "10000000"}};
    ClearItemLists(ds);
    for (const Row& r : keyed) {
        TItemRecord row = Qty(10, "1", r.price, r.price);
        row.SortKey = M(r.sortKey);
        ds.Items.push_back(row);
    }
    // At a rate of 100 percent the amount equals the sum of the group. The six range rows land on
    // rows 9 to 14, which the check loop relies on.
    for (qint32 type = 51; type <= 56; ++type) ds.Items.push_back(Range(type, "1", "8", "100", "100"));
    ASSERT_TRUE(RecalcSheet(ds));
    const char* sums[] = {"1", "110", "1000", "10000", "100000", "11000000"};
    for (int g = 0; g < 6; ++g) expectAmounts(9 + g, sums[g], sums[g]);
}

TEST_F(RecalcSheetTest, TakeoffAndOtherRowTypesComputeAsTheirKind) {
    sheet({Qty(21, "1.25", "100", "100"),     // 1: decimal reduction, 1.2 at precision 10: 120
           Qty(120, "1.25", "100", "100"),    // 2: take-off row, quantity kept: 125
           Qty(145, "2", "33.33", "33.33"),   // 3: 66.66 + 0.5: 67
           Qty(150, "3", "10.1", "10.1"),     // 4: 30.3 + 0.5: 30
           Qty(170, "1.5", "99", "99"),       // 5: 148.5 + 0.5: 149
           Qty(15, "2", "100", "100"),        // 6..9: nothing computed
           Qty(25, "2", "100", "100"),
           Qty(57, "2", "100", "100"),
           Qty(130, "2", "100", "100"),
           Range(194, "2", "3"),              // 10: shown: 125 + 67
           Range(193, "1", "5")});            // 11: hidden, any row type: 251
    ASSERT_TRUE(RecalcSheet(ds));
    EXPECT_EQ(at(1).NetQuantity, M("1.2"));
    EXPECT_EQ(at(2).NetQuantity, M("1.25"));
    // Row 10 marked rows 2 and 3 first, then the hidden range in row 11 marked them again, so the
    // later mark stands. Row 10 still shows 192 because it was summed before row 11 cleared the
    // amounts.
    for (int r = 1; r <= 5; ++r) {
        expectAmounts(r, "0", "0");   // cleared by the hidden range
        EXPECT_EQ(at(r).RangeMark, 193);
    }
    // These types carry a quantity and a price, yet get no amount and add nothing to the totals.
    for (int r = 6; r <= 9; ++r) expectAmounts(r, "0", "0");
    expectAmounts(10, "192", "192");
    expectAmounts(11, "251", "251");
    expectTotals("251", "251");   // -120 + 125 + 67 + 30 + 149
    expectSecondRunSame();
}

// Labour products are kept as Money (four decimals, nearest, ties to even) before they are summed, so a fifth
// decimal of a product moves the labour quantity; amounts formed in one expression are truncated from their exact
// value instead (RoundingTest).
TEST_F(RecalcSheetTest, LabourProductsAreKeptToFourDecimalsBeforeTheSum) {
    // Three decimals are kept here so that the rounding of one product decides the result.
    // Unrounded, 0.0004995 x 1000 + 0.5 = 0.9995 would be cut to 0; kept as 0.0005 it reaches
    // exactly 1. Type 110 rows suit this because their small quantities are not cut.
    ds.CalcSettings.QuantityPrecision = M("1000");
    TItemRecord takeoff = Qty(110, "0.0005", "0", "0");
    takeoff.Construction = M("0.999");        // 0.0004995 is kept as 0.0005
    TItemRecord tie = Qty(110, "0.0001", "0", "0");
    tie.Construction = M("0.5");              // 0.00005 is kept as 0 (ties to even)
    sheet({takeoff, tie,
           Range(60, "1", "1", "1000000", "1000000"),   // 3: 0.0005 x 1000 + 0.5 = 1 -> 0.001 -> 1000
           Range(60, "2", "2", "1000000", "1000000")});  // 4: 0 x 1000 + 0.5 -> 0
    ASSERT_TRUE(RecalcSheet(ds));
    EXPECT_EQ(at(3).NetAdditional, M("0.001"));
    EXPECT_EQ(at(3).PresentAdditional, M("0.001"));
    expectAmounts(3, "1000", "1000");
    EXPECT_EQ(at(4).NetAdditional, M("0"));
    expectAmounts(4, "0", "0");
    expectTotals("1000", "1000");
    expectSecondRunSame();
}

TEST_F(RecalcSheetTest, RangeBoundsOutsideTheSheetCountAsRowOne) {
    sheet({Qty(10, "1", "100", "100"), Qty(10, "1", "200", "200"),
           Range(40, "2", "99"),     // last beyond the sheet: 2..1, nothing
           Range(40, "0", "99"),     // both become 1: row 1 alone
           Range(40, "2", "1")});    // empty
    // A bound outside the sheet is no reason for a refusal: it is replaced by row 1 and the run is
    // accepted. It is not pulled back to the last row, so 2..99 becomes an empty range.
    ASSERT_TRUE(RecalcSheet(ds));
    expectAmounts(3, "0", "0");
    expectAmounts(4, "100", "100");
    expectAmounts(5, "0", "0");
}

TEST_F(RecalcSheetTest, ExpensesTakeTheirBasesAndRounding) {
    // The present total is brought down to full thousands when an 83 or 84 row is reached;
    // TotalCut 0 means that nothing is added before the cut. The net side is not rounded this way.
    ds.CalcSettings.TotalDigitMode = M("1000");
    ds.CalcSettings.TotalCut = M("0");
    TItemRecord e81 = Rates(81, "10", "10");
    e81.RangeMark = 1;   // the expense dialog's digit choice "10"
    sheet({Qty(10, "1", "10000", "12345"),
           e81,                          // 2
           Rates(82, "5", "5"),          // 3
           Rates(84, "2", "2"),          // 4
           Rates(83, "10", "10")});      // 5
    ASSERT_TRUE(RecalcSheet(ds));
    // 81: 10 % of 10000; 10 % of 12345 = 1235 -> tens (the dialog's choice): 1240
    expectAmounts(2, "1000", "1240");
    // The run moves the digit choice from RangeMark to Construction and clears the mark. The
    // second run below must still round this expense to tens.
    EXPECT_EQ(at(2).Construction, M("1"));
    EXPECT_EQ(at(2).RangeMark, 0);
    // 82: base is the running total less the expenses so far: 10000 and 12345
    expectAmounts(3, "500", "617");
    // 84: 11500 - 500 - 1500 = 9500; 14202 - 617 - 1857 = 11728 -> 235, rounded in: 14437 -> 14000
    expectAmounts(4, "190", "-202");
    // 83: 10 % of 11690 and of 14000 = 1400, rounded in: 15400 -> 15000
    expectAmounts(5, "1169", "1000");
    // On the present side an 83 or 84 row holds the step to the rounded total, not just its
    // percentage. Row 4 is 14000 - 14202 = -202 and row 5 is 15000 - 14000 = 1000, so the rows
    // still add up to 15000.
    expectTotals("12859", "15000");
    expectSecondRunSame();
}

TEST_F(RecalcSheetTest, ExpenseEdgeCasesComputeAsWorkedByHand) {
    ds.CalcSettings.TotalDigitMode = M("1000");
    ds.CalcSettings.TotalCut = M("0");
    sheet({Qty(10, "1", "12345", "12345"), Rates(83, "10", "10")});
    ASSERT_TRUE(RecalcSheet(ds));
    // Net is 1234.5 + 0.5, cut to 1235. On the present side 12345 + 1235 = 13580 falls to 13000,
    // so the row receives 13000 - 12345 = 655.
    expectAmounts(2, "1235", "655");
    expectTotals("13580", "13000");

    // A digit mode of 1 leaves whole yen alone, so the expense rows below show their plain
    // percentages on both sides.
    ds.CalcSettings.TotalDigitMode = M("1");
    sheet({Qty(10, "1", "10000", "10000"), Rates(81, "2", "2"), Rates(82, "1", "1"), Rates(84, "10", "10")});
    ASSERT_TRUE(RecalcSheet(ds));
    expectAmounts(2, "200", "200");
    expectAmounts(3, "100", "100");     // base 10200 - 200
    expectAmounts(4, "990", "990");     // base 10300 - 100 - 300 = 9900

    sheet({Qty(10, "1", "12345", "12345"), Rates(81, "10", "10")});
    ASSERT_TRUE(RecalcSheet(ds));
    expectAmounts(2, "1235", "1235");
    // The expense cut is added before the decimals are dropped: 1234.5 with 0.5 gives 1235, with 0
    // it gives 1234. The same sheet is run again, so the old amount must also be replaced.
    ds.CalcSettings.ExpenseCut = M("0");
    ASSERT_TRUE(RecalcSheet(ds));
    expectAmounts(2, "1234", "1234");
}

TEST_F(RecalcSheetTest, TaxBelowTheItemsThenWelfareOnTheTotalWithTax) {
    sheet({Qty(10, "1", "100000", "100000"),
           Rates(90, "10", "10"),                   // 2: tax, ends the pass
           Welfare("15", "20", "100", "False"),     // 3
           Plain(98),                               // 4: welfare total
           Qty(10, "1", "555", "555")});            // 5: below the tax row: not computed
    ASSERT_TRUE(RecalcSheet(ds));
    // Welfare rows below the tax row are still computed although the tax row ends the pass, and
    // their base then includes the tax: 100000 + 10000. The ordinary row 5 in the same place stays
    // at zero.
    expectAmounts(2, "10000", "10000");
    EXPECT_EQ(ds.SheetNetTax, M("10000"));
    EXPECT_EQ(ds.SheetPresentTax, M("10000"));
    expectAmounts(3, "3300", "3300");   // 110000 x 15 % x 20 %
    EXPECT_EQ(at(3).Note, QStringLiteral("110,000×15%×20%"));
    EXPECT_EQ(at(3).Name, QStringLiteral("法定福利費;"));
    expectAmounts(4, "3300", "3300");
    expectAmounts(5, "0", "0");
    // The total is 100000 + 10000 tax + 3300 welfare. The welfare total in row 4 only repeats row
    // 3 and is not added again.
    expectTotals("113300", "113300", "0", "10000");
    expectSecondRunSame();
}

TEST_F(RecalcSheetTest, WelfareAboveTheTaxRowIsAddedBeforeTheTax) {
    sheet({Qty(10, "1", "100000", "100000"),
           Welfare("15", "20", "100", ""),          // 2: formula into the specification
           Welfare("10", "10", "50", "False"),      // 3
           Plain(98),                               // 4
           Rates(90, "0", "10")});                  // 5: no tax on the net side
    // A leftover price on the tax row; the run has to reset it to zero, as checked below.
    at(5).NetPrice = M("3");
    ASSERT_TRUE(RecalcSheet(ds));
    // Both welfare rows take 100000 as their base, so the first does not raise the second. Only
    // the tax sees them: 10 percent of 100000 + 3000 + 500. A third rate of 100 is left out of the
    // formula text, while 50 is written.
    expectAmounts(2, "3000", "3000");
    EXPECT_EQ(at(2).Name, QStringLiteral("法定福利費 ;100,000×15%×20%;"));
    expectAmounts(3, "500", "500");
    EXPECT_EQ(at(3).Note, QStringLiteral("100,000×10%×10%×50%"));
    expectAmounts(4, "3500", "3500");
    expectAmounts(5, "0", "10350");     // 10 % of 103500
    EXPECT_EQ(at(5).NetPrice, M("0"));
    EXPECT_EQ(ds.SheetNetTax, M("0"));
    expectTotals("103500", "113850", "0", "10350");
    // Two welfare rows above the tax row: the second run starts from cleared amounts and gives the same.
    expectSecondRunSame();
    expectSecondRunSame();
}

TEST_F(RecalcSheetTest, WelfareBelowATotalLineIsComputedButNotAdded) {
    sheet({Qty(10, "1", "100000", "100000"), Plain(99), Welfare("15", "20", "100", "False")});
    ASSERT_TRUE(RecalcSheet(ds));
    // The row gets its amount, 15 percent of 20 percent of 100000, but the total was already
    // closed by the 99 row.
    expectAmounts(3, "3000", "3000");
    expectTotals("100000", "100000");
    expectSecondRunSame();
}

TEST_F(RecalcSheetTest, ATaxRowWithoutRateAddsNothing) {
    // Here the present rate is the zero one, and then neither side is taxed, even with 10 on the
    // net side. The amounts left from before must still be cleared.
    sheet({Qty(10, "1", "1000", "1000"), Rates(90, "10", "0")});
    at(2).NetAmount = at(2).PresentAmount = M("77");   // left from an earlier run
    ASSERT_TRUE(RecalcSheet(ds));
    expectAmounts(2, "0", "0");
    EXPECT_EQ(at(2).NetQuantity, M("10"));
    expectTotals("1000", "1000");
}

TEST_F(RecalcSheetTest, RangeSumsMarkTheirRowsAndHiddenOnesClearThem) {
    ds.CalcSettings.QuantityPrecision = M("10");
    sheet({Qty(10, "2", "100", "150"),     // 1: 200 / 300
           Qty(11, "1", "50", "60"),       // 2: 50 / 60, subtracted
           Range(93, "1", "2"),            // 3: hidden amounts
           Qty(20, "1.5", "100", "100"),   // 4: 150
           Range(94, "4", "4")});          // 5: shown amounts
    ASSERT_TRUE(RecalcSheet(ds));
    expectAmounts(1, "0", "0");
    expectAmounts(2, "0", "0");
    // The mark is the type of the range row that covered the row, so 93 and 94 tell hidden from
    // shown amounts afterwards.
    EXPECT_EQ(at(1).RangeMark, 93);
    EXPECT_EQ(at(2).RangeMark, 93);
    expectAmounts(3, "150", "240");
    expectAmounts(4, "150", "150");
    EXPECT_EQ(at(4).RangeMark, 94);
    expectAmounts(5, "150", "150");
    // Net is 200 - 50 + 150 = 300 and present is 300 - 60 + 150 = 390. Clearing rows 1 and 2 does
    // not take their amounts out of the totals.
    expectTotals("300", "390");   // the rows count once, the range rows not again
    expectSecondRunSame();
}

TEST_F(RecalcSheetTest, ARefusedRunKeepsTheLastGoodTotalsAndRows) {
    sheet({Qty(10, "2", "100", "150"), Qty(10, "1", "50", "60"), Range(93, "1", "2"), Plain(30)});
    ASSERT_TRUE(RecalcSheet(ds));
    expectTotals("250", "360");

    at(3).PresentQuantity = M("4");   // now holds a remark row
    at(1).NetQuantity = M("5");
    // The copy is taken after the edits, because a refusal must keep the user's changed input as
    // well as the old amounts. The changed quantity in row 1 would show up in its amount if part
    // of the run were stored.
    const auto items = ds.Items;
    EXPECT_FALSE(RecalcSheet(ds));
    // The number in the message is that of the range row, 3, not that of the remark row 4 it now
    // covers.
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("範囲計(金額非表示)に計算項目を含める事はできません。\r\nno:3")});
    EXPECT_EQ(ds.Items, items);
    expectTotals("250", "360");

    prompt.clear();
    at(3).PresentQuantity = M("2.5");   // not a row number
    EXPECT_FALSE(RecalcSheet(ds));
    // Must stop the test when it fails, since the next lines read the first prompt.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown().at(0).kind, QStringLiteral("error"));
    EXPECT_EQ(prompt.shown().at(0).text, QStringLiteral("'2.5' は有効な整数値ではありません。"));
    expectTotals("250", "360");
}

TEST_F(RecalcSheetTest, RowsBelowTheStopRowAreNotCheckedNorComputed) {
    // Row 3 covers a remark row and itself, and row 5 has a bound of 1.5. Either would refuse the
    // run above the 99 row, so an accepted run shows that the checks end there too.
    sheet({Qty(10, "1", "100", "100"), Plain(99), Range(93, "1", "4"), Plain(30), Range(40, "1.5", "2")});
    ASSERT_TRUE(RecalcSheet(ds));
    EXPECT_TRUE(prompt.texts().isEmpty());
    expectAmounts(3, "0", "0");
    expectTotals("100", "100");
}

TEST_F(RecalcSheetTest, UnlistedRowsCountOnlyThroughTheirRangeRow) {
    TItemRecord a = Qty(10, "1", "100", "100");
    TItemRecord b = Qty(10, "1", "200", "250");
    a.RangeMark = b.RangeMark = kUnlistedMark;
    sheet({a, b, Range(50, "1", "2", "100", "100"), Qty(10, "1", "50", "50"), Plain(95)});
    ASSERT_TRUE(RecalcSheet(ds));
    expectAmounts(1, "100", "100");
    expectAmounts(3, "300", "350");
    // The subtotal is 300 from the range row plus 50 from row 4. Had rows 1 and 2 been counted
    // themselves, the net side would show 650.
    expectAmounts(5, "350", "400");
    expectTotals("350", "400");
    EXPECT_EQ(at(1).RangeMark, kUnlistedMark);
    EXPECT_EQ(at(2).RangeMark, kUnlistedMark);
    expectSecondRunSame();
    // Expense rows carry the dialog's digit choice there, never the unlisted mark.
    TItemRecord e = Rates(83, "10", "10");
    e.RangeMark = 1;
    EXPECT_FALSE(IsUnlistedRow(e));
}

TEST_F(RecalcSheetTest, TheTitleRowIsInsertedOnceAndRangesFollowIt) {
    ds.SheetTitleSwitch = true;
    record().Name = QStringLiteral("空調設備工事");
    sheet({Qty(10, "1", "100", "100"), Range(40, "1", "1")});
    ASSERT_TRUE(RecalcSheet(ds));
    // Slot 0, the new title row and the two given rows.
    ASSERT_EQ(ds.Items.size(), 4u);
    EXPECT_EQ(at(1).RowType, 100);
    EXPECT_EQ(at(1).Name, QStringLiteral("空調設備工事"));
    // The insertion moved the quantity row from 1 to 2, so both bounds move with it. The second
    // run finds the title row already there and must not shift them again.
    EXPECT_EQ(at(3).NetQuantity, M("2"));
    EXPECT_EQ(at(3).PresentQuantity, M("2"));
    expectTotals("200", "200");
    expectSecondRunSame();
    expectAmounts(3, "100", "100");

    record().Name = QStringLiteral("衛生設備工事");   // renamed section: the title row follows
    ASSERT_TRUE(RecalcSheet(ds));
    EXPECT_EQ(at(1).Name, QStringLiteral("衛生設備工事"));
    EXPECT_EQ(ds.Items.size(), 4u);
}

TEST_F(RecalcSheetTest, NoTitleRowWithoutANameOrWithTheSwitchOff) {
    // The switch alone is not enough: the record has no name yet, so the first run inserts
    // nothing.
    ds.SheetTitleSwitch = true;
    ASSERT_TRUE(RecalcSheet(ds));
    EXPECT_EQ(ds.Items.size(), 1u);
    record().Name = QStringLiteral("電気設備工事");
    ASSERT_TRUE(RecalcSheet(ds));
    ASSERT_EQ(ds.Items.size(), 2u);   // an empty sheet gets its title row
    EXPECT_EQ(at(1).RowType, 100);
    ds.SheetTitleSwitch = false;
    // Removes the title row of the run before, so the last check shows that none is inserted with
    // the switch off.
    ClearItemLists(ds);
    ASSERT_TRUE(RecalcSheet(ds));
    EXPECT_EQ(ds.Items.size(), 1u);
}

TEST_F(RecalcSheetTest, SettingsOutsideTheChoicesAreCorrectedForTheRunOnly) {
    ds.CalcSettings.AmountCut = M("0.3");
    ds.CalcSettings.QuantityPrecision = M("0.5");
    sheet({Qty(10, "1", "100.5", "100.5"), Qty(20, "1.239", "100", "100")});
    ASSERT_TRUE(RecalcSheet(ds));
    // With the stored 0.3 the sum 100.5 + 0.3 would be cut to 100, so 101 proves that 0.5 was
    // used. Likewise 1.23 shows two decimals in place of the invalid precision.
    expectAmounts(1, "101", "101");   // cut 0.5
    EXPECT_EQ(at(2).NetQuantity, M("1.23"));
    EXPECT_EQ(ds.CalcSettings.AmountCut, M("0.3"));
    EXPECT_EQ(ds.CalcSettings.QuantityPrecision, M("0.5"));
}

}  // namespace

namespace {

// The largest amount a record holds, in whole yen.
constexpr const char* kMaxYen = "922337203685477";

class RecalcSheetOverflowTest : public RecalcSheetTest {};

// An amount or total beyond the range of the records refuses the run: the message names the first row where it
// happened, and every row and total stays as the last good run left it.
TEST_F(RecalcSheetOverflowTest, ARunWhoseAmountsLeaveTheRangeIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        std::vector<TItemRecord> rows;
        int row;   // 0: the run is good
    };
    // Money counts ten-thousandths in 64 bits, which sets the limit. In the range over a range,
    // row 3 sums 800 trillion, which still fits, but the total would reach 1600 trillion. In the
    // case after it the 94 rows stay out of the total, and the sum of row 4 itself is what
    // overflows.
    const std::vector<Case> cases = {
        {"the largest amount", {Qty(10, "1", kMaxYen, kMaxYen)}, 0},
        {"the smallest amount", {Qty(11, "1", kMaxYen, kMaxYen)}, 0},
        {"a product beyond", {Qty(10, "999999999999", "99999999999", "1")}, 1},
        {"a product below", {Qty(10, "-999999999999", "99999999999", "1")}, 1},
        {"a sum beyond", {Qty(10, "1", "1", "500000000000000"), Qty(10, "1", "1", "500000000000000")}, 2},
        {"a reduction below", {Qty(11, "1", "1", "500000000000000"), Qty(21, "1", "1", "500000000000000")}, 2},
        {"the largest sum", {Qty(10, "1", "1", "461168601842738"), Qty(10, "1", "1", "461168601842739")}, 0},
        {"a range over a range", {Qty(10, "1", "1", "400000000000000"), Range(40, "1", "1"), Range(40, "1", "2")}, 3},
        {"a range sum beyond", {Qty(10, "1", "1", "400000000000000"), Qty(10, "1", "1", "400000000000000"),
                                 Range(94, "1", "2"), Range(94, "1", "3")}, 4},
        {"the tax on the total", {Qty(10, "1", "1", "900000000000000"), Rates(90, "0", "10")}, 2},
        {"a labour product", {Qty(10, "1", "1", "1"), Range(60, "1", "1", "1", "1")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        // The last good run: one plain row.
        ClearItemLists(ds);
        // Every case starts from known totals and a known breakdown, so that a refusal can be
        // compared with them. This run also has to succeed right after the refusal of the case
        // before.
        ds.Items.push_back(Qty(10, "2", "100", "150"));
        ASSERT_TRUE(RecalcSheet(ds));
        expectTotals("200", "300");
        const auto goodBreakdown = ds.Breakdown;

        ClearItemLists(ds);
        for (const TItemRecord& r : c.rows) ds.Items.push_back(r);
        if (c.row == 0) {
            EXPECT_TRUE(RecalcSheet(ds));
            EXPECT_TRUE(prompt.texts().isEmpty());
            EXPECT_FALSE(Money::overflowed());
            continue;
        }
        // These are the rows of the failing case, not those of the good run: the refusal keeps the
        // new input and leaves only the totals from before.
        const auto before = ds.Items;
        EXPECT_FALSE(RecalcSheet(ds));
        EXPECT_EQ(prompt.texts(), QStringList{AmountOverflowMessage(c.row)});
        EXPECT_TRUE(AmountOverflowMessage(c.row).endsWith(QStringLiteral("no:%1").arg(c.row)));
        EXPECT_EQ(ds.Items, before);
        EXPECT_EQ(ds.Breakdown, goodBreakdown);
        expectTotals("200", "300");
        // The overflow flag must be down again after a refusal as well, so that it cannot carry
        // over into later calculations.
        EXPECT_FALSE(Money::overflowed());
    }
}

}  // namespace
