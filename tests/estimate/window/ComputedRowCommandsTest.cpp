// The computed-row commands in their undo frame, over a real work state and data set without a window: the
// questions they ask, the undo levels they take, the totals after recalculation and undo, and what the openers
// hand to the dialogs or refuse.
#include "estimate/window/BulkConversionCommands.h"
#include "estimate/window/ComputedRowCommands.h"

#include "common/Umodule_system.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/WorkState.h"
#include "common/master_estimate.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

// Stands in for the main window so that the commands run without widgets. Each call that would
// redraw, move the cursor or open a dialog appends a line to `calls`, so a test can compare the
// order of steps as one list; `setView` is not recorded, its result is read from `shown`. Totals
// are really recalculated, because the tests check amounts and not just the calls.
class FakeComputedWindow : public ComputedRowWindow {
public:
    FakeComputedWindow(EstimateDataSet& ds, WorkState& ws) : m_ds(ds), m_ws(ws) {}

    EstimateDataSet& dataSet() override { return m_ds; }
    WorkState& workState() override { return m_ws; }
    bool breakdownView() const override { return breakdown; }
    SheetEditView view() const override { return shown; }
    void setView(const SheetEditView& v) override { shown = v; }
    QString sheetCaption() const override { return U("一階"); }
    // Argument 0 recalculates the sheet's rows first and the breakdown list after them, since the
    // list takes the loaded sheet's total. With another value the sheet's own amounts stay as they
    // are and the list alone is brought up to date.
    void ShowTotals(int a) override {
        if (a == 0) RecalcSheet(m_ds);
        RecalcBreakdown(m_ds);
        calls << QStringLiteral("ShowTotals %1").arg(a);
    }
    void DATADISP() override { calls << QStringLiteral("DATADISP"); }
    void UCHIWAKE_DATADISP() override { calls << QStringLiteral("UCHIWAKE_DATADISP"); }
    void Tabdisp() override { calls << QStringLiteral("Tabdisp"); }
    void setTabIndex(int index) override { calls << QStringLiteral("tab %1").arg(index); }
    void CursorDown() override { calls << QStringLiteral("CursorDown"); }
    // The undo level goes into the record because the dialog's later effect cannot be seen here:
    // the text shows at which level the work state stood when the dialog was opened.
    void showKEIHI_Dlg(bool breakdownMode) override {
        calls << QStringLiteral("KEIHI %1 level %2").arg(breakdownMode).arg(m_ws.undoLevel());
    }
    void showHouteifukuri() override { calls << QStringLiteral("houteifukuri"); }
    void showPlan_Dlg(bool breakdownMode) override { calls << QStringLiteral("Plan %1").arg(breakdownMode); }
    // The two quantities of the request carry the first and last row of the range to calculate
    // over, so "range 3-3" means row 3 alone.
    void openCalcEntry(const CalcEntryRequest& r) override {
        calls << QStringLiteral("calc row %1 mode %2 range %3-%4")
                     .arg(r.row)
                     .arg(r.mode)
                     .arg(r.X_Net_Quantity.toPlainString(), r.X_Present_Quantity.toPlainString());
    }
    // An empty name still leaves the text "names " with its trailing space, which is what a test
    // must expect for a row beyond the list.
    void selectName(const QString& current) override { calls << QStringLiteral("names ") + current; }
    void selectNote() override { calls << QStringLiteral("notes"); }
    void renameSheet() override { calls << QStringLiteral("rename sheet"); }
    // The three dialogs exist or are absent together, through `dialogs`; the openers ask this
    // before they do anything that would need undoing.
    bool hasKEIHI_Dlg() const override { return dialogs; }
    bool hasHouteifukuri() const override { return dialogs; }
    bool hasPlan_Dlg() const override { return dialogs; }

    // True while the breakdown list is the page shown. It steers the commands only; undo takes its
    // page from `PageWindow`, so a test that undoes on the breakdown list has to set both.
    bool breakdown = false;
    bool dialogs = true;
    // Selection as the commands read it and leave it behind: top row, bottom row and cursor row,
    // counted from 1.
    SheetEditView shown;
    QStringList calls;

private:
    // Both are borrowed from the fixture, which declares them before the window so that they
    // outlive it.
    EstimateDataSet& m_ds;
    WorkState& m_ws;
};

// A plain priced row with equal net and present sides. The amounts are left for the recalculation
// to fill in, so a row added this way counts in no total until `ShowTotals(0)` has run. The
// semicolon ends the name and leaves the specification after it empty.
TItemRecord priced(const QString& name, qint64 quantity, qint64 price) {
    TItemRecord r;
    r.Name = name + QLatin1Char(';');
    r.RowType = 10;
    r.NetQuantity = r.PresentQuantity = Money::fromInt(quantity);
    r.NetPrice = r.PresentPrice = Money::fromInt(price);
    return r;
}

