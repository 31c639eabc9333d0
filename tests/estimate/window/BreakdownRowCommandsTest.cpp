/*
 * Runs the insert, delete, copy, cut, paste and rename commands of the breakdown list against a
 * fake window, with real work files in a temporary folder and a scripted prompt in place of the
 * user. A test sets the selected row, queues the answers, calls one command and then compares four
 * things: the list in memory, the sheet files by number, the rows of the loaded sheet and the
 * redraw calls. The commands, the work state and the fake window share one data set, so a
 * renumbered row must stay in step in all of them. Answers are queued before the command runs,
 * because it asks while it works.
 */
#include "../editing/BreakdownTestFiles.h"

#include "estimate/editing/BreakdownRows.h"
#include "estimate/window/BreakdownRowCommands.h"
#include "estimate/window/WorkState.h"

#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/WorkFiles.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace breakdowntest;
using platform::PromptAnswer;

// Tells the work state that the list is the page shown, so its saves and undos run here as they do
// while the list is on screen.
class ListWindow : public WorkStateWindow {
public:
    Page shownPage() const override { return Page::Breakdown; }
};

// Records each display call as text, so that a test can compare both the calls and their order. An
// empty record means that the command redrew nothing.
class FakeBreakdownWindow : public BreakdownRowWindow {
public:
    FakeBreakdownWindow(EstimateDataSet& ds, WorkState& ws) : m_ds(ds), m_ws(ws) {}
    EstimateDataSet& dataSet() override { return m_ds; }
    WorkState& workState() override { return m_ws; }
    SheetEditView view() const override { return selection; }
    // The one display call that does real work: the totals are recalculated whatever the argument
    // is, and the argument is only recorded.
    void ShowTotals(int a) override {
        calls << QStringLiteral("ShowTotals(%1)").arg(a);
        RecalcBreakdown(m_ds);
    }
    void Tabdisp() override { calls << QStringLiteral("Tabdisp"); }
    void setTabIndex(int index) override { calls << QStringLiteral("tab %1").arg(index); }
    void UCHIWAKE_DATADISP() override { calls << QStringLiteral("UCHIWAKE_DATADISP"); }
    void SelectUchiwake(int sheet) override { calls << QStringLiteral("SelectUchiwake(%1)").arg(sheet); }

    // Stands in for the grid selection. Tests write it directly before they call a command.
    SheetEditView selection;
    QStringList calls;

private:
    EstimateDataSet& m_ds;
    WorkState& m_ws;
};

// A list of four sections, a b c d, whose sheets a, b and d have files; sheet `loaded` is the one in memory,
// shown last before the list (so its rows equal its file).
class BreakdownRowCommandsTest : public ::testing::Test {
protected:
    // Also called again from inside a test to start a case afresh, so it empties the folder first
    // and replaces the whole list. Sheet 3 (c) gets no files on purpose: it shows as "-" in the
    // file checks. The list is saved before sheet 2 is loaded because switching sheets reads the
    // list back from its work file.
    void SetUp() override {
        QDir(WorkTempFolder()).removeRecursively();
        QDir().mkpath(WorkTempFolder());
        ds = List(L("a b c d"));
        for (int r : {1, 2, 4}) WriteSheetFiles(r, ds.Breakdown[size_t(r)].Name);
        ws.Saveitem(QStringLiteral("WRK"));
        load(2);
    }
    void load(qint32 sheet) {
        ws.SelectUchiwake(sheet);
        ws.SAVERECORD(QStringLiteral("WRK"));
    }
    void select(int row) { window.selection = SheetEditView{row, row, row}; }
    // Element 0 is not a row, so counting starts at 1. Only the part of each name before the first
    // semicolon is kept.
    QString memoryRows() const {
        QStringList out;
        for (size_t i = 1; i < ds.Items.size(); ++i) out << ds.Items[i].Name.section(QLatin1Char(';'), 0, 0);
        return out.join(QLatin1Char(' '));
    }

    // The order of these members matters: each is built after the ones it refers to and destroyed
    // before them. The temporary folder comes first so that it outlives everything that may write
    // to it.
    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    ListWindow listWindow;
    WorkState ws{ds, listWindow};
    FakeBreakdownWindow window{ds, ws};
    BreakdownRowCommands commands{window};
};

