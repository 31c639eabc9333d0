// The computed rows of a detail sheet: where each lands (inserted, appended or overwritten), the fields it
// gets, the ranges it names and the refusals; the tests of the openers; the property box.
#include "EditingTestSheet.h"

#include "estimate/editing/ComputedRows.h"
#include "common/master_estimate.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

using editingtest::L;
using editingtest::Sheet;
using editingtest::Words;

// Decodes the literal as UTF-8 so that Japanese texts compare as characters. Qt treats null and
// empty strings as equal, so an expected "" also matches a message that was left unset.
QString U(const char* s) { return QString::fromUtf8(s); }

using Command = std::function<EditOutcome(EstimateDataSet&, SheetEditView&)>;

// One placement case: the sheet and selection before the command, and the sheet after it. Rows
// count from 1, because Items[0] holds a sentinel.
struct PlaceCase {
    const char* name;
    const char* before;
    int top, bottom;
    const char* after;   // the new row shows as its name "N" (sum rows) or its range (range sums)
    int newRow;          // 0 when refused
};

// Runs the command on a fresh sheet for each case and compares the whole sheet as words, so a row
// shifted or lost elsewhere fails too. After success the selection must collapse to the row below
// the new one, even when that lies past the end: a new row 4 on a sheet that now has 4 rows leaves
// the view at 5. After a refusal the view is not checked.
void runPlacement(const Command& command, std::initializer_list<PlaceCase> cases) {
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EstimateDataSet ds = Sheet(L(c.before));
        // The current row starts at 99, which no case expects, so a command that forgets to set it
        // is caught.
        SheetEditView view{c.top, c.bottom, 99};
        const EditOutcome outcome = command(ds, view);
        EXPECT_EQ(Words(ds), L(c.after));
        EXPECT_EQ(outcome.done(), c.newRow != 0);
        if (c.newRow) {
            EXPECT_EQ(view.top, c.newRow + 1);
            EXPECT_EQ(view.bottom, c.newRow + 1);
            EXPECT_EQ(view.currentRow, c.newRow + 1);
        }
    }
}

// The new row goes to bottom + 1 and stores the selection as its bounds. With 3-6 selected it
// becomes row 7 and g moves to 8. With 4-5 selected on a two-row sheet, rows 3 to 5 are first
// filled with empty rows, so the range refers to rows that exist.
TEST(ComputedRows, RangeSumGoesBelowTheSelectionAndCoversIt) {
    runPlacement([](EstimateDataSet& ds, SheetEditView& v) { return InsertRangeSum(ds, v, 94, U("N")); },
                 {
                     {"inside: inserted at bottom + 1", "a b c d e f g", 3, 6, "a b c d e f R94:3-6 g", 7},
                     {"on the last rows: appended", "a b c", 2, 3, "a b c R94:2-3", 4},
                     {"beyond the list: empty rows first", "a b", 4, 5, "a b _ _ _ R94:4-5", 6},
                 });
}

// Checks the fields behind the word form. The bounds live in the two quantity fields: first row 3
// in NetQuantity, last row 6 in PresentQuantity. A typed half-width semicolon turns full-width,
// and one half-width semicolon is added at the end to close the name part. The new row is row 7,
// the old place of g, hence a spare amount of 7.
TEST(ComputedRows, RangeSumRowFields) {
    EstimateDataSet ds = Sheet(L("a b c d e f g h"));
    SheetEditView view{3, 6, 3};
    ASSERT_TRUE(InsertRangeSum(ds, view, 93, U("配管;計")).done());
    const TItemRecord& r = ds.Items[7];
    EXPECT_EQ(r.RowType, 93);
    EXPECT_EQ(r.Name, U("配管；計;"));   // a typed ";" must not start the specification
    EXPECT_EQ(r.Unit, U("式"));
    EXPECT_EQ(r.NetQuantity, Money::fromInt(3));
    EXPECT_EQ(r.PresentQuantity, Money::fromInt(6));
    EXPECT_EQ(r.SortKey, Money::fromInt(99999));
    EXPECT_EQ(r.NetPrice, Money());
    EXPECT_TRUE(r.PriceCode.isEmpty());
    EXPECT_EQ(r.SpareAmount, Money::fromInt(7));   // the position's amount stays
}