// The work state's view of the page shown, so undo works on the breakdown list or on the sheet.
class PageWindow : public WorkStateWindow {
public:
    Page shownPage() const override { return page; }
    // The sheet is the default; the breakdown fixture switches it after the common set-up.
    Page page = Page::Sheet;
};

// Four priced rows on sheet 1, worth 100, 400, 900 and 1600, so the sheet total is 3000 in every
// test that has not changed them. The data set keeps an unused row 0 in both lists: four rows make
// `ds.Items.size()` 5, and `ds.Items[2]` is row 2, "b".
class ComputedRowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        // The folder has to exist before the first snapshot or work file is written into it.
        QDir().mkpath(WorkTempFolder());
        ResetWorkArea(ds, 0);
        ds.Items.push_back(priced(U("a"), 1, 100));
        ds.Items.push_back(priced(U("b"), 2, 200));
        ds.Items.push_back(priced(U("c"), 3, 300));
        ds.Items.push_back(priced(U("d"), 4, 400));
        // Starts the undo history once the rows are in place: level 1 and count 1, the values the
        // tests read as "nothing was written". A command that writes one step leaves level 2.
        ws.ResetEditState();
        window.ShowTotals(0);
        // The recalculation above was recorded too; clearing it leaves just the calls of the
        // command under test.
        window.calls.clear();
        window.shown = {1, 1, 1};
    }
    void TearDown() override { SetDataFolderPath(QString()); }

    // Changes the selected range and leaves the cursor row where it was, so a test can tell
    // whether a command moved the cursor itself.
    void select(int top, int bottom) { window.shown = {top, bottom, window.shown.currentRow}; }
    // Appends a row with equal net and present totals and keeps `ItemMax` at the index of the last
    // row, one less than the size because of row 0. The reference returned is valid until the next
    // row is added, as the vector may then move its elements.
    TBreakdownRecord& addBreakdownRow(qint32 kind, qint64 total) {
        TBreakdownRecord r;
        r.Kind = kind;
        r.PresentTotal = r.NetTotal = Money::fromInt(total);
        ds.Breakdown.push_back(r);
        ds.ItemMax = static_cast<qint32>(ds.Breakdown.size() - 1);
        return ds.Breakdown.back();
    }

    // The members are built in this order and destroyed in reverse: the temporary folder is there
    // before anything can write to it, the work state needs the data set and its page, the window
    // needs both, and the two command objects need the window.
    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    PageWindow plainWindow;
    WorkState ws{ds, plainWindow};
    FakeComputedWindow window{ds, ws};
    ComputedRowCommands commands{window};
    BulkConversionCommands conversions{window};
};

TEST_F(ComputedRowCommandsTest, RangeSumAsksItsNameAndTotalsTheRange) {
    select(2, 3);
    prompt.answerInput(U("小配管"));
    commands.Rangesum(94);
    ASSERT_EQ(ds.Items.size(), 6u);
    // The sum goes directly below the selected rows 2 and 3, and the old row 4 moves down to 5,
    // where the selection follows.
    const TItemRecord& r = ds.Items[4];
    EXPECT_EQ(r.RowType, 94);
    EXPECT_EQ(r.PresentAmount, Money::fromInt(400 + 900));   // recalculated before the write
    EXPECT_EQ(ws.undoLevel(), 2);
    EXPECT_EQ(window.shown.top, 5);
    EXPECT_EQ(window.shown.currentRow, 5);
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_EQ(prompt.shown()[0].title, U("見積・見積ソフト「トヴァネル」"));
    EXPECT_EQ(prompt.shown()[0].text, U("名称を入力して下さい"));
    // A range sum with shown amounts leaves the running total as it was.
    EXPECT_EQ(ds.SheetPresentTotal, Money::fromInt(100 + 400 + 900 + 1600));
    // One undo takes back the whole command, the inserted row and its recalculation together.
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ds.Items.size(), 5u);
}

TEST_F(ComputedRowCommandsTest, ACancelledNameChangesNothing) {
    select(2, 3);
    // `std::nullopt` stands for the input box being cancelled, as opposed to an empty text being
    // confirmed.
    prompt.answerInput(std::nullopt);
    commands.Rangesum(93);
    EXPECT_EQ(ds.Items.size(), 5u);
    // The count is checked as well as the rows: a cancelled question must not leave an empty step
    // in the history.
    EXPECT_EQ(ws.undoCount(), 1);
    EXPECT_FALSE(window.calls.contains(QStringLiteral("DATADISP")));
}

