#include "FakeLineEntryTarget.h"

#include "estimate/window/EditCommand.h"
#include "estimate/window/WorkState.h"

#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/EstimateFileCheck.h"
#include "estimate/data/RecordCodec.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

class FakeWindow : public WorkStateWindow {
public:
    Page page = Page::Sheet;
    SaveResult saveAnswer = SaveResult::Cancelled;
    std::function<void()> whileSaveDialogOpen;
    int saveDialogs = 0;
    QStringList takeoff;

    Page shownPage() const override { return page; }
    SaveResult showSaveDialog(const QString&) override {
        ++saveDialogs;
        if (whileSaveDialogOpen) whileSaveDialogOpen();
        return saveAnswer;
    }
    void takeoffUndo(const QString& word) override { takeoff << word; }
    // Whether the cover's date goes into the head.
    bool coverTakesDate = true;
    bool coverIntoHead(bool) override { return coverTakesDate; }
    bool coverChange() override { return coverTakesDate; }
    // How often the sheet's rows were shown, and what the open does once the estimate shows (the real window
    // selects the sheet tab there).
    int shownSheets = 0;
    void DATADISP() override { ++shownSheets; }
    std::function<void(bool)> whenDirectRead;
    void afterDirectRead(bool single) override {
        if (whenDirectRead) whenDirectRead(single);
    }
};

TItemRecord row(const QString& name) {
    TItemRecord r;
    r.Name = name;
    r.RowType = 10;
    r.PresentQuantity = Money::fromInt(1);
    return r;
}

// The row names, without the specification an est2 round trip adds after ";".
QStringList names(const std::vector<TItemRecord>& items) {
    QStringList out;
    for (size_t i = 1; i < items.size(); ++i) out << items[i].Name.section(QLatin1Char(';'), 0, 0);
    return out;
}

QStringList fileRowNames(const QString& path) {
    QStringList out;
    for (const TItemRecord& r : ReadRecordFile<TItemRecord>(path)) out << r.Name;
    return out;
}

class WorkStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(WorkTempFolder());
        ResetWorkArea(ds, 0);
        ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
        ds.ItemMax = 2;
        ws.ResetEditState();
    }

    // One edit of the sheet: a row appended, in the frame every editing command uses.
    void addRow(const QString& name) {
        RunEditCommand(ws, EditCommandOptions::sheet(), [&] {
            ds.Items.push_back(row(name));
            return true;
        });
    }

    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    FakeWindow window;
    WorkState ws{ds, window};
};

TEST_F(WorkStateTest, AResetRecordsSnapshotOneAndUndoThereRefuses) {
    EXPECT_EQ(ws.undoCount(), 1);
    EXPECT_EQ(ws.undoLevel(), 1);
    EXPECT_TRUE(QFileInfo::exists(WorkState::ItemSnapshotPath(1, 1)));
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_TRUE(prompt.sawText(U("これ以上は戻れません")));
    EXPECT_EQ(ws.undoLevel(), 1);
}

TEST_F(WorkStateTest, UndoAfterAnEditMadeWhileUndoneWalksBackInTimeOrder) {
    addRow(U("A"));
    addRow(U("B"));
    addRow(U("C"));
    EXPECT_EQ(ws.undoCount(), 4);
    EXPECT_EQ(ws.undoLevel(), 4);

    ws.UndoExecute(QStringLiteral("UND"));
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ws.undoLevel(), 2);
    EXPECT_EQ(names(ds.Items), (QStringList{U("A")}));
    // The work file follows what the sheet shows.
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("A")}));

    addRow(U("D"));
    EXPECT_EQ(ws.undoCount(), 5);
    EXPECT_EQ(ws.undoLevel(), 5);

    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ws.undoLevel(), 4);
    EXPECT_EQ(names(ds.Items), (QStringList{U("A"), U("B"), U("C")}));

    ws.UndoExecute(QStringLiteral("REDO"));
    EXPECT_EQ(ws.undoLevel(), 5);
    EXPECT_EQ(names(ds.Items), (QStringList{U("A"), U("D")}));

    // Redo at the top loads nothing and stays.
    ws.UndoExecute(QStringLiteral("REDO"));
    EXPECT_EQ(ws.undoLevel(), 5);
    EXPECT_EQ(names(ds.Items), (QStringList{U("A"), U("D")}));
}

TEST_F(WorkStateTest, TheFirstEditAfterASheetSwitchCanBeUndoneAndRowsStayInTheirSheet) {
    addRow(U("sheet1 row"));
    ws.SelectUchiwake(2);
    EXPECT_EQ(ws.loadedSheet(), 2);
    EXPECT_EQ(ws.undoCount(), 1);
    EXPECT_TRUE(ds.Items.size() == 1);

    addRow(U("sheet2 row"));
    EXPECT_EQ(fileRowNames(ItemWorkPath(2)), (QStringList{U("sheet2 row")}));
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("sheet1 row")}));

    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_FALSE(prompt.sawText(U("これ以上は戻れません")));
    EXPECT_EQ(ws.undoLevel(), 1);
    EXPECT_TRUE(names(ds.Items).isEmpty());
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("sheet1 row")}));

    // Back on sheet 1 its row is there, with a fresh history of its own.
    ws.SelectUchiwake(1);
    EXPECT_EQ(names(ds.Items), (QStringList{U("sheet1 row")}));
    EXPECT_EQ(ws.undoCount(), 1);
}

TEST_F(WorkStateTest, RowsAreWrittenToTheLoadedSheetEvenWhenAnotherRowIsCurrent) {
    addRow(U("kept"));
    // The expense dialog makes an expense row current while sheet 1's rows are in memory.
    ds.Breakdown[2].Kind = 81;
    ds.Breakdown[2].AmountCut = Money::fromInt(10);
    ds.Breakdown[2].ExpenseCut = Money::fromInt(12);
    ds.CurrentSheet = 2;
    ds.SheetPresentTotal = Money::fromInt(500);
    ws.SAVERECORD(QStringLiteral("WRK"));

    EXPECT_FALSE(QFileInfo::exists(ItemWorkPath(2)));
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("kept")}));
    EXPECT_EQ(ds.Breakdown[2].AmountCut, Money::fromInt(10));
    EXPECT_EQ(ds.Breakdown[2].ExpenseCut, Money::fromInt(12));
    EXPECT_EQ(ds.Breakdown[1].PresentTotal, Money::fromInt(500));
}