// Type 93 refuses a selection that holds a calculated, remark or total row (40, 30 and 99 here),
// while type 94 accepts the same selections. The check runs on a const sheet, so it can be asked
// before anything is changed.
TEST(ComputedRows, HiddenRangeSumTakesOnlyPlainQuantityRows) {
    struct Case { const char* sheet; int top, bottom; bool allowed; };
    const Case cases[] = {
        {"a b c", 1, 3, true},
        {"a R40:1-2 c", 1, 3, false},   // a calculated row inside
        {"a T11 T21 T20", 1, 4, true},
        {"a T0 c", 1, 3, true},         // empty rows, as appending leaves them, are summed as nothing
        {"a T30 c", 1, 3, false},
        {"a T110 T145", 1, 3, true},
        {"a T99", 1, 2, false},
        {"a b", 1, 9, true},            // rows past the last are not looked at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        const EstimateDataSet ds = Sheet(L(c.sheet));
        const EditOutcome o = CheckRangeSum(ds, SheetEditView{c.top, c.bottom, 1}, 93);
        EXPECT_EQ(o.done(), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(o.message, U("範囲計(金額非表示)に計算項目を含める事はできません。"));
        }
        // The same selection with type 94 passes in each case, which shows that the refusal
        // belongs to type 93 and not to the selection.
        EXPECT_TRUE(CheckRangeSum(ds, SheetEditView{c.top, c.bottom, 1}, 94).done());
    }
}

// As many rows are inserted as are selected, and the selected rows move down. With 2-3 selected, N
// takes row 2, an empty row takes row 3, and b lands on row 4. Past the end the subtotal goes to
// the bottom row itself, unlike the range sum, which goes one below it.
TEST(ComputedRows, SubtotalTakesThePlaceOfTheSelection) {
    runPlacement([](EstimateDataSet& ds, SheetEditView& v) { return InsertSubtotal(ds, v, U("N")); },
                 {
                     {"one row: inserted there", "a b c", 2, 2, "a N b c", 2},
                     {"two rows: two inserted, the first is the subtotal", "a b c", 2, 3, "a N _ b c", 2},
                     {"beyond the list: appended at the bottom row", "a b", 4, 4, "a b _ N", 4},
                     {"a take-off row refuses", "a T110 c", 2, 2, "a T110 c", 0},
                 });
}

// One row is inserted at bottom + 1 whatever the height of the selection. The refusal therefore
// depends on the row now standing at that place: with 1-2 selected it is the T120 row at 3,
// outside the selection, that blocks the command.
TEST(ComputedRows, MidSumGoesBelowTheWholeSelection) {
    runPlacement([](EstimateDataSet& ds, SheetEditView& v) { return InsertMidSum(ds, v, U("N")); },
                 {
                     {"one row", "a b c", 1, 1, "a N b c", 2},
                     {"several rows: below the last of them", "a b c d", 1, 3, "a b c N d", 4},
                     {"on the last row: appended", "a b c", 2, 3, "a b c N", 4},
                     {"take-off row below the selection refuses", "a b T120", 1, 2, "a b T120", 0},
                 });
}

// With 2-3 selected the row lands at 4 and keeps 2 and 3 as its bounds, in the same two quantity
// fields a range sum uses. Unlike a range sum it gets no unit.
TEST(ComputedRows, SumRowFields) {
    EstimateDataSet ds = Sheet(L("a b c d"));
    SheetEditView view{2, 3, 2};
    ASSERT_TRUE(InsertMidSum(ds, view, U("【中　計】")).done());
    const TItemRecord& r = ds.Items[4];
    EXPECT_EQ(r.RowType, 96);
    EXPECT_EQ(r.Name, U("【中　計】"));   // no ";": sum rows keep their name whole
    EXPECT_EQ(r.NetQuantity, Money::fromInt(2));
    EXPECT_EQ(r.PresentQuantity, Money::fromInt(3));
    EXPECT_EQ(r.SortKey, Money::fromInt(99999));
    EXPECT_TRUE(r.Unit.isEmpty());
}