TEST_F(ComputedRowCommandsTest, HiddenRangeSumOverACalculatedRowIsRefusedWithItsMessage) {
    // Row type 40 is a calculated row here. It lies in the middle of the range, so the check has
    // to look at each row and not just at the ends.
    ds.Items[2].RowType = 40;
    select(1, 3);
    commands.Rangesum(93);
    EXPECT_TRUE(prompt.sawText(U("範囲計(金額非表示)に計算項目を含める事はできません。")));
    EXPECT_EQ(ds.Items.size(), 5u);
}

TEST_F(ComputedRowCommandsTest, SubtotalMidSumAndTotalLineTakeTheirNamesFromTheSettings) {
    select(3, 3);
    commands.ActionSmallSumExecute();
    // The subtotal takes the place of the selected row 3 and pushes "c" down, so it sums the two
    // rows above it: 100 + 400.
    EXPECT_EQ(ds.Items[3].Name, U("［小　計］"));
    EXPECT_EQ(ds.Items[3].PresentAmount, Money::fromInt(100 + 400));
    select(5, 5);
    commands.ActionMidSUmExecute();
    // The sheet now has five rows. With the last one selected the mid sum lands below it, in row
    // 6, unlike the subtotal, which took the selected row's place.
    EXPECT_EQ(ds.Items[6].Name, U("【中　計】"));
    select(7, 7);
    commands.ActionSumlineExecute();
    EXPECT_EQ(ds.Items[7].Name, U("【合　計】"));
    EXPECT_EQ(ds.Items[7].RowType, 99);
    // Three sum rows, three steps: the level goes from 1 to 4.
    EXPECT_EQ(ws.undoLevel(), 4);
}

TEST_F(ComputedRowCommandsTest, SumRowsAreRefusedInsideAHiddenRangeSum) {
    TItemRecord range;
    range.RowType = 93;
    // A range sum keeps the bounds of its range in the two quantities: rows 1 to 2, so the
    // selected row 2 lies inside it.
    range.NetQuantity = Money::fromInt(1);
    range.PresentQuantity = Money::fromInt(2);
    ds.Items.push_back(range);
    select(2, 2);
    commands.ActionSmallSumExecute();
    commands.ActionMidSUmExecute();
    commands.ActionSumlineExecute();
    commands.ActionKeihiExecute();
    // Six is the size with the range row added by the test itself; none of the four commands added
    // another.
    EXPECT_EQ(ds.Items.size(), 6u);
    EXPECT_EQ(ws.undoCount(), 1);
    EXPECT_FALSE(window.calls.join(QLatin1Char(' ')).contains(QStringLiteral("KEIHI")));
}

TEST_F(ComputedRowCommandsTest, SheetTaxAsksForTheNetSideAndTaxesTheTotal) {
    // Row 5 is one past the last row, so the tax row is appended and covers all four rows.
    select(5, 5);
    // Yes puts the tax on the net side as well, which is why `NetAmount` is 300 below and not
    // zero.
    prompt.answerMessage(PromptAnswer::Yes);
    commands.ActionTaxExecute();
    const TItemRecord& tax = ds.Items[5];
    EXPECT_EQ(tax.RowType, 90);
    EXPECT_EQ(tax.PresentAmount, Money::fromInt(300));   // 10 % of 3000
    EXPECT_EQ(tax.NetAmount, Money::fromInt(300));
    EXPECT_TRUE(prompt.sawText(U("仕切に提出金額と同金額の消費税分を加算しますか？")));
    EXPECT_EQ(ds.SheetPresentTotal, Money::fromInt(3300));
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ds.Items.size(), 5u);
}

TEST_F(ComputedRowCommandsTest, SheetTaxIsRefusedWhenTheBreakdownListHasATaxLine) {
    // Kind 93 in the breakdown list is a tax line, whereas row type 93 on a sheet is a hidden
    // range sum; the two number ranges are separate.
    addBreakdownRow(93, 0).QuantityPrecision = Money::fromInt(10);
    select(5, 5);
    commands.ActionTaxExecute();
    EXPECT_TRUE(prompt.sawText(U("内訳表紙にすでに消費税が入っています。")));
    EXPECT_EQ(ds.Items.size(), 5u);
    EXPECT_EQ(ws.undoCount(), 1);
}