TEST(WorkStateKinds, OnlyRowsWithADetailSheetTakeSheetTotals) {
    struct Case { qint32 kind; bool keeps; };
    constexpr Case cases[] = {{10, true}, {30, true}, {39, true}, {20, false}, {81, false}, {84, false},
                              {91, false}, {93, false}, {95, false}, {96, false}, {98, false}, {99, false},
                              {101, false}, {102, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(WorkState::KindKeepsSheetTotals(c.kind), c.keeps);
    }
}

TEST_F(WorkStateTest, NewEstimateLeavesOnlyItsOwnSnapshots) {
    addRow(U("A"));
    for (const char* stray : {"5WITEM1.UND", "0WITEM1.PUND", "3witem2.und", "KEPT_SHEET.UND"})
        ASSERT_TRUE(platform::writeFileAtomically(WorkTempFolder() + QLatin1Char('/') + QLatin1String(stray), "x"));
    ws.NewEstimate();
    QStringList snapshots;
    for (const QString& name : QDir(WorkTempFolder()).entryList(QDir::Files)) {
        const QString suffix = QFileInfo(name).suffix().toUpper();
        if (suffix == QLatin1String("UND") || suffix == QLatin1String("PUND")) snapshots << name;
    }
    snapshots.sort();
    EXPECT_EQ(snapshots, (QStringList{QStringLiteral("1HEAD.UND"), QStringLiteral("1WITEM1.UND"),
                                      QStringLiteral("HEAD.UND")}));
}

// Snapshots of an empty start still waiting to be written when the history is dropped (a sheet switched to, or
// its take-off aggregated, before the start-up finished) go with the others: none is written back afterwards.
TEST_F(WorkStateTest, SnapshotsWaitingToBeWrittenGoWhenTheHistoryIsDropped) {
    struct Case {
        const char* name;
        std::function<void()> drop;
        QStringList left;
    };
    const Case cases[] = {
        {"every snapshot", [] { WorkState::DeleteUndoFiles(); }, {}},
        {"the sheet's history", [&] { ws.StartNewSheetHistory(); },
         {QStringLiteral("0WITEM1.PUND"), QStringLiteral("HEAD.UND")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldWorkFileWrites(true);
        for (const char* name : {"7HEAD.UND", "7WITEM1.UND", "HEAD.UND", "0WITEM1.PUND"})
            ASSERT_TRUE(workfiles_detail::writeBytes(WorkTempFolder() + QLatin1Char('/') + QLatin1String(name),
                                                     "snapshot", nullptr));
        HoldWorkFileWrites(false);
        c.drop();
        WriteHeldWorkFiles();
        QStringList snapshots;
        for (const QString& name : QDir(WorkTempFolder()).entryList(QDir::Files, QDir::Name)) {
            const QString suffix = QFileInfo(name).suffix().toUpper();
            if (suffix == QLatin1String("UND") || suffix == QLatin1String("PUND")) snapshots << name;
        }
        EXPECT_EQ(snapshots, c.left);
        WorkState::DeleteUndoFiles();
    }
}

TEST_F(WorkStateTest, HeadWriteLeavesTheHeadTitleFileAtRecordSize) {
    ds.Head.NUMBER = QStringLiteral("Q-1");
    ws.HeadWrite();
    const QByteArray bytes = platform::readAllBytes(WorkTempFolder() + QStringLiteral("/HEAD_TITLE.WRK"));
    EXPECT_EQ(bytes.size(), THeadRecord::RecordSize);
    EXPECT_EQ(ds.Head.Opt2Str, QStringLiteral(",,,"));
}

TEST_F(WorkStateTest, UndoOntoAMissingSnapshotLowersTheLevelOnce) {
    addRow(U("A"));
    addRow(U("B"));
    ASSERT_EQ(ws.undoLevel(), 3);
    QFile::remove(WorkState::ItemSnapshotPath(2, 1));
    EXPECT_FALSE(ws.RestoreRecord(QStringLiteral("UND")));
    EXPECT_EQ(ws.undoLevel(), 2);
    EXPECT_EQ(names(ds.Items), (QStringList{U("A"), U("B")}));
}

TEST_F(WorkStateTest, RedoOnTheBreakdownListChangesNothingAndUndoRestoresTheOneLevel) {
    window.page = WorkStateWindow::Page::Breakdown;
    RunEditCommand(ws, EditCommandOptions::breakdown(), [&] {
        ds.Breakdown[2].Name = U("new name");
        return true;
    });
    const QByteArray before = platform::readAllBytes(HeadWorkPath());
    ws.UndoExecute(QStringLiteral("REDO"));
    EXPECT_EQ(ds.Breakdown[2].Name, U("new name"));
    EXPECT_EQ(ds.ItemMax, 2);
    EXPECT_EQ(platform::readAllBytes(HeadWorkPath()), before);

    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ds.ItemMax, 2);
    EXPECT_TRUE(ds.Breakdown[2].Name.isEmpty());
}

TEST_F(WorkStateTest, TakeoffPageUndoGoesToTheTakeoff) {
    window.page = WorkStateWindow::Page::Takeoff;
    ws.UndoExecute(QStringLiteral("REDO"));
    EXPECT_EQ(window.takeoff, (QStringList{QStringLiteral("REDO")}));
}

TEST_F(WorkStateTest, EditCommandExceptionsSkipTheirStep) {
    const int count = ws.undoCount();
    RunEditCommand(ws, EditCommandOptions::withoutUndoLevel(), [&] {
        ds.Items.push_back(row(U("renamed")));
        return true;
    });
    EXPECT_EQ(ws.undoCount(), count);
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("renamed")}));

    RunEditCommand(ws, EditCommandOptions::withoutWriteAfter(), [&] {
        ds.Items.push_back(row(U("not yet written")));
        return true;
    });
    EXPECT_EQ(ws.undoCount(), count);
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("renamed")}));

    // A refused command writes nothing after.
    EXPECT_FALSE(RunEditCommand(ws, EditCommandOptions::sheet(), [] { return false; }));
    EXPECT_EQ(ws.undoCount(), count);
}

// The start-up's open selects the first sheet when the estimate shows and again on its own tab, then records the
// state twice: the sheet is loaded and shown once, and the history and work files are those of every recording.
TEST_F(WorkStateTest, OpeningAtStartShowsTheSheetOnceAndRecordsItTwice) {
    addRow(U("A"));
    addRow(U("B"));
    const QString file = appData.path() + QStringLiteral("/opened.est2");
    ASSERT_TRUE(ExportEst2(ds, file, 0, false));
    addRow(U("C"));

    int shownBefore = 0;
    window.whenDirectRead = [&](bool) {
        shownBefore = window.shownSheets;
        ws.SelectUchiwake(1);
    };
    ASSERT_TRUE(ws.OpenAtStart(file, [&] { ws.SelectUchiwake(1); }));
    EXPECT_EQ(window.shownSheets, shownBefore + 1);
    EXPECT_EQ(ws.undoCount(), 2);
    EXPECT_EQ(ws.undoLevel(), 2);
    EXPECT_EQ(names(ds.Items), (QStringList{U("A"), U("B")}));
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("A;"), U("B;")}));
    // After the open a selection loads and shows the sheet again.
    ws.SelectUchiwake(1);
    EXPECT_EQ(window.shownSheets, shownBefore + 2);
    // Snapshots 1 and 2 are the opened rows (the selection started the history again).
    EXPECT_EQ(ws.undoCount(), 1);
    ASSERT_TRUE(ws.OpenAtStart(file, [&] { ws.SelectUchiwake(1); }));
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ws.undoLevel(), 1);
    EXPECT_EQ(names(ds.Items), (QStringList{U("A"), U("B")}));
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_TRUE(prompt.sawText(U("これ以上は戻れません")));

    // A refused file records nothing.
    const int count = ws.undoCount();
    const QString empty = appData.path() + QStringLiteral("/empty.est2");
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ws.OpenAtStart(empty, [&] { ws.SelectUchiwake(1); }));
    EXPECT_EQ(ws.undoCount(), count);
}

