// The row actions and row entry in their undo frame, over a real work state and data set without a window: the
// undo level each command takes, the work file it writes, the recalculation before that write, the hand-over
// to the take-off page and the breakdown list, the pastes' all-or-nothing and the dialogs row entry opens.
#include "estimate/window/SheetRowCommands.h"

#include "common/Umodule_system.h"
#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/WorkState.h"
#include "platform/Clipboard.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

// A window without a screen: the state the commands ask for lies in public fields that a test sets
// directly, and requests to redraw or to open something are appended to calls in the order they
// arrive. Tests can therefore check order as well as presence. The data set and the work state are
// only referenced, so both have to outlive the window.
class FakeRowWindow : public SheetRowWindow {
public:
    FakeRowWindow(EstimateDataSet& ds, WorkState& ws) : m_ds(ds), m_ws(ws) {}

    EstimateDataSet& dataSet() override { return m_ds; }
    WorkState& workState() override { return m_ws; }
    bool takeoffPage() const override { return takeoff; }
    bool breakdownView() const override { return breakdown; }
    SheetEditView view() const override { return shown; }
    void setView(const SheetEditView& v) override { shown = v; }
    // The recalculation is real, not just logged, because the commands write the work file after
    // this call and the tests look at what was written. With an argument other than 0 the sheet is
    // left alone and only the breakdown is recomputed.
    void ShowTotals(int a) override {
        if (a == 0) RecalcSheet(m_ds);
        RecalcBreakdown(m_ds);
        calls << QStringLiteral("ShowTotals %1").arg(a);
    }
    void DATADISP() override { calls << QStringLiteral("DATADISP"); }
    void Tabdisp() override { calls << QStringLiteral("Tabdisp"); }
    void showSheetName(const QString& name) override { sheetName = name; }
    // Logged as a pair of words, so a test can see that drawing is resumed even when the paste
    // between them fails.
    void setDrawingSuspended(bool suspended) override {
        calls << (suspended ? QStringLiteral("suspend") : QStringLiteral("resume"));
    }
    std::array<QString, 6> groupNames() const override { return groups; }
    void takeoffRowAction(const QString& action) override { calls << QStringLiteral("takeoff ") + action; }
    void breakdownRowAction(const QString& action) override { calls << QStringLiteral("breakdown ") + action; }
    void editBreakdownRow() override { calls << QStringLiteral("EditBreakdownRow"); }
    // Only the sheet, the row and the mode of the request go into the log; a test that cares about
    // another part of it has to extend this text.
    void openLineEntry(const LineEntryRequest& r) override {
        calls << QStringLiteral("line entry %1/%2 mode %3").arg(r.sheet).arg(r.row).arg(r.entryMode);
    }
    void openCalcEntry(const CalcEntryRequest& r) override {
        calls << QStringLiteral("calc entry %1 mode %2 panel %3").arg(r.row).arg(r.mode).arg(r.panel1);
    }
    void startWelfareEntry() override { calls << QStringLiteral("welfare"); }

    bool takeoff = false;
    bool breakdown = false;
    SheetEditView shown;
    QStringList calls;
    QString sheetName;
    std::array<QString, 6> groups = {U("躯体"), U("設備"), U("電気"), U("衛生"), U("空調"), U("雑")};

private:
    EstimateDataSet& m_ds;
    WorkState& m_ws;
};

// An ordinary row of type 10 with net and present figures alike, by default 1 x 100. The name is
// closed with ";" because the name field also holds the specification. The amounts stay unset
// until ShowTotals runs.
TItemRecord priced(const QString& name, qint64 quantity = 1, qint64 price = 100) {
    TItemRecord r;
    r.Name = name + QLatin1Char(';');
    r.RowType = 10;
    r.NetQuantity = r.PresentQuantity = Money::fromInt(quantity);
    r.NetPrice = r.PresentPrice = Money::fromInt(price);
    return r;
}

// A row that matters only for its type: it has no quantity and no price, so a test that needs them
// sets them afterwards.
TItemRecord typed(const QString& name, qint32 type) {
    TItemRecord r;
    r.Name = name + QLatin1Char(';');
    r.RowType = type;
    return r;
}

// Counts from 1 because Items[0] is the sentinel, and keeps only the text before the first ";", so
// a changed specification does not show up here.
QStringList names(const std::vector<TItemRecord>& items) {
    QStringList out;
    for (size_t i = 1; i < items.size(); ++i) out << items[i].Name.section(QLatin1Char(';'), 0, 0);
    return out;
}