TEST_F(ComputedRowCommandsTest, ExpenseAndWelfareOpeners) {
    select(2, 2);
    commands.ActionKeihiExecute();
    commands.ActionhouteiExecute();
    // On a sheet the openers hand over to the dialog without a recalculation or cursor move of
    // their own, and the level is still 1.
    EXPECT_EQ(window.calls, (QStringList{U("KEIHI 0 level 1"), U("houteifukuri")}));

    // Row type 97 is the legal welfare row. One is enough for the command to refuse, before the
    // dialog is opened.
    ds.Items[2].RowType = 97;
    window.calls.clear();
    commands.ActionhouteiExecute();
    EXPECT_TRUE(prompt.sawText(U("すでに法定福利費が入力されています")));
    EXPECT_TRUE(window.calls.isEmpty());
}

// On the breakdown list the snapshot has to come first, because what the dialog changes could not
// be undone otherwise. The welfare opener also recalculates and moves the cursor down once its
// dialog returns, while the expense opener leaves just its dialog call.
TEST_F(ComputedRowCommandsTest, BreakdownExpenseTakesTheUndoSnapshotBeforeTheDialog) {
    window.breakdown = true;
    addBreakdownRow(10, 0);
    select(2, 2);
    commands.ActionKeihiExecute();
    commands.ActionhouteiExecute();
    EXPECT_EQ(window.calls, (QStringList{U("KEIHI 1 level 1"), U("houteifukuri"), U("ShowTotals 1"),
                                         U("CursorDown")}));
    EXPECT_TRUE(QFileInfo::exists(WorkTempFolder() + QStringLiteral("/HEAD.UND")));

    window.calls.clear();
    // Row 1 has no row above it to take a percentage or welfare base from, and both openers say so
    // without opening anything.
    select(1, 1);
    commands.ActionKeihiExecute();
    commands.ActionhouteiExecute();
    EXPECT_TRUE(prompt.sawText(U("先頭行に諸経費を入れる事はできません。")));
    EXPECT_TRUE(prompt.sawText(U("先頭行に法定福利費を入れる事はできません。")));
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(ComputedRowCommandsTest, WithoutTheDialogsTheBreakdownOpenersChangeNothing) {
    window.breakdown = true;
    window.dialogs = false;
    addBreakdownRow(10, 0);
    select(2, 2);
    commands.ActionKeihiExecute();
    commands.ActionhouteiExecute();
    commands.ActionKetainExecute();
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(ComputedRowCommandsTest, CalculationSettingsRecalculateAndWriteAfterTheDialog) {
    commands.ActionKetainExecute();
    // The settings change how amounts are computed, so the sheet is recalculated after the dialog
    // and before the display is refreshed.
    EXPECT_EQ(window.calls, (QStringList{U("Plan 0"), U("ShowTotals 0"), U("DATADISP")}));
    EXPECT_EQ(ws.undoLevel(), 2);
    window.calls.clear();
    window.breakdown = true;
    commands.ActionKetainExecute();
    // The breakdown list recalculates with 1, leaving the sheet in memory alone, then rebuilds the
    // tabs and selects the first one before its own display is drawn.
    EXPECT_EQ(window.calls, (QStringList{U("Plan 1"), U("ShowTotals 1"), U("Tabdisp"), U("tab 0"),
                                         U("UCHIWAKE_DATADISP")}));
}

TEST_F(ComputedRowCommandsTest, CalculatedLinesPassTheRangeAboveTheBottomRow) {
    // An earlier range calculation closes off the rows above it. The new range starts below row 2
    // and ends above the selected row 4, which leaves row 3.
    ds.Items[2].RowType = 55;   // a range calculation at row 2
    select(4, 4);
    commands.CalcTankaDialog(3);
    EXPECT_EQ(window.calls, (QStringList{U("calc row 0 mode 3 range 3-3")}));
    window.calls.clear();
    select(1, 1);
    commands.ActioncalcTankaExecute();
    EXPECT_TRUE(prompt.sawText(U("計算単価は先頭行に入力することはできません。")));
    window.breakdown = true;
    // Row 4 would be accepted on a sheet, so the refusal comes from the breakdown mode alone.
    select(4, 4);
    commands.CalcTankaDialog(1);
    EXPECT_TRUE(prompt.sawText(U("現在は内訳モードです。")));
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(ComputedRowCommandsTest, NamesAndNotes) {
    commands.ActionItemnameExecute();
    commands.ActionCommentExecute();
    commands.ActionItemNameInExecute();
    // On a sheet the name list starts from the sheet's caption, not from the name of the selected
    // row.
    EXPECT_EQ(window.calls, (QStringList{U("names 一階"), U("notes"), U("rename sheet")}));
    window.calls.clear();
    window.breakdown = true;
    ds.Breakdown[1].Name = U("空調");
    // Row 2 has a total and row 3 has none: a comment may replace the empty row but not the priced
    // one.
    addBreakdownRow(10, 500);
    addBreakdownRow(10, 0);
    select(1, 1);
    commands.ActionItemnameExecute();
    commands.ActionItemcommentExecute();
    select(2, 2);
    commands.ActionItemcommentExecute();
    select(3, 3);
    commands.ActionItemcommentExecute();
    // Row 9 is past the end of the list. The name list still opens, with an empty current name,
    // instead of reading a row that does not exist.
    select(9, 9);
    commands.ActionItemnameExecute();
    EXPECT_EQ(window.calls, (QStringList{U("names 空調"), U("notes"), U("names ")}));
    EXPECT_TRUE(prompt.sawText(U("先頭行にコメントを入れる事はできません。")));
    EXPECT_TRUE(prompt.sawText(U("すでに積算データが存在しますの;でコメントにはできません")));
}

TEST_F(ComputedRowCommandsTest, PropertyBoxShowsTheTopRow) {
    // Row type 12 is left out of the expense calculation, and the box says so.
    ds.Items[2].RowType = 12;
    select(2, 2);
    commands.ActionPropertyExecute();
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_TRUE(prompt.shown()[0].text.contains(U("経 費 計 算 = 対 象 外")));
    select(9, 9);
    commands.ActionPropertyExecute();
    // A row beyond the sheet opens no box, so the count stays at the one shown before.
    EXPECT_EQ(prompt.shown().size(), 1u);
}

// ---- bulk conversions ------------------------------------------------------------------------------------------

TEST_F(ComputedRowCommandsTest, ConversionsTakeTheirSnapshotAsTheMenuSays) {
    using Run = std::function<void()>;
    // One menu command with the answers it is given and the undo state it must leave. The cases
    // differ in whether a snapshot precedes the question and whether anything is written; a
    // cancelled question has to end at level 1 with count 1 either way.
    struct Case {
        const char* name;
        Run run;
        // Answers in the order of the questions; `std::nullopt` cancels, and an empty list means
        // that the command is given no answer.
        std::vector<std::optional<QString>> inputs;
        int levelAfter;   // 2: one new level; 1: nothing written
        // How many steps the history holds. It is checked beside the level, since a snapshot left
        // over from a cancelled command could show in one and not in the other.
        int countAfter;
    };
    const Case cases[] = {
        {"round (snapshot, write)", [&] { conversions.Sf1Click(0); }, {}, 2, 2},
        {"factor cancelled after the snapshot", [&] { conversions.N92Click(0); }, {std::nullopt}, 1, 1},
        {"factor", [&] { conversions.N93Click(0); }, {U("2")}, 2, 2},
        {"factor from net cancelled before the snapshot", [&] { conversions.N96Click(0); }, {std::nullopt}, 1, 1},
        {"remove text (no snapshot, write)", [&] { conversions.N11Click(); }, {U("a")}, 2, 2},
        {"unit", [&] { conversions.N75Click(); }, {U("m")}, 2, 2},
        {"unit cancelled", [&] { conversions.N75Click(); }, {std::nullopt}, 1, 1},
        {"cursor row move writes too", [&] { conversions.N58Click(); }, {}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest sets the fixture up once per test, not per loop pass. Running it again
        // restores the four rows and restarts the history, so each case is measured from level 1.
        SetUp();
        select(1, 2);
        for (const auto& i : c.inputs) prompt.answerInput(i);
        c.run();
        EXPECT_EQ(ws.undoLevel(), c.levelAfter);
        EXPECT_EQ(ws.undoCount(), c.countAfter);
    }
}

TEST_F(ComputedRowCommandsTest, FactorConversionRecalculatesAndUndoes) {
    select(1, 4);
    prompt.answerInput(U("1.1"));
    conversions.N92Click(2);   // 切捨て
    EXPECT_EQ(ds.Items[2].PresentPrice, Money::fromInt(220));
    // The prices become 110, 220, 330 and 440; times the quantities 1 to 4 that makes 3300.
    EXPECT_EQ(ds.SheetPresentTotal, Money::fromInt(110 + 440 + 990 + 1760));
    EXPECT_EQ(window.shown.currentRow, 1);
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ds.Items[2].PresentPrice, Money::fromInt(200));
}

// A conversion after which the sheet cannot be computed (quantities x 999,999,999,999) is not taken: the rows,
// the totals, the work file and the undo level stay, and the user is told why.
TEST_F(ComputedRowCommandsTest, AConversionBeyondTheRangeOfAmountsChangesNothing) {
    ASSERT_TRUE(ws.WriteWorkFiles());   // the work file as the recalculated sheet has it
    // Copies taken before the command: comparing whole rows also catches a change in a field that
    // no total depends on.
    const std::vector<TItemRecord> rows = ds.Items;
    const Money total = ds.SheetPresentTotal;
    const std::vector<TItemRecord> file = ReadRecordFile<TItemRecord>(ItemWorkPath(1));
    select(1, 4);
    prompt.answerInput(U("999999999999"));
    conversions.N93Click(0);
    EXPECT_EQ(ds.Items, rows);
    EXPECT_EQ(ds.SheetPresentTotal, total);
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(1)), file);
    EXPECT_EQ(ws.undoLevel(), 1);
    EXPECT_EQ(ws.undoCount(), 1);
    EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("金額が計算できる範囲を超えるため、データは変更されていません。")));

    // A conversion within the range is taken as before.
    prompt.answerInput(U("2"));
    // Doubling the quantities doubles each amount, from 3000 to 6000. It also shows that the
    // refused attempt left nothing behind that would block or distort the next one.
    conversions.N93Click(0);
    EXPECT_EQ(ds.SheetPresentTotal, total + total);
    EXPECT_EQ(ws.undoLevel(), 2);
}