TEST_F(WorkStateTest, OpeningAFileStartsANewHistory) {
    addRow(U("A"));
    addRow(U("B"));
    const QString file = appData.path() + QStringLiteral("/opened.est2");
    ASSERT_TRUE(ExportEst2(ds, file, 0, false));
    addRow(U("C"));

    ws.Direct_read(file);
    EXPECT_EQ(ws.undoCount(), 1);
    EXPECT_EQ(ws.undoLevel(), 1);
    EXPECT_FALSE(QFileInfo::exists(WorkState::ItemSnapshotPath(3, 1)));
    EXPECT_EQ(names(ds.Items), (QStringList{U("A"), U("B")}));
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_TRUE(prompt.sawText(U("これ以上は戻れません")));
    EXPECT_EQ(names(ds.Items), (QStringList{U("A"), U("B")}));
}

// ---- a sheet replaced from the breakdown list ----

// The line-entry side of the window over the real work state, so "WM_FILEADD" writes real snapshots.
class WorkStateTarget : public FakeLineEntryTarget {
public:
    explicit WorkStateTarget(WorkState*& ws) : m_ws(ws) {}
    bool SAVERECORD(const QString& kind) override { return m_ws->SAVERECORD(kind); }
    bool Saveitem(const QString& kind) override { return m_ws->Saveitem(kind); }
    quint64 workStateWrites() const override { return m_ws->workStateWrites(); }
    qint32 loadedSheet() const override { return m_ws->loadedSheet(); }
    void reloadSheet(qint32 sheet) override { m_ws->LoadSheetRows(sheet); }

private:
    WorkState*& m_ws;
};

class FileAddUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        wsPointer = &ws;
        QDir().mkpath(WorkTempFolder());
        t.ds.Breakdown[1].Name = U("old section");
        t.breakdown = true;
        t.tab = 0;
        window.page = WorkStateWindow::Page::Breakdown;
        ws.ResetEditState();
        // The section as it was: rows, take-off rows and aggregation settings.
        t.ds.Items.push_back(row(U("old row")));
        ws.SAVERECORD(QStringLiteral("WRK"));
        ASSERT_TRUE(WriteRecordFile(PickupWorkPath(1), std::vector<TPickupRecord>{PickupSentinel(), TPickupRecord()}, 1));
        ASSERT_TRUE(platform::writeLines(DataSortWorkPath(1), {QStringLiteral("[X]=1")}));
        file = appData.path() + QStringLiteral("/transfer.txt");
        ASSERT_TRUE(platform::writeLines(file, {U("<ITEM>"), U("1;new section;100;90;0.5;0.5;100;1;0;0;;"), U("</ITEM>"),
                                                U("<DATA>"), U("1;new row;s;0;11999;m;10;1;1;100;100;0;0;0;100;100;0;0;0;;;;"),
                                                U("</DATA>")}));
    }
    bool fileAdd(int row) {
        t.top = t.bottom = row;
        return FileAdd(t, QStringLiteral("WM_FILEADD;") + file + QStringLiteral(";1;"));
    }
    // The rows of a sheet's work file, without the title row that the recalculation may give it.
    static QStringList sheetFileNames(qint32 sheet) {
        QStringList out;
        for (const TItemRecord& r : ReadRecordFile<TItemRecord>(ItemWorkPath(sheet)))
            if (r.RowType != 100) out << r.Name;
        return out;
    }

    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    FakeWindow window;
    WorkState* wsPointer = nullptr;
    WorkStateTarget t{wsPointer};
    WorkState ws{t.ds, window};
    QString file;
};

TEST_F(FileAddUndoTest, UndoBringsBackTheReplacedSectionWithItsFiles) {
    ASSERT_TRUE(fileAdd(1));
    ASSERT_EQ(t.ds.Breakdown[1].Name, U("new section"));
    ASSERT_EQ(sheetFileNames(1), (QStringList{U("new row;s")}));
    ASSERT_FALSE(QFileInfo::exists(DataSortWorkPath(1)));

    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(t.ds.Breakdown[1].Name, U("old section"));
    EXPECT_EQ(sheetFileNames(1), (QStringList{U("old row")}));
    EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(1)).size(), 1u);
    EXPECT_EQ(platform::readLines(DataSortWorkPath(1)), (QStringList{QStringLiteral("[X]=1")}));
    // The section was the sheet in memory: its old rows are back there too, so the next write keeps them.
    EXPECT_EQ(names(t.ds.Items), (QStringList{U("old row")}));
    ws.SAVERECORD(QStringLiteral("WRK"));
    EXPECT_EQ(sheetFileNames(1), (QStringList{U("old row")}));
}

TEST_F(FileAddUndoTest, UndoOfASectionAddedBeyondTheListRemovesItsFiles) {
    ASSERT_TRUE(fileAdd(3));
    ASSERT_EQ(t.ds.ItemMax, 3);
    ASSERT_TRUE(QFileInfo::exists(ItemWorkPath(3)));

    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(t.ds.ItemMax, 1);
    EXPECT_FALSE(QFileInfo::exists(ItemWorkPath(3)));
    EXPECT_FALSE(QFileInfo::exists(PickupWorkPath(3)));
    // The sheet in memory was another one and keeps its rows.
    EXPECT_EQ(names(t.ds.Items), (QStringList{U("old row")}));
}

TEST_F(FileAddUndoTest, TheKeptFilesGoWithTheirSnapshotOnly) {
    ASSERT_TRUE(fileAdd(1));
    // The next breakdown command takes its own snapshot: undoing it must not touch the section's files.
    RunEditCommand(ws, EditCommandOptions::breakdown(), [&] {
        t.ds.Breakdown[1].Name = U("renamed");
        return true;
    });
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(t.ds.Breakdown[1].Name, U("new section"));
    EXPECT_EQ(sheetFileNames(1), (QStringList{U("new row;s")}));
    EXPECT_TRUE(QDir(WorkTempFolder()).entryList({QStringLiteral("KEPT_*")}).isEmpty());
}

// ---- saving ----