class SheetRowCommandsTest : public ::testing::Test {
protected:
    // Besides the framework, the table test below calls this for each of its cases, so it rebuilds
    // the rows and the undo state completely. It does not empty window.calls; a caller that runs
    // it again has to do that.
    void SetUp() override {
        SetDataFolderPath(QString());
        QDir().mkpath(WorkTempFolder());
        // Has to come before the rows are added: it leaves the sentinel in place, so that a, b, c
        // and d become rows 1 to 4.
        ResetWorkArea(ds, 0);
        ds.Items.push_back(priced(U("a")));
        ds.Items.push_back(priced(U("b")));
        ds.Items.push_back(priced(U("c")));
        ds.Items.push_back(priced(U("d")));
        // Comes after the rows, so that the undo history starts from the four-row sheet. The tests
        // count from here: level 1 means that no command has taken a level yet.
        ws.ResetEditState();
        ASSERT_EQ(ws.undoLevel(), 1);
        window.shown = {1, 1, 1};
    }
    void TearDown() override { SetDataFolderPath(QString()); }

    // Changes the range but keeps currentRow, so a test can tell whether the command itself moved
    // the current row.
    void select(int top, int bottom) { window.shown = {top, bottom, window.shown.currentRow}; }
    // The work file holds rows 1..m, without the sentinel.
    static QStringList workFileNames() {
        // Reads the file from disk instead of looking at ds, which is how the tests tell a change
        // in memory from one that was also written. The loop starts at the first record, unlike
        // names().
        QStringList out;
        for (const TItemRecord& r : ReadRecordFile<TItemRecord>(ItemWorkPath(1))) out << r.Name.section(QLatin1Char(';'), 0, 0);
        return out;
    }

    // The order of these members matters: each is built from those above it and destroyed before
    // them. ws refers to ds and plainWindow, window to ds and ws, commands to window.
    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    WorkStateWindow plainWindow;
    WorkState ws{ds, plainWindow};
    FakeRowWindow window{ds, ws};
    SheetRowCommands commands{window};
};

