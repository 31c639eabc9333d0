// The expense, welfare and calculation settings commands through the window's own line entry (Data_in) and the
// real totals engines, with the totals worked by hand.
#include "FakeLineEntryTarget.h"

#include "estimate/dialogs/CalcPlan.h"
#include "estimate/dialogs/ExpenseEntry.h"
#include "estimate/dialogs/WelfareEntry.h"
#include "estimate/window/EntryDialogWiring.h"
#include "estimate/window/WorkState.h"

#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The result is taken with .value() and no check, so the text must parse as a number; write it
// without digit separators, as the callers here do.
Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// One priced row: net 10000 × 1, submitted 12345 × 1 (or 100000 for the welfare cases).
TItemRecord priced(const char* present, const char* net) {
    TItemRecord r;
    r.Name = U("ダクト;");
    // Type 10 is the plain priced row; later tests compare with it to show that a refused command
    // left the row alone. The amounts are not filled in here: the totals run works them out from
    // quantity and price.
    r.RowType = 10;
    r.NetQuantity = M("1");
    r.PresentQuantity = M("1");
    r.NetPrice = M(net);
    r.PresentPrice = M(present);
    return r;
}

// One rate serves both the net and the submitted side, so a single row yields two checkable
// amounts: at 10 %, 1000 from 10000 and 1235 from 12345. The target picks the kind of row written
// (0 gives 81, 2 gives 83), and cut is the digit choice, not a rate.
ExpenseChoice expense(int target, int cut, const char* rate) {
    ExpenseChoice e;
    e.name = U("諸経費");
    e.target = target;
    e.cut = cut;
    e.unit = U("％");
    e.netRate = M(rate);
    e.presentRate = M(rate);
    return e;
}

// Three of the values are rates, 5, 9 and 1, with blanks between them; together they make the 15 %
// that the one-row forms use. The last value, 100, is not part of that sum. The expanded form
// writes a row for each of the three rates and none for the blanks.
WelfareSettings welfare() {
    WelfareSettings s;
    s.labourRatio = M("20");
    s.itemValue = {M("5"), M("9"), Money(), M("1"), Money(), M("100")};
    return s;
}

// Starts each test with one priced row at Items[1] and the cursor on row 2, the first row after
// it. Item rows count from 1 here, so an index into Items is also the row number on the sheet.
class EntryDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        target.ds.Items.push_back(priced("12345", "10000"));
        target.ShowTotals(0);
        target.top = target.bottom = 2;
    }
    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    FakeLineEntryTarget target;
    // The callback hands out a pointer to the member above. Members are built in declaration order
    // and destroyed in reverse, so target has to stay declared before window.
    LineEntryDialogWindow window{[this]() -> LineEntryTarget* { return &target; }};
};

TEST_F(EntryDialogsTest, TheSheetExpenseDigitChoiceReachesTheComputation) {
    struct Case {
        int cut;
        const char* amount;
    };
    // 10 % of 12345 with the expense cut 0.5: 1235; on the tens (choice 1) 1240, on the hundreds 1200, 有効2桁
    // (choice 7) 1200; whole yen (choice 0) 1235.
    const Case kCases[] = {{0, "1235"}, {1, "1240"}, {2, "1200"}, {7, "1200"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cut);
        // Back to row 2 for each case, so that the expense row of the previous case is written
        // over. The total is then 12345 plus a single expense, whatever ran before.
        target.top = target.bottom = 2;
        ASSERT_TRUE(EnterExpense(window, expense(0, c.cut, "10")));
        const TItemRecord& row = target.ds.Items[2];
        EXPECT_EQ(row.RowType, 81);
        EXPECT_EQ(row.PresentAmount, M(c.amount));
        // The net side is 10 % of 10000 = 1000, already round at tens, hundreds and two
        // significant digits, so no digit choice may move it.
        EXPECT_EQ(row.NetAmount, M("1000"));
        EXPECT_EQ(target.ds.SheetPresentTotal, M("12345") + M(c.amount));
        // Kept where the next run (and the work file) reads it.
        EXPECT_EQ(row.Construction, Money::fromInt(c.cut));
        // The totals are run once more from the stored row alone. The digit choice has to come out
        // of Construction this time, since no dialog passes it in.
        target.ShowTotals(0);
        EXPECT_EQ(target.ds.Items[2].PresentAmount, M(c.amount));
    }
}

