// The bulk conversions: rows before → after for each, the rows each leaves alone, and the rounding cases.
#include "EditingTestSheet.h"

#include "estimate/data/RecalcSheet.h"
#include "estimate/editing/BulkConversion.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

using editingtest::L;
using editingtest::Sheet;

QString U8(const char* s) { return QString::fromUtf8(s); }
// The parse result is dereferenced without a check, so the texts in the case tables must be valid
// amounts. A text meant to fail goes through FactorOfText instead.
Money M(const char* s) { return *Money::parse(QString::fromUtf8(s)); }

// One row of type `type` with both prices and both quantities set.
EstimateDataSet oneRow(qint32 type, const char* price, const char* quantity = "1") {
    // Row 1 is the row built from the word; index 0 is not a sheet row. Net and present values
    // start equal, so a test can see which of the two a command changed.
    EstimateDataSet ds = Sheet(L("a"));
    TItemRecord& r = ds.Items[1];
    r.RowType = type;
    r.NetPrice = r.PresentPrice = M(price);
    r.NetQuantity = r.PresentQuantity = M(quantity);
    return ds;
}

// The cut is the fraction added before the decimals are dropped: 0.5 rounds to nearest, 0.9 rounds
// up and 0 truncates. A tag outside 0 to 2 falls back to 0.5.
TEST(BulkConversion, CutOfTheMenuItemsTag) {
    EXPECT_EQ(CutOfTag(0), Money::fromParts(0, 5000));
    EXPECT_EQ(CutOfTag(1), Money::fromParts(0, 9000));
    EXPECT_EQ(CutOfTag(2), Money());
    EXPECT_EQ(CutOfTag(7), Money::fromParts(0, 5000));
}

TEST(BulkConversion, RoundPriceDigitsCountsTheIntegerDigits) {
    struct Case { const char* price; int digits; int tag; const char* after; };
    // The price is divided by the unit that leaves the wanted digits, the cut is added, the
    // decimals are dropped and the unit is multiplied back. 123456 to 4 digits has unit 100:
    // 1234.56 + 0.5 = 1235.06, then 1235, then 123500. With 3 digits and cut 0.9 it is 123.456 +
    // 0.9 = 124.356, so 124000, whereas 123.001 + 0.9 = 123.901 stays at 123000.
    const Case cases[] = {
        {"123456", 4, 0, "123500"},
        {"1234", 4, 0, "1234"},
        {"12345.67", 4, 0, "12350"},   // the decimals do not count as digits
        {"999.5", 4, 0, "999.5"},      // fewer integer digits than kept: unchanged
        {"-12345", 4, 0, "-12340"},    // the cut is added whatever the sign: −1234.5 + 0.5 → −1234
        {"123456", 3, 1, "124000"},
        {"123456", 2, 2, "120000"},
        {"123001", 3, 1, "123000"},    // 切上げ raises only fractions of at least a tenth of the unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " digits " + std::to_string(c.digits));
        EstimateDataSet ds = oneRow(10, c.price);
        SheetEditView view{1, 1, 5};
        ASSERT_TRUE(RoundPriceDigits(ds, view, c.digits, CutOfTag(c.tag)).done());
        EXPECT_EQ(ds.Items[1].PresentPrice.toPlainString(), U8(c.after));
        EXPECT_EQ(ds.Items[1].NetPrice, M(c.price));   // the net price never changes
        EXPECT_EQ(view.currentRow, 1);
    }
}