TEST_F(SheetRowCommandsTest, EachRowCommandTakesOneUndoLevelAndWritesTheWorkFile) {
    struct Case {
        const char* name;
        void (SheetRowCommands::*run)();
        int top, bottom;
        QStringList after;
        int topAfter, bottomAfter;
    };
    // Insert adds as many blank rows as are selected. Erase over 4 to 9 blanks row 4 alone, adds
    // nothing for the rows beyond the end and keeps the selection. Move down with 1 to 2 selected
    // moves only the top row, and the selection collapses onto its new place, row 2.
    const Case cases[] = {
        {"insert", &SheetRowCommands::ActionInsertExecute, 2, 3, {U("a"), U(""), U(""), U("b"), U("c"), U("d")}, 2, 3},
        {"delete", &SheetRowCommands::ActionDeleteExecute, 2, 3, {U("a"), U("d")}, 2, 2},
        {"erase", &SheetRowCommands::ActionEraseExecute, 4, 9, {U("a"), U("b"), U("c"), U("")}, 4, 9},
        {"move up", &SheetRowCommands::ActionMoveUpExecute, 3, 3, {U("a"), U("c"), U("b"), U("d")}, 2, 2},
        {"move down", &SheetRowCommands::ActionMoveDownExecute, 1, 2, {U("b"), U("a"), U("c"), U("d")}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs the four rows and undo level 1 again; without this the second case
        // would start from the result of the first.
        SetUp();
        select(c.top, c.bottom);
        const std::vector<TItemRecord> before = ds.Items;
        (commands.*c.run)();
        EXPECT_EQ(names(ds.Items), c.after);
        EXPECT_EQ(workFileNames(), c.after);
        EXPECT_EQ(ws.undoLevel(), 2);
        EXPECT_EQ(window.shown.top, c.topAfter);
        EXPECT_EQ(window.shown.bottom, c.bottomAfter);
        // recalculated before the write: the work file holds the new amounts
        EXPECT_EQ(window.calls.first(), QStringLiteral("ShowTotals 0"));
        ws.UndoExecute(QStringLiteral("UND"));
        EXPECT_EQ(names(ds.Items), names(before));
        // SetUp keeps the log, so without this the check on calls.first() in the next case would
        // read the first call of this one.
        window.calls.clear();
    }
}

TEST_F(SheetRowCommandsTest, ARefusedCommandWritesNothing) {
    // The last row is 4, so 5 is the nearest selection that holds no row at all.
    select(5, 5);   // just below the last row
    for (auto run : {&SheetRowCommands::ActionInsertExecute, &SheetRowCommands::ActionDeleteExecute,
                     &SheetRowCommands::ActionEraseExecute, &SheetRowCommands::ActionMoveUpExecute,
                     &SheetRowCommands::ActionMoveDownExecute}) {
        (commands.*run)();
    }
    EXPECT_EQ(ws.undoLevel(), 1);
    // The count is checked beside the level because a level that was taken and then undone would
    // leave the level at 1 but raise the count.
    EXPECT_EQ(ws.undoCount(), 1);
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(SheetRowCommandsTest, TheTakeoffPageAndTheBreakdownListGetTheirOwnCommands) {
    using Run = void (SheetRowCommands::*)();
    struct Case { const char* action; Run run; bool takeoff; bool breakdown; };
    // The two flags say who receives the command: true means that the page gets the action name,
    // false that the command does nothing there. Cut is ignored on the take-off page, while erase,
    // both moves and the inserting paste are ignored in the breakdown list.
    const Case cases[] = {
        {"ActionInsert", &SheetRowCommands::ActionInsertExecute, true, true},
        {"ActionDelete", &SheetRowCommands::ActionDeleteExecute, true, true},
        {"ActionErase", &SheetRowCommands::ActionEraseExecute, true, false},
        {"ActionMoveUp", &SheetRowCommands::ActionMoveUpExecute, true, false},
        {"ActionMoveDown", &SheetRowCommands::ActionMoveDownExecute, true, false},
        {"ActionCopy", &SheetRowCommands::ActionCopyExecute, true, true},
        {"ActionCut", &SheetRowCommands::ActionCutExecute, false, true},
        {"Actionpaste1", &SheetRowCommands::Actionpaste1Execute, true, false},
        {"ActionPaste2", &SheetRowCommands::ActionPaste2Execute, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        window.calls.clear();
        window.takeoff = true;
        window.breakdown = false;
        (commands.*c.run)();
        // The whole log is compared, so a recalculation or a suspended redraw beside the hand-over
        // would fail as well.
        EXPECT_EQ(window.calls, c.takeoff ? QStringList{QStringLiteral("takeoff ") + QLatin1String(c.action)}
                                          : QStringList{});
        window.calls.clear();
        window.takeoff = false;
        window.breakdown = true;
        (commands.*c.run)();
        EXPECT_EQ(window.calls, c.breakdown ? QStringList{QStringLiteral("breakdown ") + QLatin1String(c.action)}
                                            : QStringList{});
    }
    // After eighteen runs, nine commands in two views, the sheet below must be untouched and no
    // undo level used.
    EXPECT_EQ(names(ds.Items), (QStringList{U("a"), U("b"), U("c"), U("d")}));
    EXPECT_EQ(ws.undoCount(), 1);
}

TEST_F(SheetRowCommandsTest, CutAndBothPastesTakeAnUndoLevelAndAlwaysResumeDrawing) {
    select(2, 3);
    commands.ActionCutExecute();
    EXPECT_EQ(names(ds.Items), (QStringList{U("a"), U("d")}));
    EXPECT_EQ(ws.undoLevel(), 2);

    select(2, 2);
    // Inserts what the cut left in the copy file, b and c, above row 2, which gives back the
    // original order.
    commands.Actionpaste1Execute();
    EXPECT_EQ(names(ds.Items), (QStringList{U("a"), U("b"), U("c"), U("d")}));
    EXPECT_EQ(workFileNames(), names(ds.Items));
    EXPECT_EQ(ws.undoLevel(), 3);
    // the inserting paste has its own level: one undo brings back the sheet just before it
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(names(ds.Items), (QStringList{U("a"), U("d")}));
    // Returns to the four-row sheet and to level 3, so that the overwriting paste below starts
    // from row d and ends on level 4.
    ws.UndoExecute(QStringLiteral("REDO"));

    select(4, 4);
    window.calls.clear();
    // Two rows are written from row 4 on: b replaces d, and c lands on row 5, so an overwriting
    // paste can lengthen the sheet.
    commands.ActionPaste2Execute();
    EXPECT_EQ(names(ds.Items), (QStringList{U("a"), U("b"), U("c"), U("b"), U("c")}));
    EXPECT_EQ(window.calls.first(), QStringLiteral("suspend"));
    EXPECT_EQ(window.calls.last(), QStringLiteral("resume"));
    EXPECT_EQ(ws.undoLevel(), 4);
}

// A paste after which the sheet cannot be computed (a second row of 500,000,000,000 x 1,000 takes the total
// beyond the range) is not taken, inserting or overwriting: rows, work file and undo level stay.
TEST_F(SheetRowCommandsTest, APasteBeyondTheRangeOfAmountsChangesNothing) {
    // This row alone comes to 500,000,000,000,000 and still computes. Pasted once more at row 3,
    // whether above c or over it, the total would be at least 1,000,000,000,000,000.
    ds.Items[2] = priced(U("big"), 500000000000, 1000);
    // The row was put into the data set directly, so the work file has to be brought into line
    // before it can serve as the reference.
    ws.SAVERECORD(QStringLiteral("WRK"));
    // The amounts must be computed before the rows are copied for comparison; otherwise a
    // recalculation during the refused paste would look like a change.
    window.ShowTotals(0);
    select(2, 2);
    commands.ActionCopyExecute();
    const std::vector<TItemRecord> rows = ds.Items;
    // Read here rather than assumed to be 1, so the test does not depend on whether the save above
    // took a level.
    const int level = ws.undoLevel();
    for (auto run : {&SheetRowCommands::Actionpaste1Execute, &SheetRowCommands::ActionPaste2Execute}) {
        prompt.clear();
        select(3, 3);
        (commands.*run)();
        EXPECT_EQ(ds.Items, rows);
        EXPECT_EQ(workFileNames(), names(rows));
        EXPECT_EQ(ws.undoLevel(), level);
        // Equal to the level means that no abandoned step is left above the current one for a redo
        // to reach.
        EXPECT_EQ(ws.undoCount(), level);
        EXPECT_EQ(window.shown.top, 3);
        EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("金額が計算できる範囲を超えるため、データは変更されていません。")));
    }
}

TEST_F(SheetRowCommandsTest, ABrokenCopyFilePastesNothingSaysWhyAndResumesDrawing) {
    // Row x is well formed and row y has a word in its ninth field where a number belongs. Since
    // the good row comes first, a paste that took rows while still reading would leave x in the
    // sheet.
    ASSERT_TRUE(platform::writeLines(CopyDataPath(), {U("[Version]=2.00"),
                                                      U("0;x;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;"),
                                                      U("0;y;;0;0;;10;1;one;0;0;0;0;0;0;0;0;0;0;;;;")}));
    for (auto run : {&SheetRowCommands::Actionpaste1Execute, &SheetRowCommands::ActionPaste2Execute}) {
        window.calls.clear();
        prompt.clear();
        select(2, 2);
        (commands.*run)();
        EXPECT_EQ(names(ds.Items), (QStringList{U("a"), U("b"), U("c"), U("d")}));
        EXPECT_EQ(workFileNames(), names(ds.Items));
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown()[0].kind, QStringLiteral("error"));
        EXPECT_EQ(prompt.shown()[0].text, U("'one' は有効な浮動小数点値ではありません"));
        // Nothing stands between the two calls, so the failure is found before any recalculation,
        // and drawing still comes back.
        EXPECT_EQ(window.calls, (QStringList{QStringLiteral("suspend"), QStringLiteral("resume")}));
    }
    EXPECT_EQ(ws.undoCount(), 1);
}