// No row is inserted when the top row exists: with 2-3 selected, b is replaced, c stays, and the
// sheet keeps its three rows. Past the end the gap is filled with empty rows first, so row 3 of a
// one-row sheet gets an empty row 2 above it.
TEST(ComputedRows, TotalLineOverwritesTheTopRow) {
    runPlacement([](EstimateDataSet& ds, SheetEditView& v) { return WriteTotalLine(ds, v, U("N")); },
                 {
                     {"overwrites", "a b c", 2, 3, "a N c", 2},
                     {"beyond the list: appended", "a", 3, 3, "a _ N", 3},
                     {"take-off row refuses", "a T150", 2, 2, "a T150", 0},
                 });
    // These fields are filled beforehand so that the checks can tell what the command clears from
    // what it leaves. Note, Opt3 and RangeMark must be emptied, while Construction and PriceCode
    // must survive.
    EstimateDataSet ds = Sheet(L("a b"));
    ds.Items[2].Construction = Money::fromInt(3);
    ds.Items[2].Note = U("備考");
    ds.Items[2].Opt3 = U("一式");
    ds.Items[2].RangeMark = 1;
    SheetEditView view{2, 2, 2};
    ASSERT_TRUE(WriteTotalLine(ds, view, U("【合　計】")).done());
    const TItemRecord& r = ds.Items[2];
    EXPECT_EQ(r.RowType, 99);
    EXPECT_EQ(r.Name, U("【合　計】"));
    EXPECT_EQ(r.NetQuantity, Money());
    EXPECT_EQ(r.PresentPrice, Money());
    EXPECT_TRUE(r.Note.isEmpty());
    EXPECT_TRUE(r.Opt3.isEmpty());
    EXPECT_TRUE(r.Unit.isEmpty());
    EXPECT_EQ(r.RangeMark, 0);
    EXPECT_EQ(r.Construction, Money::fromInt(3));   // overwritten in place: the other fields stay
    EXPECT_EQ(r.PriceCode, U("code-b"));
}

// The rate goes into PresentQuantity, and into NetQuantity as well when netToo is set; otherwise
// that stays 0. Text that is no number still writes the row, with a rate of 0, instead of
// refusing.
TEST(ComputedRows, SheetTaxRow) {
    struct Case { const char* rate; bool netToo; const char* present; const char* net; };
    const Case cases[] = {
        {"10", false, "10", "0"},
        {"10", true, "10", "10"},
        {"8.5", true, "8.5", "8.5"},
        {"abc", true, "0", "0"},   // a rate that does not parse reads as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EstimateDataSet ds = Sheet(L("a b"));
        SheetEditView view{2, 2, 2};
        ASSERT_TRUE(WriteSheetTax(ds, view, U(c.rate), c.netToo).done());
        const TItemRecord& r = ds.Items[2];
        EXPECT_EQ(r.RowType, 90);
        EXPECT_EQ(r.Name, U("消  費  税"));
        EXPECT_EQ(r.Unit, U("％"));
        EXPECT_EQ(r.PresentQuantity.toPlainString(), U(c.present));
        EXPECT_EQ(r.NetQuantity.toPlainString(), U(c.net));
        EXPECT_EQ(r.SortKey, Money());
        EXPECT_EQ(r.SpareAmount, Money());   // the priced row is replaced whole
        EXPECT_TRUE(r.PriceCode.isEmpty());
    }
    // Past the end of the sheet the tax row is appended at the selected row 3, so the gap at row 2
    // has to be filled.
    EstimateDataSet ds = Sheet(L("a"));
    SheetEditView view{3, 3, 3};
    ASSERT_TRUE(WriteSheetTax(ds, view, U("10"), false).done());
    ASSERT_EQ(ds.Items.size(), 4u);   // an empty row, then the tax row
    EXPECT_EQ(ds.Items[2].RowType, 0);
    EXPECT_EQ(ds.Items[3].RowType, 90);
}

// A sheet tax must not be added on top of a tax already in the breakdown list. The kinds are
// walked from the top until a total line (99), so 93 counts in {10, 93} but not in {10, 99, 93}.
// Opt2Int refuses with 2 but not with 1, as the last two cases show on the same list.
TEST(ComputedRows, SheetTaxIsRefusedWhereTheBreakdownListTaxesTheEstimate) {
    struct Case { std::vector<qint32> kinds; qint32 opt2; bool refused; };
    const Case cases[] = {
        {{10, 10}, 0, false},
        {{10, 93}, 1, true},          // a tax line the breakdown pass reaches
        {{10, 99, 93}, 0, false},     // below a total line: never reached, taxes nothing
        {{10}, 2, true},              // an estimate read with 2 from a file
        {{10}, 1, false},             // 1 may come from a sheet's own tax
    };
    for (const Case& c : cases) {
        EstimateDataSet ds;
        // Slot 0 is a placeholder, so breakdown rows start at 1 as sheet rows do. ItemMax below
        // counts the real rows without it.
        ds.Breakdown.resize(1);
        for (qint32 k : c.kinds) {
            TBreakdownRecord r;
            r.Kind = k;
            ds.Breakdown.push_back(r);
        }
        ds.ItemMax = static_cast<qint32>(c.kinds.size());
        ds.Head.Opt2Int = c.opt2;
        const EditOutcome o = CheckSheetTax(ds);
        EXPECT_EQ(!o.done(), c.refused);
        if (c.refused) {
            EXPECT_EQ(o.message, U("内訳表紙にすでに消費税が入っています。"));
        }
    }
}