TEST(BulkConversion, FactorConversions) {
    struct Case {
        const char* name; FactorTarget target; qint32 type; const char* net; const char* present; const char* factor;
        int tag; const char* priceAfter; const char* quantityAfter;
    };
    // Prices and whole rows are cut to integers: 999 × 1.08 = 1078.92, plus 0.5 is 1079.42, giving
    // 1079, and 2.5 × 1.1 = 2.75 gives 3. Rows of type 20 and 25 are cut at the sheet's decimals:
    // 0.35 × 1.1 = 0.385 is 38.5 hundredths, which becomes 39 with cut 0.5 and 38 with cut 0. An
    // unreadable factor yields 0 even when rounding up, since 0 + 0.9 drops to 0.
    const Case cases[] = {
        {"price × 1.08 切捨て", FactorTarget::PresentPriceFromPresent, 10, "0", "1000", "1.08", 2, "1080", "1"},
        {"price 999 × 1.08 四捨五入", FactorTarget::PresentPriceFromPresent, 10, "0", "999", "1.08", 0, "1079", "1"},
        {"from net price", FactorTarget::PresentPriceFromNet, 10, "500", "0", "1.1", 0, "550", "1"},
        {"net quantity 2.5 × 1.1 on a whole row", FactorTarget::PresentQuantityFromNet, 10, "2.5", "0", "1.1", 0, "0",
         "3"},
        {"decimal row keeps the sheet's decimals", FactorTarget::PresentQuantityFromPresent, 20, "0", "0.35", "1.1", 0,
         "0", "0.39"},
        {"decimal row 切捨て", FactorTarget::PresentQuantityFromPresent, 25, "0", "0.35", "1.1", 2, "0", "0.38"},
        {"a factor that does not parse reads as 0", FactorTarget::PresentPriceFromPresent, 10, "0", "1000", "abc", 1,
         "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstimateDataSet ds = Sheet(L("a"));
        // The setting is the scale itself, not a number of places: 100 keeps two decimals.
        ds.CalcSettings.QuantityPrecision = Money::fromInt(100);
        TItemRecord& r = ds.Items[1];
        r.RowType = c.type;
        // The net and present columns of a case are quantities for the quantity targets and prices
        // for the others. Just the matching result column is compared below.
        const bool quantity = c.target == FactorTarget::PresentQuantityFromNet ||
                              c.target == FactorTarget::PresentQuantityFromPresent;
        if (quantity) {
            r.NetQuantity = M(c.net);
            r.PresentQuantity = M(c.present);
        } else {
            r.NetPrice = M(c.net);
            r.PresentPrice = M(c.present);
            r.PresentQuantity = Money::fromInt(1);
        }
        SheetEditView view{1, 1, 1};
        ASSERT_TRUE(ConvertByFactor(ds, view, c.target, FactorOfText(U8(c.factor)), CutOfTag(c.tag)).done());
        if (quantity) EXPECT_EQ(r.PresentQuantity.toPlainString(), U8(c.quantityAfter));
        else EXPECT_EQ(r.PresentPrice.toPlainString(), U8(c.priceAfter));
    }
}

TEST(BulkConversion, FactorConversionsLeaveComputedRowsAlone) {
    for (qint32 type : {0, 50, 60, 81, 90, 93, 95, 99, 110}) {
        SCOPED_TRACE(type);
        EstimateDataSet ds = oneRow(type, "100", "3");
        // The whole record is compared, so a change to any field of a computed row fails the test.
        // Factor 2 would turn 100 into 200 and 3 into 6, a difference no rounding could hide.
        const TItemRecord before = ds.Items[1];
        SheetEditView view{1, 1, 1};
        for (FactorTarget t : {FactorTarget::PresentPriceFromPresent, FactorTarget::PresentPriceFromNet,
                               FactorTarget::PresentQuantityFromPresent, FactorTarget::PresentQuantityFromNet})
            ConvertByFactor(ds, view, t, Money::fromInt(2), CutOfTag(0));
        EXPECT_EQ(ds.Items[1], before);
    }
}

TEST(BulkConversion, WholeQuantities) {
    struct Case { qint32 type; const char* quantity; int tag; qint32 typeAfter; const char* after; };
    // The type drops by ten, from 20, 21, 22 and 25 to 10, 11, 12 and 15, so the row keeps its
    // variant and loses only its decimals. 2.1 + 0.9 is exactly 3.0 and gives 3, while 2.05 + 0.9
    // = 2.95 gives 2.
    const Case cases[] = {
        {20, "2.1", 1, 10, "3"},
        {20, "2.05", 1, 10, "2"},   // 切上げ raises only fractions of at least 0.1
        {21, "2.5", 0, 11, "3"},
        {22, "2.5", 2, 12, "2"},
        {25, "1.4", 0, 15, "1"},
        {30, "1.5", 0, 30, "1.5"},  // an amount text without quantity stays a text row
        {10, "3", 0, 10, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.quantity);
        EstimateDataSet ds = oneRow(c.type, "100", c.quantity);
        SheetEditView view{1, 1, 3};
        ASSERT_TRUE(MakeQuantitiesWhole(ds, view, CutOfTag(c.tag)).done());
        EXPECT_EQ(ds.Items[1].RowType, c.typeAfter);
        // Net and present quantity are cut alike. Converting one alone would leave decimals in a
        // row whose type says it has none.
        EXPECT_EQ(ds.Items[1].NetQuantity.toPlainString(), U8(c.after));
        EXPECT_EQ(ds.Items[1].PresentQuantity.toPlainString(), U8(c.after));
    }
}

using NameCommand = EditOutcome (*)(EstimateDataSet&, SheetEditView&);

struct NameCase { const char* before; const char* after; };

// Runs a name command on a fresh one-row sheet per case. The command must report success even
// where the name stays as it is, so an unchanged name does not count as a refusal.
void runNames(NameCommand command, std::initializer_list<NameCase> cases) {
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.before);
        EstimateDataSet ds = Sheet(L("a"));
        ds.Items[1].Name = U8(c.before);
        SheetEditView view{1, 1, 1};
        ASSERT_TRUE(command(ds, view).done());
        EXPECT_EQ(ds.Items[1].Name, U8(c.after));
    }
}