TEST_F(SheetRowCommandsTest, ClipboardLinesAreInsertedAsRemarkRows) {
    // Three cases in one text: a line full of separators, an empty line and a last line without a
    // line end. Each becomes a row. The ";" are turned into their full-width form, so 999 stays
    // part of the name and cannot slip into another field.
    platform::setClipboardText(U("見出し;0;0;999\r\n\r\n二行目"));
    select(2, 4);
    window.takeoff = true;   // the take-off page does not matter to this paste
    commands.ActionFromClipboardExecute();
    EXPECT_EQ(names(ds.Items), (QStringList{U("a"), U("見出し；0；0；999"), U(""), U("二行目"), U("b"), U("c"), U("d")}));
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(ds.Items[static_cast<size_t>(r)].RowType, 30);
        EXPECT_TRUE(ds.Items[static_cast<size_t>(r)].PresentAmount.isZero());
    }
    EXPECT_EQ(window.shown.top, 2);   // the selection collapsed to its top row
    EXPECT_EQ(window.shown.bottom, 2);
    EXPECT_EQ(ws.undoLevel(), 2);
    EXPECT_EQ(workFileNames(), names(ds.Items));

    // The breakdown view refuses this paste, although the take-off flag, still set, did not.
    window.breakdown = true;
    commands.ActionFromClipboardExecute();
    EXPECT_EQ(ws.undoLevel(), 2);
    // Switched off again so that the empty clipboard is the only reason left for the next call to
    // do nothing.
    window.breakdown = false;
    platform::setClipboardText(QString());
    commands.ActionFromClipboardExecute();
    EXPECT_EQ(ws.undoCount(), 2);
}