TEST_F(WorkStateTest, OnlyASavedAnswerCountsAsSaved) {
    struct Case { SaveResult answer; bool saved; };
    constexpr Case cases[] = {{SaveResult::Saved, true}, {SaveResult::Failed, false}, {SaveResult::Cancelled, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        QFile::remove(DbSaveFilePath());
        prompt.clear();
        window.saveAnswer = c.answer;
        EXPECT_EQ(ws.SaveEstimateDialog(true), c.saved);
        EXPECT_EQ(QFileInfo::exists(DbSaveFilePath()), c.saved);
        EXPECT_EQ(prompt.sawText(U("データを保存しました。")), c.saved);
    }
}

// An estimate written before amounts were checked can hold a row whose amount the engine cannot compute, in the
// sheet shown or in another one: both saves say that the totals could not be computed, naming the sheet.
TEST_F(WorkStateTest, SavingAnEstimateWhoseAmountsCannotBeComputedSaysSo) {
    TItemRecord huge = row(U("huge"));
    huge.NetQuantity = huge.PresentQuantity = Money::fromInt(999999999999);
    huge.NetPrice = huge.PresentPrice = Money::fromInt(99999999999);
    const QString warning = U("データを保存しました。\r\nただし、金額が計算できる範囲を超えている内訳があるため、"
                              "合計は計算できていません。\r\n内訳 no:");
    struct Case { qint32 sheet; };
    for (const Case c : {Case{1}, Case{2}}) {
        SCOPED_TRACE(c.sheet);
        ClearItemLists(ds);
        ds.Items.push_back(row(U("plain")));
        std::vector<TItemRecord> other{ItemSentinel(2), row(U("plain"))};
        if (c.sheet == 1) ds.Items.push_back(huge);
        else other.push_back(huge);
        ASSERT_TRUE(WriteRecordFile(ItemWorkPath(2), other));

        prompt.clear();
        window.saveAnswer = SaveResult::Saved;
        EXPECT_TRUE(ws.SaveEstimateDialog(true));
        EXPECT_TRUE(prompt.sawText(warning + QString::number(c.sheet))) << prompt.texts().join(QLatin1Char('\n')).toStdString();

        prompt.clear();
        prompt.answerFile(appData.path() + QStringLiteral("/older"));
        EXPECT_TRUE(ws.ActionFileSaveExecute());
        EXPECT_TRUE(prompt.sawText(warning + QString::number(c.sheet)));
    }

    // Two sheets that compute on their own, but whose sum the estimate cannot form, name the breakdown row where
    // it left the range; a sum that fits says only that it saved.
    struct SumCase { qint64 first; qint32 row; };
    for (const SumCase c : {SumCase{100000000000000, 2}, SumCase{10000000000000, 0}}) {
        SCOPED_TRACE(c.first);
        TItemRecord large = row(U("large"));
        large.NetPrice = large.PresentPrice = Money::fromInt(c.first);
        TItemRecord larger = row(U("larger"));
        larger.NetPrice = larger.PresentPrice = Money::fromInt(900000000000000);
        ClearItemLists(ds);
        ds.Items.push_back(large);
        ASSERT_TRUE(WriteRecordFile(ItemWorkPath(2), std::vector<TItemRecord>{ItemSentinel(2), larger}));

        prompt.clear();
        window.saveAnswer = SaveResult::Saved;
        EXPECT_TRUE(ws.SaveEstimateDialog(true));
        const QString expected = c.row == 0 ? U("データを保存しました。") : warning + QString::number(c.row);
        EXPECT_EQ(prompt.texts(), QStringList{expected});

        prompt.clear();
        prompt.answerFile(appData.path() + QStringLiteral("/older"));
        EXPECT_TRUE(ws.ActionFileSaveExecute());
        EXPECT_TRUE(prompt.sawText(expected)) << prompt.texts().join(QLatin1Char('\n')).toStdString();
    }

    // Without the row the save says only that it saved.
    ClearItemLists(ds);
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(2), std::vector<TItemRecord>{ItemSentinel(2)}));
    prompt.clear();
    EXPECT_TRUE(ws.SaveEstimateDialog(true));
    EXPECT_TRUE(prompt.sawText(U("データを保存しました。")));
}

TEST_F(WorkStateTest, ACoverDateTheHeadCannotTakeEndsBothSavesBeforeTheyAsk) {
    window.coverTakesDate = false;
    window.saveAnswer = SaveResult::Saved;
    EXPECT_FALSE(ws.SaveEstimateDialog(true));
    EXPECT_EQ(window.saveDialogs, 0);
    EXPECT_FALSE(QFileInfo::exists(DbSaveFilePath()));
    EXPECT_FALSE(ws.ActionFileSaveExecute());
    EXPECT_TRUE(prompt.shown().empty());   // no file was asked for
}

TEST_F(WorkStateTest, ACommandArrivingWhileTheSaveDialogIsOpenCannotMakeACancelASave) {
    const QString target = appData.path() + QStringLiteral("/elsewhere.est2");
    window.saveAnswer = SaveResult::Cancelled;
    // Another program's command lands during the modal dialog: the work state reads nothing it could carry.
    window.whileSaveDialogOpen = [&] { ws.UndoExecute(QStringLiteral("UND")); };
    EXPECT_FALSE(ws.SaveEstimateDialog(true));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(DbSaveFilePath()));
    EXPECT_FALSE(prompt.sawText(U("データを保存しました。")));
}

TEST_F(WorkStateTest, NewEstimateAfterAFailedSaveKeepsTheWork) {
    addRow(U("precious"));
    struct Case { SaveResult answer; bool replaced; };
    constexpr Case cases[] = {{SaveResult::Failed, false}, {SaveResult::Cancelled, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        window.saveAnswer = c.answer;
        prompt.answerMessage(PromptAnswer::Yes);
        ws.ActionNewEstimateExecute();
        EXPECT_TRUE(prompt.sawText(U("編集中のデータを保存しますか？")));
        EXPECT_EQ(names(ds.Items), (QStringList{U("precious")}));
        EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("precious")}));
    }
    // Opening another estimate after a failed save keeps it too.
    prompt.answerMessage(PromptAnswer::Yes);
    prompt.answerFile(appData.path() + QStringLiteral("/other.est2"));
    ws.ActionFileOpenExecute();
    EXPECT_EQ(names(ds.Items), (QStringList{U("precious")}));

    window.saveAnswer = SaveResult::Saved;
    prompt.answerMessage(PromptAnswer::Yes);
    ws.ActionNewEstimateExecute();
    EXPECT_TRUE(names(ds.Items).isEmpty());
    EXPECT_FALSE(ws.IsModified());
}

TEST_F(WorkStateTest, SavingToAFileReportsAFailedWrite) {
    QFile blocker(appData.path() + QStringLiteral("/not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompt.answerFile(blocker.fileName() + QStringLiteral("/estimate.est2"));
    EXPECT_FALSE(ws.ActionFileSaveExecute());
    EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("データを保存できませんでした。")));
    EXPECT_FALSE(prompt.sawText(U("データを保存しました。")));

    prompt.clear();
    const QString good = appData.path() + QStringLiteral("/saved");
    prompt.answerFile(good);
    EXPECT_TRUE(ws.ActionFileSaveExecute());
    EXPECT_TRUE(QFileInfo::exists(good + QStringLiteral(".est2")));
    EXPECT_TRUE(prompt.sawText(U("データを保存しました。")));
}