TEST_F(EntryDialogsTest, AnExpenseWithRoundingInLandsTheSheetTotalOnItsUnit) {
    // The total is to be cut down to whole thousands: 12345 + 1235 = 13580 becomes 13000. The
    // expense row has to absorb the 580 so that the rows still add up to the printed total.
    target.ds.CalcSettings.TotalDigitMode = M("1000");
    target.ds.CalcSettings.TotalCut = M("0");
    // Kind 83: 1235, less what passes 13000: 1235 - (13580 - 13000) = 655.
    ASSERT_TRUE(EnterExpense(window, expense(2, 0, "10")));
    EXPECT_EQ(target.ds.Items[2].PresentAmount, M("655"));
    EXPECT_EQ(target.ds.SheetPresentTotal, M("13000"));
}

TEST_F(EntryDialogsTest, TheOpenDialogTestsEveryRowItWritesOnTheSheet) {
    // A hidden-amount range sum over rows 1..2 at row 3: a row inside its range is refused, each time.
    TItemRecord range;
    range.RowType = 93;
    range.Name = U("範囲計;");
    range.NetQuantity = M("1");
    range.PresentQuantity = M("2");
    // An empty row 2 pushes the range sum down to row 3, leaving it just below the rows 1..2 that
    // it adds up.
    target.ds.Items.push_back(TItemRecord());
    target.ds.Items.push_back(range);
    // Row 1 lies inside the range. The command has to return false, leave the priced row as it was
    // and tell the user why.
    target.top = target.bottom = 1;
    EXPECT_FALSE(EnterExpense(window, expense(0, 0, "10")));
    EXPECT_EQ(target.ds.Items[1].RowType, 10);
    EXPECT_FALSE(prompt.texts().isEmpty());
    // Row 4 is past the range sum, so the same expense that was refused on row 1 is accepted here.
    target.top = target.bottom = 4;
    EXPECT_TRUE(EnterExpense(window, expense(0, 0, "10")));
    EXPECT_EQ(target.ds.Items[4].RowType, 81);
}

TEST_F(EntryDialogsTest, SeveralWelfareRowsOnOneSheetAreEachCountedOnce) {
    target.ds.Items[1] = priced("100000", "80000");
    target.ShowTotals(0);
    ASSERT_TRUE(EnterWelfare(window, welfare(), WelfareForm::Expanded));
    // 100000 × 20 % × 5 % = 1000, × 9 % = 1800, × 1 % = 200; the mid total 3000; the sheet 103000.
    ASSERT_EQ(target.rowCount(), 5);
    // The labour share is 100000 × 20 % = 20000, and each rate is taken from that base, not from a
    // base that already holds the welfare row above.
    EXPECT_EQ(target.ds.Items[2].PresentAmount, M("1000"));
    EXPECT_EQ(target.ds.Items[3].PresentAmount, M("1800"));
    EXPECT_EQ(target.ds.Items[4].PresentAmount, M("200"));
    EXPECT_EQ(target.ds.Items[5].RowType, 98);
    EXPECT_EQ(target.ds.Items[5].PresentAmount, M("3000"));
    // The mid total of type 98 only repeats the three rows over it. Were it added as well, the
    // sheet would come to 106000.
    EXPECT_EQ(target.ds.SheetPresentTotal, M("103000"));
    // The net side follows the same path: 80000 × 20 % × 15 % = 2400, giving 82400.
    EXPECT_EQ(target.ds.SheetNetTotal, M("82400"));
    // A second run over the same rows gives the same totals.
    target.ShowTotals(0);
    EXPECT_EQ(target.ds.SheetPresentTotal, M("103000"));
    EXPECT_EQ(target.ds.Items[2].Note, U("100,000×20%×5%"));
}

