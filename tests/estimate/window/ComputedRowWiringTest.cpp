// The computed rows and bulk conversions on the real main window: where their actions show, the keys of the sum
// rows pressed on the grid, the calculated-line buttons captioned from the settings and handing their mode over,
// and the conversion menu working on the sheet.
#include "estimate/window/ComputedRowWiring.h"

#include "estimate/data/RecalcSheet.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Widgets and actions are looked up by object name on the real window, so these tests also hold
// the names that the window gives them.
class ComputedRowWiringTest : public testsupport::OpenEstimateWindowTest {
protected:
    // Gives null when the window has no descendant of type T with that object name. T may be a
    // base class, so asking for QAbstractButton finds any kind of button.
    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // The window is made active before the grid takes the focus, because Qt gives a widget
    // keyboard focus only while its window is the active one.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QApplication::setActiveWindow(window.get());
        window->grid()->setFocus();
        QTest::keyClick(window->grid(), key, modifiers);
    }
};

TEST_F(ComputedRowWiringTest, ActionsShowInTheMenusOfTheirView) {
    // The four flags say whether the action belongs to each of the four menus. They are compared
    // both ways, so false demands that the action is absent. N47 has false throughout: it must
    // exist with its caption yet stand in none of them.
    struct Case { const char* name; const char* caption; bool edit; bool item; bool sheetPopup; bool itemPopup; };
    const Case cases[] = {
        {"ActionRangesum1", "範囲計(各項目計非表示)", true, false, true, false},
        {"ActionSmallSum", "小計", true, false, true, false},
        {"ActionSumline", "合計線", true, true, true, true},
        {"ActionTax", "消費税", true, true, true, true},
        {"ActionKeihi", "諸経費", true, true, true, true},
        {"ActionStructure", "階  層", false, true, false, true},
        {"ActionGengagu", "減　額", false, true, false, true},
        {"ActionBikou", "備考入力", false, true, false, true},
        {"ActionItemcomment", "特記事項", false, true, false, true},
        {"N47", "選択中の数量の合計を表示", false, false, false, false},
        {"N191", "選択中のデータを非掲載にしてまとめる", false, false, true, false},
    };
    auto* edit = child<QMenu>("Meisai_menu");
    auto* item = child<QMenu>("Item_menu");
    auto* sheetPopup = child<QMenu>("PopupMenu1");
    auto* itemPopup = child<QMenu>("Popup_item_Menu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = child<QAction>(c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), U(c.caption));
        EXPECT_EQ(edit->actions().contains(a), c.edit);
        EXPECT_EQ(item->actions().contains(a), c.item);
        EXPECT_EQ(sheetPopup->actions().contains(a), c.sheetPopup);
        EXPECT_EQ(itemPopup->actions().contains(a), c.itemPopup);
    }
    EXPECT_TRUE(child<QMenu>("ConvMenu")->actions().contains(child<QAction>("N118")));
    EXPECT_EQ(child<QAction>("N118")->text(), U("提出単価=提出単価×入力値(切上げ)"));
    // toInt gives 0 for a property that was never set, so the 1 also proves that the tag is there.
    EXPECT_EQ(child<QAction>("N118")->property("Tag").toInt(), 1);
}

TEST_F(ComputedRowWiringTest, TheYenKeyMakesSubtotalAndTotalLine) {
    ASSERT_FALSE(window->isBreakdownView());
    // Items[0] is not a sheet row, so the row count is one less than the size and the last row has
    // the index rows.
    const int rows = static_cast<int>(window->dataSet().Items.size()) - 1;
    WorkState& ws = WorkStateOf(*window);
    const int level = ws.undoLevel();
    // The selection is put on the line just below the last row, so the key has to append a row
    // instead of changing one.
    window->grid()->selectGridRows(rows + 1, rows + 1);
    press(Qt::Key_Backslash, Qt::ShiftModifier);
    ASSERT_EQ(int(window->dataSet().Items.size()) - 1, rows + 1);
    EXPECT_EQ(window->dataSet().Items.back().RowType, 95);
    // After the subtotal is added the selection stands on the line below it, which is where the
    // next key press works without selecting again.
    EXPECT_EQ(window->grid()->topSelectedRow(), rows + 2);
    press(Qt::Key_Backslash, Qt::ControlModifier);
    EXPECT_EQ(window->dataSet().Items.back().RowType, 99);
    // Each of the two key presses adds one undo level of its own, so they can be taken back
    // separately.
    EXPECT_EQ(ws.undoLevel(), level + 2);
}