TEST_F(WorkStateTest, ThePreviousRunsBackupSurvivesTheStartAndCanBeRead) {
    addRow(U("from the crashed run"));
    const QByteArray crashed = platform::readAllBytes(WorkState::BackupFilePath());
    ASSERT_FALSE(crashed.isEmpty());

    // The next run starts with an empty estimate and records it.
    EstimateDataSet next;
    FakeWindow nextWindow;
    WorkState run2(next, nextWindow);
    ResetWorkArea(next, 0);
    run2.NewEstimate();
    EXPECT_EQ(platform::readAllBytes(WorkState::PreviousBackupFilePath()), crashed);

    prompt.answerMessage(PromptAnswer::Yes);   // the previous run's backup
    run2.N42Click();
    EXPECT_EQ(names(next.Items), (QStringList{U("from the crashed run")}));
}

// The row names of the backup's sheet 1, and its cost table.
QStringList backupRowNames() {
    Est2Reader reader;
    const auto e = reader.read(WorkState::BackupFilePath());
    QStringList out;
    if (!e || !e->sheets.count(1)) return out;
    for (const TItemRecord& r : e->sheets.at(1)) out << r.Name.section(QLatin1Char(';'), 0, 0);
    return out;
}

// A run killed while its backup waits for the end of a burst: the next start writes the backup from the work
// files, so it holds every recorded step, and holds it as the running program would have written it.
TEST_F(WorkStateTest, TheStartAfterAKillBringsTheBackupUpToEveryRecordedStep) {
    ds.CostTable = {U("複合単価:0000001;ダクト工事;1;式;12000;")};
    addRow(U("A"));
    ASSERT_EQ(backupRowNames(), QStringList{U("A")});
    EXPECT_FALSE(QFileInfo::exists(WorkState::BackupPendingMarkPath()));

    ws.setBackupDelay(60000);
    addRow(U("B"));
    addRow(U("C"));
    // Killed here: the work files hold B and C, the backup does not, the mark says so.
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), (QStringList{U("A"), U("B"), U("C")}));
    EXPECT_EQ(backupRowNames(), QStringList{U("A")});
    EXPECT_TRUE(QFileInfo::exists(WorkState::BackupPendingMarkPath()));

    EXPECT_TRUE(WorkState::BringBackupUpToDate());
    EXPECT_EQ(backupRowNames(), (QStringList{U("A"), U("B"), U("C")}));
    EXPECT_FALSE(QFileInfo::exists(WorkState::BackupPendingMarkPath()));
    const QByteArray recovered = platform::readAllBytes(WorkState::BackupFilePath());
    EXPECT_TRUE(recovered.contains(platform::encodeCp932(U("複合単価:0000001;ダクト工事;1;式;12000;"))));
    // The same text the running program writes for that state.
    ws.flushBackup();
    EXPECT_EQ(platform::readAllBytes(WorkState::BackupFilePath()), recovered);
    EXPECT_FALSE(WorkState::BringBackupUpToDate());
}

// The backup is rewritten only from the work files of a run that recorded steps its backup lacks, and only when
// they are whole and newer than it: anything else keeps the backup as it is. The mark goes in every case.
TEST_F(WorkStateTest, TheStartKeepsTheBackupWhenTheWorkFilesCannotImproveIt) {
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"closed: the backup written", [&] { ws.flushBackup(); }},
        {"a new estimate only", [&] { ws.NewEstimate(); }},
        {"a file opened only", [&] {
             const QString file = appData.path() + QStringLiteral("/other.est2");
             ASSERT_TRUE(ExportEst2(ds, file, 0, false));
             ws.Direct_read(file);
         }},
        {"head cut off", [&] { ASSERT_TRUE(QFile::resize(HeadWorkPath(), QFileInfo(HeadWorkPath()).size() - 8)); }},
        {"head shorter than its count", [&] {
             ASSERT_TRUE(QFile::resize(HeadWorkPath(), THeadRecord::RecordSize + 4 + TBreakdownRecord::RecordSize));
         }},
        {"rows cut off", [&] { ASSERT_TRUE(QFile::resize(ItemWorkPath(1), 2 * TItemRecord::RecordSize - 7)); }},
        {"take-off rows cut off", [&] {
             QFile pup(PickupWorkPath(2));
             ASSERT_TRUE(pup.open(QIODevice::WriteOnly));
             pup.write(QByteArray(TPickupRecord::RecordSize + 1, '\0'));
         }},
        {"work files set aside", [&] { ResetWorkArea(ds, 1); }},
        {"backup newer than the work files", [&] {
             QFile backup(WorkState::BackupFilePath());
             ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
             ASSERT_TRUE(backup.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
         }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        QFile::remove(PickupWorkPath(2));
        ResetWorkArea(ds, 0);
        ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
        ds.ItemMax = 2;
        ws.setBackupDelay(0);
        ws.ResetEditState();
        addRow(U("saved"));
        ws.setBackupDelay(60000);
        addRow(U("waiting"));
        const QByteArray before = platform::readAllBytes(WorkState::BackupFilePath());
        end();
        const QByteArray kept = platform::readAllBytes(WorkState::BackupFilePath());
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_FALSE(WorkState::BringBackupUpToDate());
        EXPECT_EQ(platform::readAllBytes(WorkState::BackupFilePath()), kept);
        EXPECT_FALSE(QFileInfo::exists(WorkState::BackupPendingMarkPath()));
        // The backup of a killed run stays behind as it was (a closed run's holds its last step).
        if (kept == before) {
            EXPECT_EQ(backupRowNames(), QStringList{U("saved")});
        }
    }
}

// ---- a work state that cannot be written ----

class LineWriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        wsPointer = &ws;
        QDir().mkpath(WorkTempFolder());
        t.ds.Breakdown[1].Name = U("section");
        ws.ResetEditState();
        t.ds.Items.push_back(row(U("kept row")));
        t.ShowTotals(0);   // the sheet as the window shows it: recalculated, with its title row
        ASSERT_TRUE(ws.SAVERECORD(QStringLiteral("WRK")));
    }
    // The snapshot the next level would be written to is a folder: that write fails, as on a full disk.
    QString blockNextSnapshot() {
        const QString path = WorkState::ItemSnapshotPath(ws.undoCount() + 1, 1);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    FakeWindow window;
    WorkState* wsPointer = nullptr;
    WorkStateTarget t{wsPointer};
    WorkState ws{t.ds, window};
};

TEST_F(LineWriteFailureTest, TheLineIsTakenBackOutAndASecondSendingWritesItOnce) {
    const int count = ws.undoCount();
    const QStringList rows = names(t.ds.Items);
    const QStringList fileRows = fileRowNames(ItemWorkPath(1));
    ASSERT_TRUE(rows.contains(U("kept row")));
    const int below = int(t.ds.Items.size());
    const QString blocked = blockNextSnapshot();
    t.top = t.bottom = below;
    EXPECT_FALSE(Data_in(t, PricedLine(QStringLiteral("WM_DATAWRITE"), U("duct")), 1, 1));
    // The sheet, its work file and the undo history are as before the line.
    EXPECT_EQ(names(t.ds.Items), rows);
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), fileRows);
    EXPECT_EQ(ws.undoCount(), count);
    EXPECT_EQ(t.notes.size(), 1);
    EXPECT_EQ(t.top, below);

    // The disk has room again; the sender sends the line it kept.
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    EXPECT_TRUE(Data_in(t, PricedLine(QStringLiteral("WM_DATAWRITE"), U("duct")), 1, 1));
    EXPECT_EQ(names(t.ds.Items), rows + QStringList{U("duct")});
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), fileRows + QStringList{U("duct;spec")});
    EXPECT_EQ(ws.undoCount(), count + 1);
}