TEST_F(EntryDialogsTest, TheFormulaFormWritesTheNotesAroundTheWelfareRow) {
    target.ds.Items[1] = priced("100000", "80000");
    WelfareSettings s = welfare();
    // With this set, the formula stands in the part of Name after the semicolon; the expanded form
    // above put it in Note.
    s.formulaInSpecification = true;
    ASSERT_TRUE(EnterWelfare(window, s, WelfareForm::Formula));
    // One priced row, the sentence on row 2, the welfare row on row 3 and the explaining notes on
    // rows 4 to 7. Only row 3 carries an amount: the combined 15 % gives the same 3000 as the
    // three separate rows of the expanded form.
    ASSERT_EQ(target.rowCount(), 7);
    EXPECT_EQ(target.ds.Items[2].RowType, 30);
    EXPECT_EQ(target.ds.Items[2].Name, U("上記の金額には以下の法定福利費相当額を含んでいます。;"));
    EXPECT_EQ(target.ds.Items[3].RowType, 97);
    EXPECT_EQ(target.ds.Items[3].Name, U("【法定福利費相当額】(A) ;100,000×20%×15%;"));
    EXPECT_EQ(target.ds.Items[3].PresentAmount, M("3000"));
    EXPECT_EQ(target.ds.Items[7].Name, U("Ｚ：法定福利費事業主負担率(15%);"));
    EXPECT_EQ(target.ds.SheetPresentTotal, M("103000"));
}

TEST_F(EntryDialogsTest, TheExpandedFormAsksBeforeWritingOverRows) {
    // The cursor is put on the priced row, so the first row to be written already holds data. The
    // answer is queued before the call because the question is asked inside it.
    target.top = target.bottom = 1;
    prompt.answerMessage(platform::PromptAnswer::No);
    EXPECT_FALSE(EnterWelfare(window, welfare(), WelfareForm::Expanded));
    EXPECT_EQ(prompt.texts(), QStringList{U("書き込み先の行にデータがあります。\r\n上書きしますか？")});
    // After No, nothing may be half written: no row is added and row 1 keeps its type.
    EXPECT_EQ(target.rowCount(), 1);
    EXPECT_EQ(target.ds.Items[1].RowType, 10);
}

TEST_F(EntryDialogsTest, APatternWritesItsRowsAndTheTotalFromTheCursor) {
    QDir().mkpath(platform::dataFolder() + QStringLiteral("/data"));
    const QString path = ExpensePatternPath(platform::dataFolder(), 1);
    // The last number in each line is the row type. The first line gives 10 % of 12345 = 1235; the
    // second has an empty fifth field and adds no row, so the total row follows directly on row 3.
    ASSERT_TRUE(platform::writeLines(path, {U("現場管理費;管理;％;10;10;81;"), U("運搬費;運搬;式;1;;82;")}));
    ASSERT_TRUE(EnterExpensePattern(window, path));
    ASSERT_EQ(target.rowCount(), 3);
    EXPECT_EQ(target.ds.Items[2].RowType, 81);
    EXPECT_EQ(target.ds.Items[2].PresentAmount, M("1235"));
    EXPECT_EQ(target.ds.Items[3].RowType, 99);
    EXPECT_EQ(target.ds.Items[3].Name, U("【合　　計】;"));
    EXPECT_EQ(target.ds.SheetPresentTotal, M("13580"));
}

// ---- the breakdown list ------------------------------------------------------------------------------------------

class WorkStateSide : public WorkStateWindow {
public:
    // A fixed answer: the work state is told that the breakdown list is on screen for the whole
    // test, without a real window.
    Page shownPage() const override { return Page::Breakdown; }
};

