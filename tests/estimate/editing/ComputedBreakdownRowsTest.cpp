// The computed rows of the breakdown list: rows before → after, the fields each row gets, the refusals, and the
// rows beyond the list appended without touching the rows in memory.
#include "BreakdownTestFiles.h"

#include "estimate/editing/ComputedRows.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace breakdowntest;

// The commands come in pairs here: a check that may refuse with a message, then a write that takes
// the same selection. The tests call them in that order where both matter.
class ComputedBreakdownRowsTest : public testsupport::TempAppDataTest {
protected:
    // A list whose rows hold no amounts (List gives each 100), but for the words in `priced`.
    static EstimateDataSet list(const char* words, const char* priced = "") {
        // A row that holds an amount is refused as a place for a total, tax or reduction line.
        // Clearing the 100 that List sets makes rows replaceable, and `priced` names those that
        // must stay protected.
        EstimateDataSet ds = List(L(words));
        for (size_t i = 1; i < ds.Breakdown.size(); ++i)
            if (!L(priced).contains(ds.Breakdown[i].Name)) ds.Breakdown[i].PresentTotal = Money();
        return ds;
    }
};

TEST_F(ComputedBreakdownRowsTest, HierarchyPutsTheRootAboveTheMembers) {
    struct Case { const char* before; int top, bottom; const char* after; int membersTop; };
    // The root is inserted at the top of the selection, so its members move down one row and its
    // range is top + 1 to bottom + 1. Plain sheets get root 20. Members of kind 30 need root 21
    // and become 31. A nested root 22 gives a new root 22 and becomes 23 itself, while the plain
    // sheet beside it takes the root's kind plus ten, 32.
    const Case cases[] = {
        {"a b c d e", 2, 4, "a R:20:3-5 b:30 c:30 d:30 e", 3},
        {"a b:30 c:30 d", 2, 3, "a R:21:3-4 b:31 c:31 d", 3},       // a level makes a deeper root
        {"a b:22 c", 2, 3, "a R:22:3-4 b:23:0-0 c:32", 3},          // a nested root grows; the sheet joins it
        {"a b:96 c", 2, 3, "a R:20:3-4 b:96 c:30", 3},              // a note line keeps its kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EstimateDataSet ds = list(c.before);
        SheetEditView view{c.top, c.bottom, 1};
        qint32 rootKind = 0;
        // CheckHierarchy derives the root's kind from the members and MakeHierarchy only applies
        // it, so the check has to run first on the same list and selection.
        ASSERT_TRUE(CheckHierarchy(ds, view, &rootKind).done());
        qint32 loaded = 1;
        ASSERT_TRUE(MakeHierarchy(ds, view, U("R"), rootKind, loaded).done());
        EXPECT_EQ(Words(ds), L(c.after));
        // The selection follows the members and leaves out the new root above them.
        EXPECT_EQ(view.top, c.membersTop);
        EXPECT_EQ(view.bottom, c.bottom + 1);
    }
}