TEST_F(LineWriteFailureTest, EachWriterReportsAFileItCouldNotWrite) {
    // HEAD.WRK as a folder: every writer that writes it says so.
    ASSERT_TRUE(QFile::remove(HeadWorkPath()));
    ASSERT_TRUE(QDir().mkpath(HeadWorkPath()));
    EXPECT_FALSE(ws.SAVERECORD(QStringLiteral("UND")));
    EXPECT_FALSE(ws.Saveitem(QStringLiteral("WRK")));
    EXPECT_FALSE(ws.HeadWrite());
    EXPECT_FALSE(ws.WriteWorkFiles());
    EXPECT_TRUE(ws.Saveitem(QStringLiteral("UND")));
}

// The work file may not grow (a limit on file sizes, as a full disk): the line's row can be written neither into
// the file nor as a new one. The line is refused and taken back out, the file keeps the rows it had, and the
// line sent again once the file can grow is written once.
TEST_F(LineWriteFailureTest, ALineWhoseRowTheWorkFileCannotTakeIsTakenBackOut) {
    // Rows enough that the sheet's file is the largest work file.
    for (int i = 0; i < 30; ++i) t.ds.Items.push_back(row(QStringLiteral("row %1").arg(i)));
    ASSERT_TRUE(ws.SAVERECORD(QStringLiteral("WRK")));
    const int count = ws.undoCount();
    const QStringList rows = names(t.ds.Items);
    const QStringList fileRows = fileRowNames(ItemWorkPath(1));
    const qint64 size = QFileInfo(ItemWorkPath(1)).size();
    ASSERT_GT(size, QFileInfo(HeadWorkPath()).size());

    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit limit = was;
    limit.rlim_cur = rlim_t(size);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const int below = int(t.ds.Items.size());
    t.top = t.bottom = below;
    const bool written = Data_in(t, PricedLine(QStringLiteral("WM_DATAWRITE"), U("duct")), 1, 1);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
    ASSERT_EQ(::sigaction(SIGXFSZ, &previous, nullptr), 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(names(t.ds.Items), rows);
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), fileRows);
    EXPECT_EQ(ws.undoCount(), count);
    EXPECT_EQ(t.notes.size(), 1);

    EXPECT_TRUE(Data_in(t, PricedLine(QStringLiteral("WM_DATAWRITE"), U("duct")), 1, 1));
    EXPECT_EQ(names(t.ds.Items), rows + QStringList{U("duct")});
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), fileRows + QStringList{U("duct;spec")});
    EXPECT_EQ(ws.undoCount(), count + 1);
}

// ---- files that are no estimate ----

// Every file under temp/ with its bytes, but the scratch export the unsaved-change check writes before its
// question (it is no part of the estimate).
std::map<QString, QByteArray> workFilesOnDisk() {
    std::map<QString, QByteArray> files;
    const QDir dir(WorkTempFolder());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(QStringLiteral("datacheck.est2"), Qt::CaseInsensitive) == 0) continue;
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
    }
    return files;
}

class BadEstimateFileTest : public WorkStateTest {
protected:
    void SetUp() override {
        WorkStateTest::SetUp();
        addRow(U("kept row"));
        folder = appData.path() + QStringLiteral("/files");
        QDir().mkpath(folder);
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QString folder;
};

TEST_F(BadEstimateFileTest, IsRefusedWithItsNameAndWhyAndTheOpenEstimateStaysAsItWas) {
    // A valid est2 estimate to cut short and to spoil: the open one, written out.
    const QString goodPath = folder + QStringLiteral("/good.est2");
    ASSERT_TRUE(ExportEst2(ds, goodPath, 0, false));
    const QByteArray good = platform::readAllBytes(goodPath);
    ASSERT_TRUE(good.contains("</EOF>"));
    QByteArray badField = good;
    badField.replace("[KEYCODE]=", "[KEYCODE]=x");
    ASSERT_NE(badField, good);
    // The same estimate with a Japanese row name, saved as UTF-8: its Japanese is no CP932 text.
    QByteArray utf8 = platform::decodeCp932(good).toUtf8();
    utf8.replace("kept row", U("手入力の行").toUtf8());
    ASSERT_TRUE(platform::decodeCp932(utf8).contains(QChar(0xFFFD)));
    // The same with a row name whose UTF-8 bytes all read as CP932 characters (東京 as 譚ｱ莠ｬ).
    QByteArray utf8AsCp932 = platform::decodeCp932(good).toUtf8();
    utf8AsCp932.replace("kept row", U("東京").toUtf8());
    ASSERT_FALSE(platform::decodeCp932(utf8AsCp932).contains(QChar(0xFFFD)));
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (int i = 0; i < 200; ++i) png += char((i * 37) & 0xff);

    struct Case { const char* what; QString path; const char* why; bool withPath; };
    const std::vector<Case> cases = {
        {"missing", folder + QStringLiteral("/gone.est2"), "ファイルが見つかりません。", true},
        {"empty", write(QStringLiteral("empty.est2"), QByteArray()), "ファイルが空です。", true},
        {"binary", write(QStringLiteral("picture.est2"), png), "見積データファイル (est2) ではありません。", true},
        {"text without est2 sections", write(QStringLiteral("notes.est2"), "[TITLE]=x\r\nhello;world;\r\n"),
         "見積データファイル (est2) ではありません。", true},
        {"cut at half its bytes", write(QStringLiteral("half.est2"), good.left(good.size() / 2)),
         "ファイルが途中で切れています", true},
        {"a folder", folder, "ファイルではありません。", true},
        {"a first-version file shorter than its head", write(QStringLiteral("old.est"), QByteArray(100, 'x')),
         "旧形式の見積ファイル (est) ではありません", true},
        {"a valid est2 with one bad field", write(QStringLiteral("badfield.est2"), badField),
         "は有効な整数値ではありません。", false},
        {"a valid est2 saved as UTF-8", write(QStringLiteral("utf8.est2"), utf8),
         "行目: Shift_JIS の文字として読めないバイトがあります", true},
        {"a valid est2 saved as UTF-8 that reads as CP932", write(QStringLiteral("utf8cp932.est2"), utf8AsCp932),
         "行目: Shift_JIS の文字として読めないバイトがあります", true},
    };
    const auto before = workFilesOnDisk();
    ASSERT_FALSE(before.empty());
    // The three ways in: the command line's (Direct_read), the command word's and the menu's.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> ways = {
        {"command line", [&](const QString& p) { EXPECT_FALSE(ws.Direct_read(p)); }},
        {"command word", [&](const QString& p) { EXPECT_FALSE(ws.OpenEstimateFile(p)); }},
        {"menu", [&](const QString& p) {
             prompt.answerFile(p);
             ws.ActionFileOpenExecute();
         }},
    };
    for (const Case& c : cases) {
        for (const auto& [way, open] : ways) {
            SCOPED_TRACE(std::string(c.what) + " / " + way);
            prompt.clear();
            open(c.path);
            const QString shown = prompt.texts().join(QLatin1Char('\n'));
            EXPECT_TRUE(shown.contains(U(c.why))) << shown.toStdString();
            if (c.withPath) {
                EXPECT_TRUE(shown.contains(c.path)) << shown.toStdString();
            }
            EXPECT_EQ(names(ds.Items), QStringList{U("kept row")});
            EXPECT_TRUE(workFilesOnDisk() == before);
            EXPECT_TRUE(ws.rememberedFile().isEmpty());
        }
    }
}