TEST_F(ComputedRowCommandsTest, GatherAsUnlistedKeepsTheTotalAndTheRowsInTheEstimateFile) {
    window.calls.clear();
    select(2, 3);
    prompt.answerInput(U("まとめ"));
    conversions.N191Click();
    ASSERT_EQ(ds.Items.size(), 6u);
    EXPECT_EQ(ds.Items[4].RowType, 50);
    EXPECT_EQ(ds.Items[4].PresentAmount, Money::fromInt(400 + 900));
    // The new row carries 1300 while rows 2 and 3, now marked, no longer count: 100 + 1300 + 1600.
    EXPECT_EQ(ds.SheetPresentTotal, Money::fromInt(3000));   // each gathered row counted once
    EXPECT_EQ(prompt.shown()[0].text, U("名称を入力して下さい"));
    EXPECT_EQ(window.shown.top, 4);
    EXPECT_EQ(ws.undoLevel(), 2);
    // The work file and the estimate file keep the gathered rows with their mark.
    const std::vector<TItemRecord> file = ReadRecordFile<TItemRecord>(ItemWorkPath(1));
    // Files do not store row 0, so six elements in memory are five in the file, and `file[1]` is
    // row 2.
    ASSERT_EQ(file.size(), 5u);
    EXPECT_TRUE(IsUnlistedRow(file[1]));
    const Est2Estimate est2 = CollectEst2Estimate(ds);
    ASSERT_EQ(est2.sheets.at(1).size(), 5);
    EXPECT_EQ(est2.sheets.at(1)[1].RangeMark, kUnlistedMark);
    EXPECT_EQ(est2.sheets.at(1)[2].Name, U("c;"));

    select(2, 3);
    conversions.N192Click();
    // Taking the marks off makes rows 2 and 3 count again, while the gathering row keeps its own
    // 1300, hence 4300.
    EXPECT_EQ(ds.SheetPresentTotal, Money::fromInt(3000 + 1300));
    EXPECT_FALSE(IsUnlistedRow(ds.Items[2]));
}