TEST_F(ComputedRowWiringTest, CalculatedLineButtonsAreCaptionedAndPassTheirMode) {
    window->DisplayStyleSet();
    const ConfigDialogValues v = window->configValues();
    // The captions run on from entry 2: code11 shows entry 2, N57 entry 3, N88 entry 4 and code14
    // entry 5.
    EXPECT_EQ(child<QAbstractButton>("code11")->text(), v.TankabtnName[2]);
    EXPECT_EQ(child<QAbstractButton>("code14")->text(), v.TankabtnName[5]);
    EXPECT_EQ(child<QAction>("N57")->text(), v.TankabtnName[3]);
    EXPECT_EQ(child<QAction>("N88")->text(), v.TankabtnName[4]);
    std::vector<int> modes;
    // The hook stands in for the entry dialog and notes only the requested mode. It holds a
    // reference to the local vector, so it must be cleared before the test ends.
    windowHooks().OpenCalcEntry = [&modes](TFESTIMATE&, const CalcEntryRequest& r) { modes.push_back(r.mode); };
    window->grid()->selectGridRows(3, 3);
    for (const char* name : {"code11", "code12", "code13", "code14", "SpeedButton65"})
        child<QAbstractButton>(name)->click();
    child<QAction>("N49")->trigger();
    windowHooks().OpenCalcEntry = nullptr;
    // code11 to code14 ask for modes 1 to 4 in turn. SpeedButton65 and the action N49 both ask for
    // mode 3, the same as code13.
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 4, 3, 3}));
}

// Rows gathered as unlisted are counted once, by their range row, on every undo level the window walks to.
TEST_F(ComputedRowWiringTest, GatheredRowsAreCountedOnceAfterUndoAndRedo) {
    ASSERT_FALSE(window->isBreakdownView());
    const EstimateDataSet& ds = window->dataSet();
    // Both totals are copies taken before anything is gathered, while ds is a reference. Each
    // later check therefore compares the live figures with the starting ones.
    const Money sheet = ds.SheetPresentTotal;
    const Money estimate = ds.EstimatePresentTotal;
    // Only the expected marks differ from step to step; the totals must equal the starting ones
    // every time. If the marked rows were counted beside their range row, the sheet total, its
    // line in the breakdown and the estimate total would come out too high.
    const auto expectCountedOnce = [&](const char* step, bool gathered) {
        SCOPED_TRACE(step);
        // Rows 2 and 3 are the ones selected for gathering. They keep these indexes afterwards, so
        // the range row must not be placed above them.
        EXPECT_EQ(IsUnlistedRow(ds.Items[2]), gathered);
        EXPECT_EQ(IsUnlistedRow(ds.Items[3]), gathered);
        EXPECT_EQ(ds.SheetPresentTotal, sheet);
        EXPECT_EQ(ds.Breakdown[1].PresentTotal, sheet);
        EXPECT_EQ(ds.EstimatePresentTotal, estimate);
    };
    const auto trigger = [&](const char* name) { child<QAction>(name)->trigger(); };

    window->grid()->selectGridRows(2, 3);
    // The answer has to be ready before the action runs, because the action asks for the text
    // while it is being triggered.
    prompt.answerInput(U("まとめ"));
    trigger("N191");
    expectCountedOnce("gathered", true);
    trigger("ActionUndo");
    expectCountedOnce("undone", false);
    trigger("ActionReduExecuted");
    expectCountedOnce("redone", true);

    // Undoing an unrelated insertion brings back a level on which the rows were already gathered.
    // The marks have to come back with it, or the rows would be counted a second time.
    window->grid()->selectGridRows(1, 1);
    trigger("ActionInsert");
    trigger("ActionUndo");
    expectCountedOnce("a row inserted and undone", true);
    // The work state written after the undo keeps the marks for the next load of the sheet.
    const std::vector<TItemRecord> file = ReadRecordFile<TItemRecord>(ItemWorkPath(1));
    ASSERT_GE(file.size(), 3u);
    // The work file has no counterpart to Items[0], so records 1 and 2 here are Items[2] and
    // Items[3] in memory.
    EXPECT_TRUE(IsUnlistedRow(file[1]));
    EXPECT_TRUE(IsUnlistedRow(file[2]));
}

TEST_F(ComputedRowWiringTest, ConversionMenuWorksOnTheSheet) {
    auto& items = window->dataSet().Items;
    ASSERT_GE(items.size(), 2u);
    // The name is set directly in memory with a semicolon in it. N71 takes the semicolon out, and
    // N74 then puts the typed text in front of what N71 left, so the second result builds on the
    // first.
    items[1].Name = U("エルボ;20A");
    window->grid()->selectGridRows(1, 1);
    child<QAction>("N71")->trigger();
    EXPECT_EQ(items[1].Name, U("エルボ20A"));
    prompt.answerInput(U("新"));
    child<QAction>("N74")->trigger();
    EXPECT_EQ(items[1].Name, U("新エルボ20A"));
}

}  // namespace