TEST(BulkConversion, SplitAtTheFirstBlank) {
    // Any existing ";" is removed before the split, so the second name is joined to エルボ20A 黒 and
    // divided anew at its blank. The blank stays at the end of the name part. A full-width blank
    // wins even when a half-width one stands before it.
    runNames(SplitAtFirstBlank, {
                                    {"エルボ 20A", "エルボ ;20A"},
                                    {"エルボ;20A 黒", "エルボ20A ;黒"},
                                    {"エルボ;20A", "エルボ;20A"},            // no blank: unchanged
                                    {"a b　c", "a b　;c"},                   // the full-width blank first
                                    {"", ""},
                                });
}

TEST(BulkConversion, TrimTheSpecification) {
    // Blanks around both parts go, and a run of two half-width blanks inside the specification
    // becomes one full-width blank. The name is always written back with its separator, which is
    // why an empty name turns into ";".
    runNames(TrimSpecification, {
                                    {"管;  20A", "管;20A"},
                                    {"管;20A  黒", "管;20A　黒"},
                                    {"管;　20A", "管;20A"},
                                    {" 管 ;20A ", "管;20A"},
                                    {"", ";"},
                                });
}

TEST(BulkConversion, TextsIntoTheNamesAndUnits) {
    EstimateDataSet ds = Sheet(L("a b c"));
    ds.Items[2].Name = U8("管;20A;");   // a row pasted from a row text file ends with ";"
    SheetEditView view{1, 2, 1};
    // The three commands run in sequence on the same rows, so the names checked below hold the
    // prefix and the appended text together.
    ASSERT_TRUE(PrefixNames(ds, view, U8("新")).done());
    ASSERT_TRUE(AppendToNames(ds, view, U8("黒;赤")).done());
    ASSERT_TRUE(SetUnits(ds, view, U8("ｍ")).done());
    EXPECT_EQ(ds.Items[1].Name, U8("新a;黒；赤"));   // a typed ";" would start another field
    EXPECT_EQ(ds.Items[2].Name, U8("新管;20A;黒；赤"));
    EXPECT_EQ(ds.Items[1].Unit, U8("ｍ"));
    // Row 3 lies outside the selection and still has the name the sheet was built with, including
    // its trailing separator.
    EXPECT_EQ(ds.Items[3].Name, U8("c;"));
    // Only the half-width ";" matches. The full-width one that AppendToNames put in for the typed
    // separator is ordinary text and stays.
    ASSERT_TRUE(RemoveText(ds, view, U8(";")).done());
    EXPECT_EQ(ds.Items[1].Name, U8("新a黒；赤"));
    // An empty search text is accepted and changes nothing.
    ASSERT_TRUE(RemoveText(ds, view, QString()).done());
    EXPECT_EQ(ds.Items[1].Name, U8("新a黒；赤"));
}

TEST(BulkConversion, MoveNameAndSpecification) {
    EstimateDataSet ds = Sheet(L("a b"));
    ds.Items[1].Name = U8("管;20A");
    ds.Items[2].Name = U8("弁;25A");
    SheetEditView all{1, 2, 1};
    // The last argument chooses the scope: false converts the whole selection, true the cursor row
    // alone. The name moves in front of the specification, and the separator ends up first,
    // leaving the name part empty.
    ASSERT_TRUE(MoveNameToSpec(ds, all, false).done());
    EXPECT_EQ(ds.Items[1].Name, U8(";管20A"));
    EXPECT_EQ(ds.Items[2].Name, U8(";弁25A"));
    SheetEditView cursor{2, 2, 1};
    ASSERT_TRUE(MoveSpecToName(ds, cursor, true).done());
    EXPECT_EQ(ds.Items[2].Name, U8("弁25A"));
    EXPECT_EQ(ds.Items[1].Name, U8(";管20A"));   // the cursor row alone
    EXPECT_EQ(cursor.currentRow, 2);
    // With two rows, row 5 does not exist. The command for the cursor row refuses instead of
    // falling back to the last row.
    SheetEditView beyond{5, 5, 1};
    EXPECT_FALSE(MoveSpecToName(ds, beyond, true).done());
}