// Builds a breakdown list from pairs of kind and total. Slot 0 is taken by a placeholder, so the
// first pair becomes row 1, and ItemMax equals the number of pairs.
EstimateDataSet breakdownOf(std::initializer_list<std::pair<qint32, qint64>> rows) {
    EstimateDataSet ds;
    ds.Breakdown.resize(1);
    for (const auto& [kind, total] : rows) {
        TBreakdownRecord r;
        r.Kind = kind;
        r.PresentTotal = Money::fromInt(total);
        ds.Breakdown.push_back(r);
    }
    ds.ItemMax = static_cast<qint32>(rows.size());
    return ds;
}

// An empty expected message means the dialog may open. Row 1 has its own refusal for each of the
// three. Elsewhere rows 3 (total 0), 4 (kind 91) and 6 (past the end) are free for all, and row 5
// (kind 82) is free for expenses and welfare but not for a note. With 2-3 selected, expenses and
// welfare pass because row 3 is empty, while the note is refused because row 2 holds 200.
TEST(ComputedRows, OpenersOfTheBreakdownDialogsRefuseRowOneAndRowsWithData) {
    const EstimateDataSet ds = breakdownOf({{10, 100}, {10, 200}, {10, 0}, {91, 50}, {82, 30}});
    struct Case { int top, bottom; const char* expense; const char* welfare; const char* note; };
    const char* dataExpense = "すでに積算データが存在しますので経費にはできません";
    const Case cases[] = {
        {1, 1, "先頭行に諸経費を入れる事はできません。", "先頭行に法定福利費を入れる事はできません。",
         "先頭行にコメントを入れる事はできません。"},
        {2, 2, dataExpense, dataExpense, "すでに積算データが存在しますの;でコメントにはできません"},
        {3, 3, "", "", ""},           // an empty sheet row
        {4, 4, "", "", ""},           // a reduction may be replaced
        {5, 5, "", "", "すでに積算データが存在しますの;でコメントにはできません"},   // an expense holds data for a note
        {6, 6, "", "", ""},           // beyond the list
        {2, 3, "", "", "すでに積算データが存在しますの;でコメントにはできません"},   // expenses look at the bottom row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + "-" + std::to_string(c.bottom));
        const SheetEditView v{c.top, c.bottom, 1};
        EXPECT_EQ(CheckBreakdownExpense(ds, v).message, U(c.expense));
        EXPECT_EQ(CheckBreakdownWelfare(ds, v).message, U(c.welfare));
        EXPECT_EQ(CheckBreakdownNote(ds, v).message, U(c.note));
    }
}

// The first argument tells whether the breakdown list is shown, and row 3 is used there so that
// the mode alone causes the refusal. The last two calls differ in the bottom row alone, 1 against
// 2, so it is the bottom row that decides.
TEST(ComputedRows, CalculatedLinesAreRefusedOnTheBreakdownListAndOnRowOne) {
    EXPECT_EQ(CheckCalcLine(true, {3, 3, 3}).message, U("現在は内訳モードです。"));
    EXPECT_EQ(CheckCalcLine(false, {1, 1, 1}).message, U("計算単価は先頭行に入力することはできません。"));
    EXPECT_TRUE(CheckCalcLine(false, {1, 2, 1}).done());
}

// A row of type 97 makes the sheet count as having welfare; a row of type 98 on its own does not.
TEST(ComputedRows, WelfareRowsOfTheSheet) {
    EXPECT_FALSE(SheetHasWelfare(Sheet(L("a T98"))));
    EXPECT_TRUE(SheetHasWelfare(Sheet(L("a T97 T98"))));
}