TEST(EntryDialogsBreakdown, ARowMadeAnExpenseOrWelfareRowKeepsItsRatesThroughTheWorkStateWrite) {
    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    QDir().mkpath(WorkTempFolder());
    FakeLineEntryTarget target;
    EstimateDataSet& ds = target.ds;
    ResetWorkArea(ds, 0);
    // Sheet 1 priced at 10000, sheets 2 and 3 empty; sheet 2 is the one loaded last.
    ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
    ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
    ds.ItemMax = 3;
    WorkStateSide side;
    WorkState ws{ds, side};
    // The edit state is reset before a sheet is opened, so that sheet 2 is loaded from a clean
    // start and is the one HeadWrite later treats as loaded.
    ws.ResetEditState();
    ws.OpenSheet(2);
    ASSERT_EQ(ws.loadedSheet(), 2);
    // Sheet 1 has no item rows here; its totals are put straight into the record to serve as the
    // base for the rows below it.
    ds.Breakdown[1].PresentTotal = M("10000");
    ds.Breakdown[1].NetTotal = M("10000");
    // The target and the work state have to name the same loaded sheet. Row 2 is then both the row
    // turned into an expense and the loaded one, the case in which a write of the sheet's settings
    // could replace the rates.
    target.loaded = 2;
    target.breakdown = true;
    LineEntryDialogWindow window{[&target]() -> LineEntryTarget* { return &target; }};

    target.top = target.bottom = 2;
    ASSERT_TRUE(EnterExpense(window, expense(0, 0, "10")));
    target.top = target.bottom = 3;
    ASSERT_TRUE(EnterWelfare(window, welfare(), WelfareForm::Single));
    ASSERT_TRUE(ws.HeadWrite());

    EXPECT_EQ(ds.Breakdown[2].Kind, 81);
    // On an expense row the rounding fields of the record hold the two rates, so AmountCut is 10
    // %, not a rounding step. The sheet's calculation settings written over them would change the
    // amount at the next totals run.
    EXPECT_EQ(ds.Breakdown[2].AmountCut, M("10"));
    EXPECT_EQ(ds.Breakdown[2].ExpenseCut, M("10"));
    EXPECT_EQ(ds.Breakdown[2].PresentTotal, M("1000"));
    EXPECT_EQ(ds.Breakdown[3].Kind, 101);
    // A welfare row uses the same fields differently: here AmountCut is the labour ratio of 20.
    EXPECT_EQ(ds.Breakdown[3].AmountCut, M("20"));
    EXPECT_EQ(ds.Breakdown[3].TotalCut, M("100"));
    // (10000 + 1000) × 20 % × 15 % = 330.
    EXPECT_EQ(ds.Breakdown[3].PresentTotal, M("330"));
    // 10000 + 1000 + 330: each of the three rows enters the grand total once.
    EXPECT_EQ(ds.Head.ALLGTOTAL, M("11330"));
}

TEST(EntryDialogsBreakdown, TheCalculationSettingsOnTheBreakdownListLeaveTheLoadedRowAlone) {
    testsupport::TempAppData appData;
    QDir().mkpath(WorkTempFolder());
    EstimateDataSet ds;
    ResetWorkArea(ds, 0);
    ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
    ds.ItemMax = 2;
    WorkStateSide side;
    WorkState ws{ds, side};
    ws.ResetEditState();
    ws.OpenSheet(2);
    // Row 2 (the sheet loaded last) has meanwhile become an expense row.
    ExpenseChoice e = expense(0, 3, "7");
    WriteBreakdownExpense(ds, 2, e);
    CalcPlanChoices c = CalcPlanChoicesOf(ds);
    // Option 1 is taken for every setting. The head has to show it (KETA 10, CUTLEVEL 0.9), while
    // row 2 keeps its 7 and 3 through both the apply and the write.
    c.fill(1);
    ApplyCalcPlan(ds, c, true);
    ASSERT_TRUE(ws.HeadWrite());
    EXPECT_EQ(ds.Breakdown[2].AmountCut, M("7"));
    EXPECT_EQ(ds.Breakdown[2].QuantityPrecision, M("3"));
    EXPECT_EQ(ds.Head.KETA, 10);
    EXPECT_EQ(ds.Head.CUTLEVEL, M("0.9"));
}

}  // namespace