// The new blank row takes number 2, so the files of b move from 2 to 3 and those of d from 4 to 5.
// c had no files and still has none at 4, which gives "a pup b - d".
TEST_F(BreakdownRowCommandsTest, InsertAsksThenMovesTheRowsAndEndsOnTabZero) {
    select(2);
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.InsertBreakdownRow(0));
    EXPECT_EQ(prompt.texts(), QStringList{U("b以降１つずらしますか？")});
    EXPECT_EQ(Words(ds), L("a _ b c d"));
    EXPECT_EQ(Files(5), L("a pup b - d"));
    // Totals come first, so the redraw at the end shows recalculated amounts.
    EXPECT_EQ(window.calls, (QStringList{U("ShowTotals(1)"), U("Tabdisp"), U("tab 0"), U("UCHIWAKE_DATADISP")}));
    // The list is written at once: a sheet switch reloads it from there.
    EstimateDataSet reread;
    LoadHeadWork(reread);
    EXPECT_EQ(Words(reread), L("a _ b c d"));
}

// Three ways to end without a change: the question answered with No, row 5 in a list of four, and
// an insertion below row 4. None of them may touch the list, the files or the display.
TEST_F(BreakdownRowCommandsTest, InsertDeclinedOrRefusedChangesNothing) {
    select(2);
    prompt.answerMessage(PromptAnswer::No);
    EXPECT_FALSE(commands.InsertBreakdownRow(0));
    select(5);
    prompt.clear();
    EXPECT_FALSE(commands.InsertBreakdownRow(0));
    EXPECT_EQ(prompt.texts(), QStringList{U("ここに割込することはできません。")});
    // Below the last row (a = 2 on the last row) there is nothing to move either.
    select(4);
    EXPECT_FALSE(commands.InsertBreakdownRow(2));
    EXPECT_EQ(Words(ds), L("a b c d"));
    EXPECT_EQ(Files(5), L("a b - d -"));
    EXPECT_TRUE(window.calls.isEmpty());
}

// With rows 1 to 2 selected the blank row becomes row 3, so it is the bottom of the selection that
// counts. The question belongs to the argument 0 only.
TEST_F(BreakdownRowCommandsTest, InsertWithTwoGoesBelowTheSelectionWithoutAsking) {
    window.selection = SheetEditView{1, 2, 1};
    ASSERT_TRUE(commands.InsertBreakdownRow(2));
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_EQ(Words(ds), L("a b _ c d"));
}

// Inserting at row 1 moves the loaded sheet b from 2 to 3, and the loaded number must follow. If
// it stayed at 2, the next save would write the rows of b over the file of a, which is now number
// 2.
TEST_F(BreakdownRowCommandsTest, TheSheetInMemoryIsSavedUnderItsNewNumber) {
    select(1);
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.InsertBreakdownRow(0));
    EXPECT_EQ(ws.loadedSheet(), 3);
    EXPECT_EQ(memoryRows(), U("b"));
    // A work-state write while the list is shown (保存, ファイルに保存) puts b's rows into b's file only.
    ws.SAVERECORD(QStringLiteral("WRK"));
    EXPECT_EQ(Files(5), L("pup a b - d"));
}

// After the deletion number 2 belongs to c, which has no file. The loaded number therefore drops
// to 0 and the save writes no sheet; with 2 left in place, c would receive the rows of the deleted
// b.
TEST_F(BreakdownRowCommandsTest, DeletingTheSheetInMemoryLeavesNoRowsToSaveAnywhere) {
    select(2);
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.DeleteBreakdownRow());
    EXPECT_EQ(prompt.texts().first(), U("b を削除しますか？"));
    EXPECT_EQ(Words(ds), L("a c d"));
    EXPECT_EQ(ws.loadedSheet(), 0);
    ws.SAVERECORD(QStringLiteral("WRK"));
    EXPECT_EQ(Files(4), L("a - d -"));
    // The next sheet shown is loaded from its own file.
    ws.SelectUchiwake(3);
    EXPECT_EQ(memoryRows(), U("d"));
}

// Row 5 is past the four sections. The refusal must be the only text shown, so no delete question
// came before it.
TEST_F(BreakdownRowCommandsTest, DeleteBeyondTheListIsRefusedWithoutAQuestion) {
    select(5);
    EXPECT_FALSE(commands.DeleteBreakdownRow());
    EXPECT_EQ(prompt.texts(), QStringList{U("ここには削除する工種がありません。")});
}