TEST_F(ComputedBreakdownRowsTest, HierarchyRefusals) {
    struct Case { const char* list; int top, bottom; const char* message; };
    // The first case selects row 3 of a two-row list, and a row that does not exist counts as one
    // without a name. The last two are the depth limit: one level more would take 29 out of the
    // root kinds 20 to 29 and 39 out of the member kinds 30 to 39.
    const Case cases[] = {
        {"a b", 2, 3, "まだ名称の決まっていない項目があります。"},
        {"a b c:95:1-2", 1, 3, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {"a b:82", 1, 2, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {"a b:91 c", 2, 2, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {"a b:93", 2, 2, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {"a b:99", 1, 2, "合計、小計、諸経費、減額等は階層に含める事はできません"},
        {"a b:29", 2, 2, "これ以上階層を深くする事はできません"},
        {"a b:39", 2, 2, "これ以上階層を深くする事はできません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The list is const: a check only reads it, so a refusal leaves nothing to undo.
        const EstimateDataSet ds = list(c.list);
        qint32 rootKind = 0;
        EXPECT_EQ(CheckHierarchy(ds, SheetEditView{c.top, c.bottom, 1}, &rootKind).message, U(c.message));
    }
}

TEST_F(ComputedBreakdownRowsTest, SubtotalLineBelowTheSelection) {
    struct Case { const char* before; int top, bottom; const char* after; };
    // The line goes to bottom + 1 and its range is the selection itself. Since it is inserted
    // below those rows, their numbers do not shift: selecting 2 to 4 puts it at row 5 with range
    // 2-4.
    const Case cases[] = {
        {"a b c d e", 2, 4, "a b c d S:95:2-4 e"},
        {"a b c", 2, 3, "a b c S:95:2-3"},          // after the list: appended
        {"a b", 3, 4, "a b _ _ S:95:3-4"},          // rows missing before it appended as empty sheets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EstimateDataSet ds = list(c.before);
        qint32 loaded = 1;
        ASSERT_TRUE(MakeBreakdownSubtotal(ds, SheetEditView{c.top, c.bottom, 1}, U("S"), loaded).done());
        EXPECT_EQ(Words(ds), L(c.after));
    }
}

TEST_F(ComputedBreakdownRowsTest, MidSumBelowTheSelectionOrAtARowBeyondTheList) {
    struct Case { const char* before; int top, bottom; const char* after; };
    // A selected row inside the list puts the line below it. A row beyond the list is itself the
    // place for the line, so row 4 on three rows is filled directly, while row 4 on two rows first
    // needs an empty row 3.
    const Case cases[] = {
        {"a b c", 2, 2, "a b M:98 c"},
        {"a b c", 3, 3, "a b c M:98"},
        {"a b c", 4, 4, "a b c M:98"},             // just after the list: no empty section before it
        {"a b", 4, 4, "a b _ M:98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " @" + std::to_string(c.top));
        EstimateDataSet ds = list(c.before);
        qint32 loaded = 1;
        // BreakdownSumTarget settles the row first, and MakeBreakdownMidSum takes its result, not
        // the user's selection.
        const SheetEditView target = BreakdownSumTarget(ds, SheetEditView{c.top, c.bottom, 1});
        ASSERT_TRUE(MakeBreakdownMidSum(ds, target, U("M"), loaded).done());
        EXPECT_EQ(Words(ds), L(c.after));
        // The word list counts from 0 and the breakdown rows from 1, hence the + 1.
        const TBreakdownRecord& m = ds.Breakdown[size_t(L(c.after).indexOf(U("M:98")) + 1)];
        EXPECT_TRUE(m.PresentTotal.isZero());
        EXPECT_TRUE(m.AmountCut.isZero());
        EXPECT_TRUE(m.Note.isEmpty());
    }
    // Several rows selected: the sum goes after the list.
    const EstimateDataSet ds = list("a b c");
    // Row 4 is the first one after the three rows, whichever of them were selected.
    const SheetEditView moved = BreakdownSumTarget(ds, SheetEditView{1, 2, 1});
    EXPECT_EQ(moved.top, 4);
    EXPECT_EQ(moved.bottom, 4);
}

TEST_F(ComputedBreakdownRowsTest, TotalLineAndItsRefusal) {
    EstimateDataSet ds = list("a b c", "a");
    // Note and AmountCut are filled beforehand so that the checks below prove the write clears
    // what the former section left in the record.
    ds.Breakdown[2].Note = U("備考");
    ds.Breakdown[2].AmountCut = Money::fromParts(0, 5000);
    ASSERT_TRUE(CheckBreakdownTotal(ds, SheetEditView{2, 2, 1}).done());
    // The total replaces row 2 in place instead of being inserted: b disappears and c stays at row
    // 3. The ";" in the typed name is widened, as it would otherwise act as a separator.
    ASSERT_TRUE(WriteBreakdownTotal(ds, SheetEditView{2, 2, 1}, U("合計;A")).done());
    const TBreakdownRecord& r = ds.Breakdown[2];
    EXPECT_EQ(r.Kind, 99);
    EXPECT_EQ(r.Name, U("合計；A"));
    EXPECT_TRUE(r.Note.isEmpty());
    EXPECT_TRUE(r.AmountCut.isZero());
    // A priced section is never replaced.
    EXPECT_EQ(CheckBreakdownTotal(ds, SheetEditView{1, 1, 1}).message,
              U("すでに積算データが存在しますので合計にはできません"));
    // Row 6 on a list of three: rows 4 and 5 are appended as empty sheets and the total takes row
    // 6.
    ASSERT_TRUE(WriteBreakdownTotal(ds, SheetEditView{6, 6, 1}, U("T")).done());
    EXPECT_EQ(Words(ds), L("a 合計；A:99 c _ _ T:99"));
}

TEST_F(ComputedBreakdownRowsTest, TaxLine) {
    EstimateDataSet ds = list("a b c", "a");
    EXPECT_EQ(CheckBreakdownTax(ds, SheetEditView{1, 1, 1}).message,
              U("すでに積算データが存在しますので消費税にはできません"));
    EXPECT_TRUE(CheckBreakdownTax(ds, SheetEditView{2, 2, 1}).done());
    // A nonzero Opt2Int marks tax already contained in the details. Row 2, accepted just above, is
    // then refused, as the tax would be counted twice.
    ds.Head.Opt2Int = 1;
    EXPECT_EQ(CheckBreakdownTax(ds, SheetEditView{2, 2, 1}).message,
              U("明細に既に消費税が入っていますので重複となります"));
    ds.Head.Opt2Int = 0;

    Money rate;
    EXPECT_EQ(ParseBreakdownTaxRate(U("abc"), &rate).status, EditOutcome::Status::Refused);
    ASSERT_TRUE(ParseBreakdownTaxRate(U("10"), &rate).done());
    // With several rows selected the line is written to the last one, row 3, so the priced row 1
    // is not touched.
    ASSERT_TRUE(WriteBreakdownTax(ds, SheetEditView{1, 3, 1}, rate, true).done());
    const TBreakdownRecord& r = ds.Breakdown[3];
    EXPECT_EQ(r.Kind, 93);
    EXPECT_EQ(r.Name, U("消 費 税"));
    // A tax line keeps its rate in QuantityPrecision and the last argument as 1 or 0 in AmountCut.
    EXPECT_EQ(r.QuantityPrecision, Money::fromInt(10));
    EXPECT_EQ(r.AmountCut, Money::fromInt(1));
    // Writing over an existing tax line must also reset the flag. A write that only ever set it
    // would leave the 1 from before.
    ASSERT_TRUE(WriteBreakdownTax(ds, SheetEditView{3, 3, 1}, rate, false).done());
    EXPECT_TRUE(ds.Breakdown[3].AmountCut.isZero());
}

TEST_F(ComputedBreakdownRowsTest, ReductionParsesItsAmountBeforeAnythingChanges) {
    struct Case { const char* text; const char* amount; };
    // Thousands separators and full-width digits are read, numerals written as kanji and an empty
    // text are not. A null amount marks a text that must be refused with a message.
    const Case cases[] = {{"500", "500"}, {"1,000", "1000"}, {"１２００", "1200"}, {"五百", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Money amount;
        const EditOutcome o = ParseReductionAmount(U(c.text), &amount);
        EXPECT_EQ(o.done(), c.amount != nullptr);
        if (c.amount) EXPECT_EQ(amount.toPlainString(), U(c.amount));
        else EXPECT_FALSE(o.message.isEmpty());
    }
    EstimateDataSet ds = list("a b c", "a");
    // A leftover tax value is planted here to show that the reduction clears it along with the
    // totals.
    ds.Breakdown[3].NetTax = Money::fromInt(7);
    EXPECT_EQ(CheckReduction(ds, SheetEditView{1, 1, 1}).message, U("すでに積算データが存在しますので減額にはできません"));
    // The last argument decides whether the amount also counts on the net side: with false
    // NetTotal is zero, with true it equals the 500 of PresentTotal.
    ASSERT_TRUE(WriteReduction(ds, SheetEditView{3, 3, 1}, U("減   額"), Money::fromInt(500), false).done());
    EXPECT_EQ(ds.Breakdown[3].Kind, 91);
    EXPECT_EQ(ds.Breakdown[3].PresentTotal, Money::fromInt(500));
    EXPECT_TRUE(ds.Breakdown[3].NetTotal.isZero());
    EXPECT_TRUE(ds.Breakdown[3].NetTax.isZero());
    // The row now holds 500, which would normally block it like row 1. The check makes an
    // exception for kind 91.
    EXPECT_TRUE(CheckReduction(ds, SheetEditView{3, 3, 1}).done());   // a reduction may be changed
    ASSERT_TRUE(WriteReduction(ds, SheetEditView{3, 3, 1}, U("値引"), Money::fromInt(500), true).done());
    EXPECT_EQ(ds.Breakdown[3].NetTotal, Money::fromInt(500));
}

TEST_F(ComputedBreakdownRowsTest, Remarks) {
    EstimateDataSet ds = list("a b:96 c");
    ds.Breakdown[1].Note = U("前");
    EXPECT_EQ(CurrentRemarks(ds, SheetEditView{1, 1, 1}), U("前"));
    // A row of kind 96 already carries special notes, so it cannot take a remark.
    EXPECT_EQ(CheckRemarks(ds, SheetEditView{2, 2, 1}).message, U("特記事項が存在しますのでコメントにはできません"));
    // The separator is widened and the line break at the end is dropped, so the remark stays a
    // single field.
    ASSERT_TRUE(WriteRemarks(ds, SheetEditView{1, 1, 1}, U("搬入;夜間\r\n")).done());
    EXPECT_EQ(ds.Breakdown[1].Note, U("搬入；夜間"));
    // Row 5 on a list of three appends rows 4 and 5. Both are ordinary empty sheets, and the
    // remark goes only to the last.
    ASSERT_TRUE(WriteRemarks(ds, SheetEditView{5, 5, 1}, U("後")).done());
    EXPECT_EQ(ds.ItemMax, 5);
    EXPECT_EQ(ds.Breakdown[5].Note, U("後"));
    EXPECT_EQ(ds.Breakdown[4].Kind, 10);
}

TEST_F(ComputedBreakdownRowsTest, RowsBeyondTheListLeaveTheRowsInMemoryAlone) {
    EstimateDataSet ds = list("a b");
    TItemRecord row;
    row.Name = U("配管;");
    ds.Items.push_back(row);
    ds.CurrentSheet = 1;
    // The list grows from two rows to four here and to six with the remark below. Appending
    // creates breakdown rows alone, so the loaded detail rows and CurrentSheet must stay with
    // section 1, whereas an insertion makes its new row current.
    ASSERT_TRUE(WriteBreakdownTotal(ds, SheetEditView{4, 4, 1}, U("T")).done());
    ASSERT_TRUE(WriteRemarks(ds, SheetEditView{6, 6, 1}, U("x")).done());
    ASSERT_EQ(ds.Items.size(), 2u);
    EXPECT_EQ(ds.Items[1].Name, U("配管;"));
    EXPECT_EQ(ds.CurrentSheet, 1);
}

}  // namespace