TEST_F(ComputedRowCommandsTest, QuantitySumIsShownAndChangesNothing) {
    // The selection reaches past the four rows; the sum stops at the last one: 1 + 2 + 3 + 4.
    select(1, 9);
    conversions.N47Click();
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, U("■数量集計結果\r\n仕切数量:10\r\n提出数量:10"));
    EXPECT_EQ(ws.undoCount(), 1);
}

// ---- breakdown list ------------------------------------------------------------------------------------------------

class ComputedBreakdownCommandsTest : public ComputedRowCommandsTest {
protected:
    // Adds two sections to the one the common set-up made, giving 3000 + 1000 + 2000 = 6000. Only
    // sheet 1 has its rows in memory, which is what the tests on moved and foreign item files rely
    // on.
    void SetUp() override {
        ComputedRowCommandsTest::SetUp();
        // Sheet 1 (3000, loaded) and two more sheets of 1000 and 2000 kept in their work files.
        for (qint64 total : {1000, 2000}) {
            // The reference is used up before the next pass adds a row and may invalidate it.
            TBreakdownRecord& r = addBreakdownRow(10, total);
            r.Name = QStringLiteral("s%1").arg(total);
        }
        ds.Breakdown[1].Name = U("s3000");
        window.breakdown = true;
        // Without this, undo would restore the sheet and leave the list as it is.
        plainWindow.page = WorkStateWindow::Page::Breakdown;
        window.ShowTotals(1);
        // Written after the recalculation so that the files start out with the totals the tests
        // expect.
        ws.Saveitem(QStringLiteral("WRK"));
        window.calls.clear();
    }
    // The kinds of the rows in order, without row 0: enough to see where a row was inserted and
    // whether undo took it out again.
    QStringList kinds() const {
        QStringList out;
        for (size_t i = 1; i < ds.Breakdown.size(); ++i) out << QString::number(ds.Breakdown[i].Kind);
        return out;
    }
};