TEST_F(BadEstimateFileTest, AGoodFileStillOpens) {
    const QString path = folder + QStringLiteral("/good.est2");
    ASSERT_TRUE(ExportEst2(ds, path, 0, false));
    addRow(U("added later"));
    EXPECT_TRUE(CheckEstimateFile(path).ok()) << CheckEstimateFile(path).message.toStdString();
    EXPECT_TRUE(ws.OpenEstimateFile(path));
    EXPECT_EQ(names(ds.Items), QStringList{U("kept row")});
    EXPECT_EQ(ws.rememberedFile(), path);
}

TEST_F(BadEstimateFileTest, AMissingBackupIsSaidBeforeAnyQuestion) {
    QFile::remove(WorkState::BackupFilePath());
    QFile::remove(WorkState::PreviousBackupFilePath());
    const auto before = workFilesOnDisk();
    prompt.clear();
    ws.N42Click();
    const QString shown = prompt.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(U("ファイルが見つかりません。"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(U("編集中のデータを保存しますか？")));
    EXPECT_EQ(names(ds.Items), QStringList{U("kept row")});
    EXPECT_TRUE(workFilesOnDisk() == before);
}

TEST_F(BadEstimateFileTest, ADamagedBackupIsRefusedAndTheEstimateKept) {
    // A backup cut off in the middle, as a crash while another program wrote it might leave.
    const QByteArray backup = platform::readAllBytes(WorkState::BackupFilePath());
    ASSERT_TRUE(backup.contains("</EOF>"));
    QFile::remove(WorkState::PreviousBackupFilePath());
    ASSERT_TRUE(platform::writeFileAtomically(WorkState::BackupFilePath(), backup.left(backup.size() / 2)));
    const auto before = workFilesOnDisk();
    prompt.clear();
    ws.N42Click();
    EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("ファイルが途中で切れています")));
    EXPECT_EQ(names(ds.Items), QStringList{U("kept row")});
    EXPECT_TRUE(workFilesOnDisk() == before);
}

}  // namespace

namespace {

quint64 inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// A line changes a row or two of a 1,000-row sheet: the work file gets those records written into it (the same
// file before and after), and holds exactly the bytes of the whole sheet written out, stamped with its number.
TEST_F(WorkStateTest, AnEditOfARowOfALargeSheetIsWrittenIntoItsWorkFileWithTheBytesOfTheWholeSheet) {
    for (int i = 0; i < 1000; ++i) ds.Items.push_back(row(QStringLiteral("base %1").arg(i)));
    RunEditCommand(ws, EditCommandOptions::sheet(), [] { return true; });
    auto wholeSheet = [&] {
        std::vector<TItemRecord> rows(ds.Items.begin() + 1, ds.Items.end());
        for (TItemRecord& r : rows) r.SheetNo = 1;
        return RecordCodec::encodeAll(rows);
    };
    struct Edit {
        const char* what;
        std::function<void()> apply;
        bool sameFile;
    };
    const Edit edits[] = {
        // Row 2 lies in the file's first page; 1,000 rows end 704 bytes into a page, so one more fits in it.
        {"a row changed", [&] { ds.Items[2].Name = QStringLiteral("changed"); }, true},
        {"a row appended", [&] { ds.Items.push_back(row(QStringLiteral("appended"))); }, true},
        {"the appended row changed", [&] { ds.Items.back().PresentQuantity = Money::fromInt(7); }, true},
        {"a row inserted", [&] { ds.Items.insert(ds.Items.begin() + 10, row(QStringLiteral("inserted"))); }, false},
        {"a row removed", [&] { ds.Items.erase(ds.Items.begin() + 10); }, false},
        {"the last row removed", [&] { ds.Items.pop_back(); }, true},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const quint64 before = inodeOf(ItemWorkPath(1));
        RunEditCommand(ws, EditCommandOptions::sheet(), [&] {
            e.apply();
            return true;
        });
        EXPECT_EQ(platform::readAllBytes(ItemWorkPath(1)), wholeSheet());
        EXPECT_EQ(inodeOf(ItemWorkPath(1)) == before, e.sameFile);
    }
    // Undo and redo write the sheet as it was and as it is again.
    const QByteArray last = wholeSheet();
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(platform::readAllBytes(ItemWorkPath(1)), wholeSheet());
    EXPECT_NE(wholeSheet(), last);
    ws.UndoExecute(QStringLiteral("REDO"));
    EXPECT_EQ(platform::readAllBytes(ItemWorkPath(1)), last);
}

// Whether a file of item records holds `expected`; else the first record that differs (a sheet's megabytes are
// not printed).
::testing::AssertionResult sameRecords(const QByteArray& file, const QByteArray& expected) {
    if (file == expected) return ::testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < std::min(file.size(), expected.size()) && file[i] == expected[i]) ++i;
    return ::testing::AssertionFailure() << file.size() << " bytes where " << expected.size()
                                         << " were expected; the first difference in record "
                                         << i / TItemRecord::RecordSize << ", at byte " << i % TItemRecord::RecordSize;
}