// The three cases leave the loaded sheet b at different numbers: 3 after the insertion, 0 after
// its own deletion, 1 after a is deleted. Undo must bring each back to 2.
TEST_F(BreakdownRowCommandsTest, UndoBringsBackTheListTheFilesAndTheRowsInMemory) {
    struct Case { const char* name; bool insert; int at; };
    const Case cases[] = {{"insert above", true, 1}, {"delete the loaded sheet", false, 2}, {"delete above", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        select(c.at);
        prompt.answerMessage(PromptAnswer::Yes);
        ASSERT_TRUE(c.insert ? commands.InsertBreakdownRow(0) : commands.DeleteBreakdownRow());
        ws.UndoExecute(QStringLiteral("UND"));
        EXPECT_EQ(Words(ds), L("a b c d"));
        EXPECT_EQ(Files(5), L("a b - d -"));
        EXPECT_EQ(ws.loadedSheet(), 2);
        EXPECT_EQ(memoryRows(), U("b"));
        // Saving after the undo shows that the rows in memory and the loaded number agree again: a
        // mismatch would appear as b in another sheet's file.
        ws.SAVERECORD(QStringLiteral("WRK"));
        EXPECT_EQ(Files(5), L("a b - d -"));
    }
}

// ---- copy, cut and paste ----

TEST_F(BreakdownRowCommandsTest, CopyRefusalsAndTheMessageOfATakenRow) {
    // The two kinds are treated differently: a row of kind 20 can be neither copied nor cut, while
    // one of kind 21 is copied like an ordinary section.
    ds.Breakdown[3].Kind = 20;
    ds.Breakdown[4].Kind = 21;
    struct Case { int row; bool cut; const char* shown; bool taken; };
    const Case cases[] = {
        {5, false, "ここには複写するデータがありません。", false},
        {5, true, "ここには切り取るデータがありません。", false},
        {3, false, "階層元はコピーできません", false},
        {3, true, "階層元は切り取りできません", false},
        {4, false, "工 種 :dを複写しました。", true},
        {1, false, "工 種 :aを複写しました。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        prompt.clear();
        // The clip outlives a command, so it is emptied here. Otherwise a refused case could pass
        // or fail on what an earlier case had captured.
        commands.ClearBreakdownCopy();
        select(c.row);
        // A cut answers No to the delete question: only the capture is looked at here.
        prompt.answerMessage(PromptAnswer::Ok);
        prompt.answerMessage(PromptAnswer::No);
        // Copy returns true when the row was captured. The cut cases here are all refused, so they
        // return false and leave the clip empty.
        EXPECT_EQ(c.cut ? commands.CutBreakdownRow() : commands.CopyBreakdownRow(), c.taken && !c.cut);
        EXPECT_EQ(prompt.texts().value(0), U(c.shown));
        EXPECT_EQ(!commands.clip().isEmpty(), c.taken);
    }
}

// The copied files cannot be a plain duplicate of sheet 2: both the rows and the pickup records
// carry their sheet number, and it has to become 4. The section itself is equal to its source,
// note included, and the pasted row becomes the current sheet.
TEST_F(BreakdownRowCommandsTest, PasteOfRowTwoOntoRowFourGivesItTheSectionAndItsFilesNumberedFour) {
    ds.Breakdown[2].Note = U("note b");
    select(2);
    ASSERT_TRUE(commands.CopyBreakdownRow());
    select(4);
    prompt.clear();
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.PasteBreakdownRow());
    EXPECT_EQ(prompt.texts(), QStringList{U("b をd:に貼付ますか？")});
    EXPECT_EQ(Words(ds), L("a b c b"));
    EXPECT_EQ(ds.Breakdown[4], ds.Breakdown[2]);
    EXPECT_EQ(Files(5), L("a b - b -"));
    EXPECT_TRUE(RowsCarrySheet(4));
    for (const TPickupRecord& p : ReadRecordFile<TPickupRecord>(PickupWorkPath(4))) EXPECT_EQ(p.SheetNo, 4);
    EXPECT_EQ(ds.CurrentSheet, 4);
    // Only the last three calls are compared, since what comes before the redraw is not the
    // subject here.
    EXPECT_EQ(window.calls.mid(window.calls.size() - 3), (QStringList{U("Tabdisp"), U("tab 0"), U("UCHIWAKE_DATADISP")}));
}

// Pasting at row 7 of a four-row list fills rows 5 and 6 with blanks. In a row of kind 95,
// AmountCut holds the first row of the range and ExpenseCut the last. The range 1-4 ended on the
// old last row and grows to 1-7, while 1-3 ended earlier and stays.
TEST_F(BreakdownRowCommandsTest, PastePastTheEndAppendsSheetsAndStretchesARangeEndingOnTheLastRow) {
    ds.Breakdown[4].Kind = 95;   // a subtotal over rows 1 to 3 ... and one that ends on the last row
    ds.Breakdown[4].AmountCut = Money::fromInt(1);
    ds.Breakdown[4].ExpenseCut = Money::fromInt(3);
    ds.Breakdown[3].Kind = 95;
    ds.Breakdown[3].AmountCut = Money::fromInt(1);
    ds.Breakdown[3].ExpenseCut = Money::fromInt(4);
    select(1);
    ASSERT_TRUE(commands.CopyBreakdownRow());
    select(7);
    prompt.clear();
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.PasteBreakdownRow());
    EXPECT_EQ(prompt.texts(), QStringList{U("a を7:に貼付ますか？")});
    EXPECT_EQ(Words(ds), L("a b c:95:1-7 d:95:1-3 _ _ a"));
    // The blank rows in between are real sections, so they get the default calculation settings,
    // but no files: numbers 5 and 6 show "-".
    EXPECT_EQ(SheetCalcSettingsOf(ds.Breakdown[5]), DefaultBreakdownSheetSettings());
    EXPECT_EQ(Files(7), L("a b - d - - a"));
}