TEST_F(ComputedBreakdownCommandsTest, ReductionLowersTheTotalAndUndoes) {
    QDir().mkpath(QFileInfo(EstimateConfPath()).path());
    // The setting has to be in the file before the command runs; the folder is created first,
    // because writing the lines needs it.
    ASSERT_TRUE(platform::writeLines(EstimateConfPath(), {U("[CALC_OPT5]=TRUE")}));
    select(4, 4);
    prompt.answerMessage(PromptAnswer::Yes);
    prompt.answerInput(U("値引"));
    // The amount may be typed with a thousands separator: "1,500" is read as 1500.
    prompt.answerInput(U("1,500"));
    commands.ActionGengaguExecute();
    // Row 4 is the first one after the three sections, so the reduction extends the list by one.
    ASSERT_EQ(ds.ItemMax, 4);
    EXPECT_EQ(ds.Breakdown[4].Kind, 91);
    EXPECT_EQ(ds.Head.ALLGTOTAL, Money::fromInt(6000 - 1500));
    EXPECT_EQ(ds.Head.ALLNTOTAL, Money::fromInt(6000 - 1500));
    EXPECT_EQ(window.calls, (QStringList{U("ShowTotals 1"), U("Tabdisp"), U("tab 0"), U("UCHIWAKE_DATADISP")}));
    EXPECT_EQ(ds.Items.size(), 5u);   // the sheet in memory is untouched
}

TEST_F(ComputedBreakdownCommandsTest, AReductionAmountThatDoesNotParseChangesNothing) {
    select(4, 4);
    prompt.answerMessage(PromptAnswer::Yes);
    prompt.answerInput(U("減   額"));
    prompt.answerInput(U("五百"));
    // Taken after the set-up and compared with itself later, so the test does not depend on how
    // many steps the set-up itself leaves.
    const int count = ws.undoCount();
    commands.ActionGengaguExecute();
    EXPECT_EQ(ds.ItemMax, 3);
    EXPECT_EQ(ws.undoCount(), count);
    EXPECT_FALSE(prompt.texts().filter(U("五百")).isEmpty());   // the conversion message names the text
}

TEST_F(ComputedBreakdownCommandsTest, TaxLineTaxesTheEstimate) {
    select(4, 4);
    prompt.answerMessage(PromptAnswer::Yes);   // ここに消費税を作成しますか?
    prompt.answerMessage(PromptAnswer::No);    // the net side without tax
    commands.ActionTaxExecute();
    ASSERT_EQ(ds.ItemMax, 4);
    EXPECT_EQ(ds.Breakdown[4].Kind, 93);
    EXPECT_EQ(ds.Head.TAXGTOTAL, Money::fromInt(600));
    EXPECT_EQ(ds.Head.ALLGTOTAL, Money::fromInt(6600));
    // Answering No to the second question keeps the net total at 6000, while the present side
    // carries the tax of 600.
    EXPECT_EQ(ds.Head.ALLNTOTAL, Money::fromInt(6000));
    // A second tax line would tax twice; so would a tax row on a sheet.
    select(5, 5);
    commands.ActionTaxExecute();
    EXPECT_TRUE(prompt.sawText(U("明細に既に消費税が入っていますので重複となります")));
    // The same estimate seen from the sheet: the tax line in the list blocks a tax row there as
    // well, and the rows in memory stay at five elements.
    window.breakdown = false;
    select(5, 5);
    commands.ActionTaxExecute();
    EXPECT_TRUE(prompt.sawText(U("内訳表紙にすでに消費税が入っています。")));
    EXPECT_EQ(ds.Items.size(), 5u);
}