TEST_F(SheetRowCommandsTest, ChangeGroupAsksForTheGroupAndRecalculatesBeforeTheWrite) {
    select(2, 3);
    // No answer has been scripted, which the prompt treats as cancelling; no undo level may be
    // taken for it.
    commands.ActionChangeGroupExecute();   // cancelled
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, QStringLiteral("choose"));
    EXPECT_EQ(prompt.shown()[0].title, U("変更するグループを選択してください"));
    EXPECT_EQ(prompt.shown()[0].text, U("[A]躯体\n[B]設備\n[C]電気\n[D]衛生\n[E]空調\n[F]雑"));
    EXPECT_EQ(ws.undoCount(), 1);

    prompt.answerChoice(2);
    commands.ActionChangeGroupExecute();
    // The chosen group is stored as the sort key of both selected rows, while row 1, outside the
    // selection, keeps zero.
    EXPECT_EQ(ds.Items[2].SortKey, Money::fromInt(17999));
    EXPECT_EQ(ds.Items[3].SortKey, Money::fromInt(17999));
    EXPECT_EQ(ds.Items[1].SortKey, Money());
    EXPECT_EQ(ws.undoLevel(), 2);
    EXPECT_TRUE(window.calls.contains(QStringLiteral("ShowTotals 0")));
    // The file has no sentinel, so index 1 is sheet row 2 and index 0 is row 1.
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(1)).at(1).SortKey, Money::fromInt(17999));
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(1)).at(0).SortKey, Money());
}

TEST_F(SheetRowCommandsTest, NewDataOpensTheLineEntryOrRefuses) {
    ds.Items[2] = typed(U("税"), 90);
    ds.Items[3] = typed(U("拾出"), 110);
    // An empty answer scripts nothing, for cases where no question is expected, and an empty text
    // in shown means that no message may appear.
    struct Case { int row; bool breakdown; std::optional<PromptAnswer> answer; QStringList calls; const char* shown; };
    // The row type decides: type 90 is refused with a message, and type 110 opens only after Yes.
    // The position below the last row is accepted although it holds nothing. In the breakdown view
    // even the ordinary row 1 is refused, so there the view is the reason, not the row.
    const Case cases[] = {
        {1, false, {}, {U("line entry 1/1 mode 0")}, ""},
        {5, false, {}, {U("line entry 1/5 mode 0")}, ""},   // the row just below the last row
        {2, false, {}, {}, "このデータはここでは修正できません"},
        {3, false, PromptAnswer::No, {}, "数量調書からのデータです。編集すると積算データとなります。\r\n編集しますか？"},
        {3, false, PromptAnswer::Yes, {U("line entry 1/3 mode 0")}, "数量調書からのデータです。編集すると積算データとなります。\r\n編集しますか？"},
        {1, true, {}, {}, "現在は内訳モードです。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        window.calls.clear();
        prompt.clear();
        window.breakdown = c.breakdown;
        // Two rows are selected each time, which shows that entry works on the top one.
        select(c.row, c.row + 1);
        if (c.answer) prompt.answerMessage(*c.answer);
        commands.Act_newdataExecute();
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_EQ(prompt.texts(), QString::fromUtf8(c.shown).isEmpty() ? QStringList{} : QStringList{U(c.shown)});
        if (!c.breakdown) {
            EXPECT_EQ(window.shown.currentRow, c.row);
        }
    }
    EXPECT_EQ(commands.entryMode(), 0);
    // Opening the dialog, or being refused, changes no rows and so must not cost an undo step.
    EXPECT_EQ(ws.undoCount(), 1);
}

TEST_F(SheetRowCommandsTest, ADoubleClickOnARangeRowCorrectsThatRowInPlace) {
    // The two quantities differ, 1 and 2, and the row has type 63; the double-click is expected to
    // turn it into a request with mode 2 and panel 60.
    TItemRecord range = typed(U("諸経費"), 63);
    range.NetQuantity = Money::fromInt(1);
    range.PresentQuantity = Money::fromInt(2);
    ds.Items[3] = range;
    select(3, 4);
    commands.StrColGrid1DblClick();
    EXPECT_EQ(window.calls, (QStringList{U("calc entry 3 mode 2 panel 60")}));
    // the selection stands on the row, where the dialog writes its corrected line
    EXPECT_EQ(window.shown.top, 3);
    EXPECT_EQ(window.shown.bottom, 3);
    // The sentinel and four rows: no row was inserted for the correction.
    EXPECT_EQ(ds.Items.size(), 5u);

    window.calls.clear();
    window.breakdown = true;
    commands.StrColGrid1DblClick();
    EXPECT_EQ(window.calls, (QStringList{U("EditBreakdownRow")}));
}

TEST_F(SheetRowCommandsTest, RenamingASumRowTakesAnUndoLevelAndReachesTheWorkFile) {
    ds.Items[4] = typed(U("【合　計】"), 99);
    // Adds a specification part after the name, so that the test can see the rename drop it.
    ds.Items[4].Name = U("【合　計】;旧");
    select(4, 4);
    // No text at all stands for a cancelled input; the row keeps its name and no level is taken.
    prompt.answerInput(std::nullopt);
    commands.EditSheetRow();
    EXPECT_EQ(ds.Items[4].Name, U("【合　計】;旧"));
    EXPECT_EQ(ws.undoCount(), 1);

    prompt.answerInput(U("総;合計"));
    commands.EditSheetRow();
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[1].text, U("名称を入力してください"));
    // The typed ";" becomes full-width so that it cannot split the name, and one real separator
    // closes it: "総;合計" is stored as "総；合計;".
    EXPECT_EQ(ds.Items[4].Name, U("総；合計;"));
    EXPECT_EQ(ws.undoLevel(), 2);
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(1)).at(3).Name, U("総；合計;"));
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ds.Items[4].Name, U("【合　計】;旧"));
}