// Refusals in turn: nothing copied yet, a target of kind 20, and the question answered with No.
// The second and third have a filled clip, so it is the target or the answer that stops them.
TEST_F(BreakdownRowCommandsTest, PasteRefusals) {
    select(1);
    EXPECT_FALSE(commands.PasteBreakdownRow());
    EXPECT_EQ(prompt.texts(), QStringList{U("貼り付ける工種がありません。先に工種をコピーするか切り取ってください。")});
    ASSERT_TRUE(commands.CopyBreakdownRow());
    ds.Breakdown[3].Kind = 20;
    select(3);
    prompt.clear();
    EXPECT_FALSE(commands.PasteBreakdownRow());
    EXPECT_EQ(prompt.texts(), QStringList{U("階層元に貼り付ける事はできません")});
    select(2);
    prompt.clear();
    prompt.answerMessage(PromptAnswer::No);
    EXPECT_FALSE(commands.PasteBreakdownRow());
    EXPECT_EQ(Files(5), L("a b - d -"));
}

// The clip must hold the section and its files, not a row number. By the time of the paste the
// files of b have gone with its row, and the number 2 belongs to a. Row 5 is the first one past
// the list "_ a c d", so b is appended there.
TEST_F(BreakdownRowCommandsTest, ACutSectionIsPastedWholeAfterItsRowIsGoneAndRowsMoved) {
    select(2);
    prompt.answerMessage(PromptAnswer::Ok);    // 切り取りました
    prompt.answerMessage(PromptAnswer::Yes);   // b を削除しますか？
    ASSERT_TRUE(commands.CutBreakdownRow());
    ASSERT_EQ(Words(ds), L("a c d"));
    // A row inserted above in between does not change what is pasted.
    select(1);
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.InsertBreakdownRow(0));
    select(5);
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.PasteBreakdownRow());
    EXPECT_EQ(Words(ds), L("_ a c d b"));
    EXPECT_EQ(Files(5), L("pup a - d b"));
}

// Replacing the file of sheet 2 is not enough while that sheet is loaded. If the old rows of b
// stayed in memory, the next save would write them over the pasted ones.
TEST_F(BreakdownRowCommandsTest, PasteOntoTheSheetInMemoryReplacesItsRowsThere) {
    select(1);
    ASSERT_TRUE(commands.CopyBreakdownRow());
    select(2);
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.PasteBreakdownRow());
    EXPECT_EQ(ws.loadedSheet(), 2);
    EXPECT_EQ(memoryRows(), U("a"));
    ws.SAVERECORD(QStringLiteral("WRK"));
    EXPECT_EQ(Files(5), L("a a - d -"));
}

// Target 2 replaces the loaded sheet, and target 6 lengthens the list by a blank row and a copy of
// d. Undo must restore the rows in the first case and the length in the second. One copy serves
// both, so the clip also has to survive a paste and an undo.
TEST_F(BreakdownRowCommandsTest, UndoOfAPasteBringsBackTheReplacedSection) {
    select(4);
    ASSERT_TRUE(commands.CopyBreakdownRow());
    for (int target : {2, 6}) {
        SCOPED_TRACE(target);
        select(target);
        prompt.answerMessage(PromptAnswer::Yes);
        ASSERT_TRUE(commands.PasteBreakdownRow());
        ws.UndoExecute(QStringLiteral("UND"));
        EXPECT_EQ(Words(ds), L("a b c d"));
        EXPECT_EQ(Files(6), L("a b - d - -"));
        EXPECT_EQ(memoryRows(), U("b"));
    }
}

// ---- the double click ----