// A sheet of just over 30,000 rows opened: its first undo snapshot is its work file under a second name, not a
// second copy, and the work file holds the rows as encoded one by one. A line that changes one row (a change
// that would be written into a file of one name) gives the work file the new row and leaves the snapshot the
// opened rows: undo brings the old row back, redo the new one.
TEST_F(WorkStateTest, ALargeSheetOpenedKeepsItsOpenedRowsInItsFirstSnapshotAfterALine) {
    for (int i = 0; i < 30001; ++i)
        ds.Items.push_back(row((i % 3 ? QStringLiteral("base %1") : U("角ダクト ①～ %1")).arg(i)));
    RunEditCommand(ws, EditCommandOptions::sheet(), [] { return true; });
    const QString file = appData.path() + QStringLiteral("/large.est2");
    ASSERT_TRUE(ExportEst2(ds, file, 0, false));
    ASSERT_TRUE(ws.Direct_read(file));
    ASSERT_EQ(ws.undoLevel(), 1);
    ASSERT_EQ(ds.Items.size(), 30002u);
    auto wholeSheet = [&] {
        std::vector<TItemRecord> rows(ds.Items.begin() + 1, ds.Items.end());
        for (TItemRecord& r : rows) r.SheetNo = 1;
        return RecordCodec::encodeAll(rows);
    };
    const QString work = ItemWorkPath(1);
    const QString first = WorkState::ItemSnapshotPath(1, 1);
    const QByteArray opened = wholeSheet();
    EXPECT_TRUE(sameRecords(platform::readAllBytes(work), opened));
    EXPECT_TRUE(sameRecords(platform::readAllBytes(first), opened));
    EXPECT_EQ(inodeOf(first), inodeOf(work));

    const QString oldName = ds.Items[2].Name;
    RunEditCommand(ws, EditCommandOptions::sheet(), [&] {
        ds.Items[2].Name = QStringLiteral("changed");
        return true;
    });
    ASSERT_EQ(ws.undoLevel(), 2);
    const QByteArray changed = wholeSheet();
    ASSERT_NE(changed, opened);
    EXPECT_TRUE(sameRecords(platform::readAllBytes(work), changed));
    EXPECT_TRUE(sameRecords(platform::readAllBytes(first), opened));

    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ws.undoLevel(), 1);
    EXPECT_EQ(ds.Items[2].Name, oldName);
    EXPECT_TRUE(sameRecords(platform::readAllBytes(work), opened));
    ws.UndoExecute(QStringLiteral("REDO"));
    EXPECT_EQ(ds.Items[2].Name, QStringLiteral("changed"));
    EXPECT_TRUE(sameRecords(platform::readAllBytes(work), changed));
    ws.UndoExecute(QStringLiteral("UND"));
    EXPECT_EQ(ds.Items[2].Name, oldName);
    EXPECT_TRUE(sameRecords(platform::readAllBytes(work), opened));
}

// A sheet too large for its rows to be kept twice, in a text of several pieces: the backup follows a change near
// the end and near the start and a row removed, and a step that changes nothing leaves the file as it was.
TEST_F(WorkStateTest, TheBackupOfALargeSheetFollowsEveryStepAndStaysWhenNothingChanged) {
    for (int i = 0; i < 40000; ++i) ds.Items.push_back(row(QStringLiteral("スパイラルダクト %1").arg(i)));
    const QString out = appData.path() + QStringLiteral("/export.est2");
    auto exported = [&] {
        EXPECT_TRUE(ExportEst2(ds, out, 0, false));
        return platform::readAllBytes(out);
    };
    auto edit = [&](const std::function<void()>& change) {
        RunEditCommand(ws, EditCommandOptions::sheet(), [&] {
            change();
            return true;
        });
    };
    edit([] {});
    ASSERT_GT(platform::readAllBytes(WorkState::BackupFilePath()).size(), 2 << 20);
    EXPECT_EQ(platform::readAllBytes(WorkState::BackupFilePath()), exported());
    edit([&] { ds.Items[39990].Name = QStringLiteral("変更 末尾"); });
    EXPECT_EQ(platform::readAllBytes(WorkState::BackupFilePath()), exported());
    edit([&] { ds.Items[2].Name = QStringLiteral("変更 先頭"); });
    EXPECT_EQ(platform::readAllBytes(WorkState::BackupFilePath()), exported());
    edit([&] { ds.Items.pop_back(); });
    EXPECT_EQ(platform::readAllBytes(WorkState::BackupFilePath()), exported());

    const platform::FileIdentity before = platform::fileIdentity(WorkState::BackupFilePath());
    edit([] {});
    EXPECT_EQ(platform::fileIdentity(WorkState::BackupFilePath()), before);
    EXPECT_EQ(platform::readAllBytes(WorkState::BackupFilePath()), exported());
}

// 300 edits of every kind (a row added, changed, inserted, removed), undone to the start and redone to the end:
// each level shows exactly the state the straight replay had after that many edits, the work file follows, the
// backup holds the last recorded state, and the snapshots on disk grow with the edits, not with the sheet.
TEST_F(WorkStateTest, UndoAndRedoAcross300StepsGiveTheStatesOfAStraightReplay) {
    for (int i = 0; i < 400; ++i) ds.Items.push_back(row(QStringLiteral("base %1").arg(i)));
    RunEditCommand(ws, EditCommandOptions::sheet(), [] { return true; });
    std::vector<QStringList> states{names(ds.Items)};
    const int firstLevel = ws.undoLevel();
    for (int step = 0; step < 300; ++step) {
        RunEditCommand(ws, EditCommandOptions::sheet(), [&] {
            const size_t n = ds.Items.size();
            switch (step % 4) {
            case 0: ds.Items.push_back(row(QStringLiteral("added %1").arg(step))); break;
            case 1: ds.Items[1 + (step * 7) % (n - 1)].Name = QStringLiteral("changed %1").arg(step); break;
            case 2: ds.Items.insert(ds.Items.begin() + 1 + (step * 13) % (n - 1), row(QStringLiteral("inserted %1").arg(step))); break;
            case 3: ds.Items.erase(ds.Items.begin() + 1 + (step * 11) % (n - 1)); break;
            }
            return true;
        });
        states.push_back(names(ds.Items));
    }
    ASSERT_EQ(ws.undoLevel(), firstLevel + 300);
    EXPECT_EQ(fileRowNames(ItemWorkPath(1)), states.back());

    qint64 snapshotBytes = 0;
    for (const QFileInfo& f : QDir(WorkTempFolder()).entryInfoList({QStringLiteral("*.UND")}, QDir::Files))
        snapshotBytes += f.size();
    const qint64 sheetBytes = qint64(ds.Items.size() - 1) * TItemRecord::RecordSize;
    EXPECT_LT(snapshotBytes, 40 * sheetBytes) << "300 snapshots of a " << sheetBytes << "-byte sheet";

    for (int k = 299; k >= 0; --k) {
        ws.UndoExecute(QStringLiteral("UND"));
        ASSERT_EQ(ws.undoLevel(), firstLevel + k);
        ASSERT_EQ(names(ds.Items), states[size_t(k)]) << "after undoing to step " << k;
        ASSERT_EQ(fileRowNames(ItemWorkPath(1)), states[size_t(k)]);
    }
    for (int k = 1; k <= 300; ++k) {
        ws.UndoExecute(QStringLiteral("REDO"));
        ASSERT_EQ(names(ds.Items), states[size_t(k)]) << "after redoing to step " << k;
    }
    ws.UndoExecute(QStringLiteral("REDO"));
    EXPECT_EQ(ws.undoLevel(), firstLevel + 300);
    EXPECT_EQ(names(ds.Items), states.back());

    // The backup reopens the last recorded state.
    const QString reopened = appData.path() + QStringLiteral("/reopened.est2");
    ASSERT_TRUE(QFile::copy(WorkState::BackupFilePath(), reopened));
    ws.Direct_read(reopened);
    EXPECT_EQ(names(ds.Items), states.back());
}

}  // namespace