TEST_F(ComputedBreakdownCommandsTest, TotalLineTakesAnUndoLevelAndNeverReplacesAPricedSection) {
    // Row 2 is a section worth 1000; turning it into a total line would lose its amount, so its
    // kind must still be 10 afterwards.
    select(2, 2);
    commands.ActionSumlineExecute();
    EXPECT_TRUE(prompt.sawText(U("すでに積算データが存在しますので合計にはできません")));
    EXPECT_EQ(ds.Breakdown[2].Kind, 10);

    select(4, 4);
    prompt.answerMessage(PromptAnswer::Yes);
    prompt.answerInput(U("【合　計】"));
    commands.ActionSumlineExecute();
    ASSERT_EQ(ds.ItemMax, 4);
    EXPECT_EQ(ds.Breakdown[4].Kind, 99);
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ds.ItemMax, 3);
}

TEST_F(ComputedBreakdownCommandsTest, HierarchyOverSheetsSumsItsLevels) {
    select(2, 3);
    prompt.answerMessage(PromptAnswer::Yes);
    prompt.answerInput(U("二期"));
    commands.ActionStructureExecute();
    // The new root of kind 20 takes row 2, and the two sections below it turn from kind 10 into
    // its children of kind 30.
    EXPECT_EQ(kinds(), (QStringList{U("10"), U("20"), U("30"), U("30")}));
    EXPECT_EQ(ds.Breakdown[2].Name, U("二期"));
    EXPECT_EQ(ds.Breakdown[2].PresentTotal, Money::fromInt(3000));
    EXPECT_EQ(ds.Head.ALLGTOTAL, Money::fromInt(6000));   // the root is not counted again
    // The selection follows the two sections, which moved down by one. Sheet 1 lies above the
    // insertion, so it keeps its number and stays the loaded one.
    EXPECT_EQ(window.shown.top, 3);
    EXPECT_EQ(window.shown.bottom, 4);
    EXPECT_EQ(ws.loadedSheet(), 1);
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(kinds(), (QStringList{U("10"), U("10"), U("10")}));
}

TEST_F(ComputedBreakdownCommandsTest, SubtotalAndMidSumLines) {
    select(1, 2);
    prompt.answerMessage(PromptAnswer::Yes);
    prompt.answerInput(U("小計"));
    commands.ActionSeparateItemExecute();
    ASSERT_EQ(ds.ItemMax, 4);
    EXPECT_EQ(ds.Breakdown[3].Kind, 95);
    // Sections 1 and 2: 3000 + 1000. The subtotal only repeats them, so the estimate's total stays
    // at 6000.
    EXPECT_EQ(ds.Breakdown[3].PresentTotal, Money::fromInt(4000));
    EXPECT_EQ(ds.Head.ALLGTOTAL, Money::fromInt(6000));
    // The new row has no item file of its own: nothing of another sheet lands in the estimate under it.
    EXPECT_FALSE(QFileInfo::exists(ItemWorkPath(3)));

    select(4, 4);
    prompt.answerMessage(PromptAnswer::Yes);
    prompt.answerInput(U("中計"));
    commands.ActionItemMidsumExecute();
    ASSERT_EQ(ds.ItemMax, 5);
    EXPECT_EQ(ds.Breakdown[5].Kind, 98);
    // The mid sum counts the three sections and skips the subtotal between them; adding that too
    // would give 10000.
    EXPECT_EQ(ds.Breakdown[5].PresentTotal, Money::fromInt(6000));
    EXPECT_EQ(ds.Items.size(), 5u);
    const Est2Estimate est2 = CollectEst2Estimate(ds);
    // In the estimate file the two sum rows must have no sheet at all, not even an empty one.
    EXPECT_EQ(est2.sheets.count(3), 0u);
    EXPECT_EQ(est2.sheets.count(5), 0u);
}

TEST_F(ComputedBreakdownCommandsTest, RemarksBeyondTheListKeepTheLoadedSheetsRows) {
    select(6, 6);
    prompt.answerInput(U("夜間作業"));
    commands.ActionBikouExecute();
    // The list had three rows; writing a remark in row 6 extends it to there, filling in rows 4
    // and 5 on the way.
    ASSERT_EQ(ds.ItemMax, 6);
    EXPECT_EQ(ds.Breakdown[6].Note, U("夜間作業"));
    EXPECT_EQ(ws.loadedSheet(), 1);
    // A later write of the work state puts the rows in memory into their own sheet's file, never into another.
    ASSERT_TRUE(ws.SAVERECORD(QStringLiteral("WRK")));
    // Four rows, as row 0 is not written.
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(1)).size(), 4u);
    EXPECT_FALSE(QFileInfo::exists(ItemWorkPath(6)));
}

}  // namespace