TEST_F(BreakdownRowCommandsTest, RenamesByKindTakeAnUndoLevelAndSurviveASheetSwitch) {
    // A semicolon separates the parts of a name, so one typed by the user is stored in its
    // full-width form: "階層;A" becomes "階層；A". The typed text replaces the whole old name, second
    // part included.
    struct Case { qint32 kind; const char* label; const char* typed; const char* name; };
    const Case cases[] = {
        {20, "階層元の名称を入力してください", "階層;A", "階層；A"},
        {83, "諸経費の名称を入力してください", "経費", "経費"},
        {91, "名称を入力してください", "減額", "減額"},
        {95, "名称を入力してください", "小計", "小計"},
        {98, "名称を入力してください", "中計", "中計"},
        {99, "名称を入力してください", "合計", "合計"},
        {101, "法定福利費の名称を入力してください", "福利", "福利"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ds.Breakdown[3].Kind = c.kind;
        ds.Breakdown[3].Name = U("old;part");
        // Puts the changed kind and the old name into the work file, so that the file and memory
        // agree before the rename.
        ws.Saveitem(QStringLiteral("WRK"));
        select(3);
        prompt.clear();
        window.calls.clear();
        prompt.answerInput(U(c.typed));
        commands.EditBreakdownRow();
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown()[0].text, U(c.label));
        EXPECT_EQ(window.calls, QStringList{U("UCHIWAKE_DATADISP")});
        // Opening a sheet reloads the list from HEAD.WRK: the name is there.
        EstimateDataSet reread;
        LoadHeadWork(reread);
        EXPECT_EQ(reread.Breakdown[3].Name, U(c.name));
        // And one undo takes it back.
        ws.UndoExecute(QStringLiteral("UND"));
        EXPECT_EQ(ds.Breakdown[3].Name, U("old;part"));
    }
}

// An input of nullopt is a cancelled box. All three parts of the name must then survive, and the
// list is not redrawn.
TEST_F(BreakdownRowCommandsTest, TheWelfareBoxShowsTheFirstPartOfTheName) {
    ds.Breakdown[3].Kind = 102;
    ds.Breakdown[3].Name = U("法定福利費;15.0;x");
    select(3);
    prompt.answerInput(std::nullopt);
    commands.EditBreakdownRow();
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, U("input"));
    EXPECT_EQ(ds.Breakdown[3].Name, U("法定福利費;15.0;x"));
    EXPECT_TRUE(window.calls.isEmpty());
}

// Cancelling the first box skips only that field: the second is still asked and its answer stored.
// One redraw follows for both.
TEST_F(BreakdownRowCommandsTest, ANoteLineAsksForTheCommentAndTheAmountTextEachOnItsOwn) {
    ds.Breakdown[3].Kind = 96;
    ds.Breakdown[3].Name = U("comment");
    ds.Breakdown[3].Note = U("amount");
    select(3);
    prompt.answerInput(std::nullopt);
    prompt.answerInput(U("new amount"));
    commands.EditBreakdownRow();
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[0].text, U("コメントを入力してください"));
    EXPECT_EQ(prompt.shown()[1].text, U("金額欄摘要を入力してください"));
    EXPECT_EQ(ds.Breakdown[3].Name, U("comment"));
    EXPECT_EQ(ds.Breakdown[3].Note, U("new amount"));
    EXPECT_EQ(window.calls, QStringList{U("UCHIWAKE_DATADISP")});
}

// Row 5 directly follows the last section and may be opened as a new sheet. Row 6 would leave a
// gap at 5 and is refused. On row 3 the kind decides: 10 and 31 open the sheet, 93 cannot be
// edited.
TEST_F(BreakdownRowCommandsTest, TheDoubleClickOpensSheetsAndRefusesWhatCannotBeEdited) {
    struct Case { int row; qint32 kind; const char* shown; const char* call; };
    const Case cases[] = {
        {6, 10, "内訳行を飛ばす事はできません", ""},
        {5, 10, "", "SelectUchiwake(5)"},
        {3, 93, "この項目は編集できません。", ""},
        {3, 10, "", "SelectUchiwake(3)"},
        {3, 31, "", "SelectUchiwake(3)"},
    };
    for (const Case& c : cases) {
        // Packs row and kind into one number, so 3093 in a failure means row 3 with kind 93.
        SCOPED_TRACE(c.row * 1000 + c.kind);
        ds.Breakdown[3].Kind = c.kind;
        select(c.row);
        prompt.clear();
        window.calls.clear();
        commands.EditBreakdownRow();
        EXPECT_EQ(prompt.texts().join(QString()), U(c.shown));
        EXPECT_EQ(window.calls.join(QString()), U(c.call));
    }
}

}  // namespace
