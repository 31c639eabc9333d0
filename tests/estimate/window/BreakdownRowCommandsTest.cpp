#include "../editing/BreakdownTestFiles.h"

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

class ListWindow : public WorkStateWindow {
public:
    Page shownPage() const override { return Page::Breakdown; }
};

class FakeBreakdownWindow : public BreakdownRowWindow {
public:
    FakeBreakdownWindow(EstimateDataSet& ds, WorkState& ws) : m_ds(ds), m_ws(ws) {}
    EstimateDataSet& dataSet() override { return m_ds; }
    WorkState& workState() override { return m_ws; }
    SheetEditView view() const override { return selection; }
    void ShowTotals(int a) override {
        calls << QStringLiteral("ShowTotals(%1)").arg(a);
        RecalcBreakdown(m_ds);
    }
    void Tabdisp() override { calls << QStringLiteral("Tabdisp"); }
    void setTabIndex(int index) override { calls << QStringLiteral("tab %1").arg(index); }
    void UCHIWAKE_DATADISP() override { calls << QStringLiteral("UCHIWAKE_DATADISP"); }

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
    QString memoryRows() const {
        QStringList out;
        for (size_t i = 1; i < ds.Items.size(); ++i) out << ds.Items[i].Name.section(QLatin1Char(';'), 0, 0);
        return out.join(QLatin1Char(' '));
    }

    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    ListWindow listWindow;
    WorkState ws{ds, listWindow};
    FakeBreakdownWindow window{ds, ws};
    BreakdownRowCommands commands{window};
};

TEST_F(BreakdownRowCommandsTest, InsertAsksThenMovesTheRowsAndEndsOnTabZero) {
    select(2);
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_TRUE(commands.InsertBreakdownRow(0));
    EXPECT_EQ(prompt.texts(), QStringList{U("b以降１つずらしますか？")});
    EXPECT_EQ(Words(ds), L("a _ b c d"));
    EXPECT_EQ(Files(5), L("a pup b - d"));
    EXPECT_EQ(window.calls, (QStringList{U("ShowTotals(1)"), U("Tabdisp"), U("tab 0"), U("UCHIWAKE_DATADISP")}));
    // The list is written at once: a sheet switch reloads it from there.
    EstimateDataSet reread;
    LoadHeadWork(reread);
    EXPECT_EQ(Words(reread), L("a _ b c d"));
}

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

TEST_F(BreakdownRowCommandsTest, InsertWithTwoGoesBelowTheSelectionWithoutAsking) {
    window.selection = SheetEditView{1, 2, 1};
    ASSERT_TRUE(commands.InsertBreakdownRow(2));
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_EQ(Words(ds), L("a b _ c d"));
}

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

TEST_F(BreakdownRowCommandsTest, DeleteBeyondTheListIsRefusedWithoutAQuestion) {
    select(5);
    EXPECT_FALSE(commands.DeleteBreakdownRow());
    EXPECT_EQ(prompt.texts(), QStringList{U("ここには削除する工種がありません。")});
}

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
        ws.SAVERECORD(QStringLiteral("WRK"));
        EXPECT_EQ(Files(5), L("a b - d -"));
    }
}

}  // namespace