// Full-width digits, commas and points read like the plain ones, thousands commas are dropped and
// outer spaces trimmed. Text that is no amount gives an empty optional instead of 0, so a caller
// can tell it from a typed zero.
TEST(ComputedRows, TypedAmounts) {
    struct Case { const char* text; const char* value; };
    const Case cases[] = {
        {"500", "500"}, {"1,000", "1000"}, {"１，２３４", "1234"}, {"１２．５", "12.5"},
        {" 700 ", "700"}, {"abc", nullptr}, {"", nullptr}, {"1.2.3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Money> m = ParseTypedAmount(U(c.text));
        // This must stop the test on a mismatch, because below it value is used as a string and
        // would be null in the failing cases.
        ASSERT_EQ(m.has_value(), c.value != nullptr);
        if (m) {
            EXPECT_EQ(m->toPlainString(), U(c.value));
        }
    }
}

// Both settings are read twice, before and after the file is written, so an answer kept from the
// first call would fail the second half.
TEST(ComputedRows, TaxRateAndReductionSwitchFromEstimateConf) {
    testsupport::TempAppData appData;
    EXPECT_EQ(TaxValueText(), U("10"));   // no Estimate.conf: the rate in force
    EXPECT_FALSE(ReductionLowersNet());
    QDir().mkpath(QFileInfo(EstimateConfPath()).path());
    ASSERT_TRUE(platform::writeLines(EstimateConfPath(), {U("[Tax_Value]=8"), U("[CALC_OPT5]=TRUE")}));
    EXPECT_EQ(TaxValueText(), U("8"));
    EXPECT_TRUE(ReductionLowersNet());
}

// Compares the whole text line by line, so the order, the blank line and the rules count as well.
// The second argument of fromParts is in ten-thousandths: (0, 1500) prints as 0.15 and (2, 5000)
// as 2.5, without trailing zeros. The list has no empty last entry, so the text must not end with
// a line break.
TEST(ComputedRows, PropertyBoxOfAPricedRow) {
    EstimateDataSet ds = Sheet(L("a"));
    TItemRecord& r = ds.Items[1];
    r.Name = U("配管;20A");
    r.RowType = 12;
    r.Construction = Money::fromParts(0, 1500);
    r.PresentQuantity = Money::fromInt(3);
    r.PresentPrice = Money::fromInt(1200);
    r.PresentAmount = Money::fromInt(3600);
    r.NetQuantity = Money::fromParts(2, 5000);
    r.SortKey = Money::fromInt(11999);
    r.PriceCode = U("P-1");
    const QStringList lines = RowPropertyText(ds, 1, U("1")).split(QStringLiteral("\r\n"));
    const QStringList expected = {
        U("No : 1 データのプロパティ"),
        U("============================================"),
        U("名       称  =  配管;20A"),
        QString(),
        U("経 費 計 算 = 対 象 外"),
        U("数量実数 通常単価  経費対象外"),
        U("----------------------------------[提 出]---"),
        U("歩    掛     =  0.15"),
        U("提 出 数 量  =  3"),
        U("提 出 単 価  =  1200"),
        U("提 出 金 額  =  3600"),
        U("付 帯 単 価  =  0"),
        U("----------------------------------[仕 切]---"),
        U("数 量 仕 切  =  2.5"),
        U("仕 切 単 価  =  0"),
        U("仕 切 金 額  =  0"),
        U("単価番号 = P-1"),
        U("--------------------------------------------"),
        U("sort = 11999"),
        U("FLAG = 12"),
        U("OPT1 = 0"),
        U("============================================"),
    };
    EXPECT_EQ(lines, expected);
    // Row 2 is past the end of this one-row sheet and gives an empty text.
    EXPECT_TRUE(RowPropertyText(ds, 2, U("2")).isEmpty());
}

// For range types the box names the calculation, then the range from the two quantity fields, then
// PresentPrice as a percentage. The label of that last line depends on the type: 63 calls it a
// unit price, 50 and 71 a rate.
TEST(ComputedRows, PropertyBoxOfARangeCalculation) {
    struct Case { qint32 type; const char* description; const char* rateLine; };
    const Case cases[] = {
        {50, "指定範囲単価合計×掛率", "掛 け 率  =  80%"},
        {63, "指定範囲内指定範囲歩掛×単価", "単    価  =  80%"},
        {71, "指定範囲内付帯単価合計×掛率", "掛 け 率  =  80%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The word supplies the bounds 2 and 6, and the type is then replaced for each case. The
        // sheet has a single row, so the range is printed as stored and not cut to the rows
        // present.
        EstimateDataSet ds = Sheet(L("R50:2-6"));
        ds.Items[1].RowType = c.type;
        ds.Items[1].PresentPrice = Money::fromInt(80);
        const QStringList lines = RowPropertyText(ds, 1, U("1")).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines[4], U("経 費 計 算 = 対    象"));
        EXPECT_EQ(lines[5], U(c.description));
        EXPECT_EQ(lines[6], U("計算対象範囲  =  2～6"));
        EXPECT_EQ(lines[8], U(c.rateLine));
    }
}

}  // namespace