TEST_F(SheetRowCommandsTest, RenamingTheSheetFromItsTitleRow) {
    // The sheet name is held in the breakdown entry and repeated in row 1, of type 100, while the
    // title switch is on. Editing that row therefore has to rename the entry.
    ds.Breakdown[1].Name = U("空調設備");
    ds.SheetTitleSwitch = true;
    ds.Items[1] = typed(U("空調設備"), 100);
    select(1, 1);
    prompt.answerInput(U("換気;設備"));
    commands.EditSheetRow();
    EXPECT_EQ(prompt.shown().at(0).text, U("内訳名入力"));
    // Unlike a row name, this one gets no closing ";", but a typed separator is still made
    // full-width.
    EXPECT_EQ(ds.Breakdown[1].Name, U("換気；設備"));
    EXPECT_EQ(window.sheetName, U("換気；設備"));
    EXPECT_TRUE(window.calls.contains(QStringLiteral("Tabdisp")));
    EXPECT_EQ(ws.undoLevel(), 2);
}

TEST_F(SheetRowCommandsTest, WelfareReentryRemovesOnlyTheWelfareRows) {
    // Rows 5 to 9 become a block: the type 97 row, three ordinary rows and the type 98 row that
    // ends it.
    ds.Items.push_back(typed(U("法定福利費"), 97));
    ds.Items.push_back(priced(U("x")));
    ds.Items.push_back(priced(U("y")));
    ds.Items.push_back(priced(U("z")));
    ds.Items.push_back(typed(U("法定福利費計"), 98));
    select(9, 9);
    commands.EditSheetRow();   // answered No
    EXPECT_EQ(prompt.texts(), (QStringList{U("法定福利費を再入力しますか？")}));
    // Starting from the last row of the block, the command widens the selection back to row 5
    // before it asks, and the selection stays that way after No.
    EXPECT_EQ(window.shown.top, 5);
    EXPECT_EQ(window.shown.bottom, 9);
    EXPECT_EQ(ds.Items.size(), 10u);

    prompt.answerMessage(PromptAnswer::Yes);
    commands.EditSheetRow();
    // Of the five selected rows only types 97 and 98 go; x, y and z inside the block were entered
    // by hand and have to survive.
    EXPECT_EQ(names(ds.Items), (QStringList{U("a"), U("b"), U("c"), U("d"), U("x"), U("y"), U("z")}));
    // Entry starts last, after the old rows have been removed, so the new ones cannot mix with
    // them.
    EXPECT_EQ(window.calls.last(), QStringLiteral("welfare"));
    EXPECT_EQ(ws.undoLevel(), 2);
    EXPECT_EQ(workFileNames(), names(ds.Items));
}

}  // namespace