TEST(BulkConversion, AmountTexts) {
    struct Case { qint32 type; qint32 after185; qint32 after186; };
    // after185 is the type after SetAmountText, after186 the type after BlankQuantityAndAmount.
    // The first turns 10 and 12 into 15, and 20 and 22 into 25, but passes over 11 and 21. The
    // second turns every type listed below 50 into 30. Types 50, 81 and 110 are left alone by
    // both.
    const Case cases[] = {
        {10, 15, 30}, {12, 15, 30}, {20, 25, 30}, {22, 25, 30}, {15, 15, 30}, {25, 25, 30}, {30, 30, 30},
        {11, 11, 30}, {21, 21, 30}, {50, 50, 50}, {81, 81, 81}, {110, 110, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EstimateDataSet ds = oneRow(c.type, "100");
        ds.Items[1].Unit = U8("個");
        SheetEditView view{1, 1, 1};
        ASSERT_TRUE(SetAmountText(ds, view, U8("別途見積り;含む")).done());
        EXPECT_EQ(ds.Items[1].RowType, c.after185);
        // Comparing types is not enough to tell whether the text was written: 15, 25 and 30 keep
        // their type and still take the new text, while 11 and 21 keep it because they are
        // skipped.
        const bool changed = c.after185 != c.type || c.type == 15 || c.type == 25 || c.type == 30;
        // Five two-byte characters make 10 bytes and the widened separator adds 2, so the limit is
        // reached and 含む is cut off.
        EXPECT_EQ(ds.Items[1].Opt3, changed ? U8("別途見積り；") : QString());   // 12 bytes, ";" made safe
        // A second sheet is needed because the first command has already changed the type and text
        // of the first one.
        EstimateDataSet ds2 = oneRow(c.type, "100");
        ds2.Items[1].Unit = U8("個");
        ASSERT_TRUE(BlankQuantityAndAmount(ds2, view, U8("別途"), true).done());
        EXPECT_EQ(ds2.Items[1].RowType, c.after186);
        // The unit goes together with the quantity. Rows that do not end as type 30 keep it.
        EXPECT_EQ(ds2.Items[1].Unit, c.after186 == 30 ? QString() : U8("個"));
    }
}

TEST(BulkConversion, GatherAsUnlistedPutsA100PercentRangeRowBelow) {
    EstimateDataSet ds = Sheet(L("a b c d e f g h"));
    SheetEditView view{3, 5, 1};
    ASSERT_TRUE(GatherAsUnlisted(ds, view, U8("諸材料")).done());
    // The index 0 record, eight rows and the new range row make ten. The range row stands at 6,
    // directly under the selection 3 to 5.
    ASSERT_EQ(ds.Items.size(), 10u);
    const TItemRecord& r = ds.Items[6];
    EXPECT_EQ(r.RowType, 50);
    EXPECT_EQ(r.Name, U8("諸材料;"));
    EXPECT_EQ(r.Unit, U8("式"));
    // In a range row the price fields hold the percentage and the quantity fields the first and
    // last row of the range, so 3 and 5 below are row numbers, not amounts.
    EXPECT_EQ(r.NetPrice, Money::fromInt(100));
    EXPECT_EQ(r.PresentPrice, Money::fromInt(100));
    EXPECT_EQ(r.NetQuantity, Money::fromInt(3));
    EXPECT_EQ(r.PresentQuantity, Money::fromInt(5));
    for (int i = 3; i <= 5; ++i) EXPECT_TRUE(IsUnlistedRow(ds.Items[size_t(i)]));
    EXPECT_FALSE(IsUnlistedRow(ds.Items[2]));
    EXPECT_EQ(view.top, 6);
    EXPECT_EQ(view.bottom, 6);

    EstimateDataSet tail = Sheet(L("a b c d e f g h"));
    // The selection 7 to 12 is cut to the last row, 8, before the range is stored. The range row
    // therefore lands at 9 and ends its range at 8.
    SheetEditView end{7, 12, 1};
    ASSERT_TRUE(GatherAsUnlisted(tail, end, U8("x")).done());
    ASSERT_EQ(tail.Items.size(), 10u);
    EXPECT_EQ(tail.Items[9].RowType, 50);
    EXPECT_EQ(tail.Items[9].PresentQuantity, Money::fromInt(8));

    // The sheet now has nine rows, so a selection starting at 10 holds nothing to gather and is
    // refused.
    SheetEditView past{10, 10, 1};
    EXPECT_FALSE(GatherAsUnlisted(tail, past, U8("x")).done());
    EXPECT_EQ(GatherNameProposal(tail, SheetEditView{2, 2, 1}), U8("b"));
}

TEST(BulkConversion, GatheredRowsCountOnceAfterRecalculation) {
    EstimateDataSet ds = Sheet(L("a b c d"));
    for (size_t i = 1; i <= 4; ++i) {
        ds.Items[i].NetQuantity = ds.Items[i].PresentQuantity = Money::fromInt(1);
        ds.Items[i].NetPrice = ds.Items[i].PresentPrice = Money::fromInt(100 * qint64(i));
    }
    // One section besides the record at index 0, made the current sheet, gives the recalculation a
    // breakdown row to work with.
    ds.Breakdown.resize(2);
    ds.ItemMax = 1;
    ds.CurrentSheet = 1;
    RecalcSheet(ds);
    EXPECT_EQ(ds.SheetPresentTotal, Money::fromInt(1000));
    SheetEditView view{2, 3, 1};
    ASSERT_TRUE(GatherAsUnlisted(ds, view, U8("まとめ")).done());
    // Amounts and the sheet total are read only after a recalculation. The range row took place 4
    // and pushed d to 5, and the total is 100 + 500 + 400.
    RecalcSheet(ds);
    EXPECT_EQ(ds.Items[4].PresentAmount, Money::fromInt(500));   // the range row sums b and c
    EXPECT_EQ(ds.SheetPresentTotal, Money::fromInt(1000));       // and they count only through it
    SheetEditView back{2, 3, 1};
    ASSERT_TRUE(RestoreUnlisted(ds, back).done());
    RecalcSheet(ds);
    // Restoring lists b and c again but does not delete the range row, so their 500 counts twice:
    // 100 + 200 + 300 + 500 + 400.
    EXPECT_EQ(ds.SheetPresentTotal, Money::fromInt(1500));       // normal again; the range row stays
}

TEST(BulkConversion, SumOfTheSelectedQuantities) {
    // The sum takes rows 1 and 2 alone: 1.5 + 3 = 4.5 and 2 + 4 = 6. The range row is skipped,
    // since its quantity fields hold row numbers.
    EstimateDataSet ds = Sheet(L("a b R50:1-2 c"));
    ds.Items[1].NetQuantity = M("1.5");
    ds.Items[1].PresentQuantity = M("2");
    ds.Items[2].NetQuantity = M("3");
    ds.Items[2].PresentQuantity = M("4");
    ds.Items[4].RowType = 90;   // a tax rate is no quantity
    ds.Items[4].PresentQuantity = M("10");
    // The selection runs to row 9 on a sheet of four rows and is summed up to the last one.
    EXPECT_EQ(SelectedQuantitySumText(ds, SheetEditView{1, 9, 1}),
              U8("■数量集計結果\r\n仕切数量:4.5\r\n提出数量:6"));
}

TEST(BulkConversion, ASelectionPastTheLastRowConvertsUpToIt) {
    EstimateDataSet ds = Sheet(L("a b"));
    for (size_t i = 1; i <= 2; ++i) ds.Items[i].PresentPrice = Money::fromInt(123456);
    SheetEditView view{2, 20, 4};
    ASSERT_TRUE(RoundPriceDigits(ds, view, 2, CutOfTag(0)).done());
    // Still two rows and the index 0 record: a conversion does not append rows to fill the
    // selection. Row 2 becomes 12.3456 + 0.5 = 12.8456, cut to 12, so 120000.
    EXPECT_EQ(ds.Items.size(), 3u);
    EXPECT_EQ(ds.Items[1].PresentPrice, Money::fromInt(123456));
    EXPECT_EQ(ds.Items[2].PresentPrice, Money::fromInt(120000));
    // A selection wholly past the end succeeds with nothing converted, unlike GatherAsUnlisted and
    // MoveSpecToName, which refuse it.
    SheetEditView beyond{5, 6, 4};
    EXPECT_TRUE(RoundPriceDigits(ds, beyond, 2, CutOfTag(0)).done());   // still closes: recalculated and saved
}

}  // namespace
