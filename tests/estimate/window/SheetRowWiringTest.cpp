// The row actions on the real main window: captions and keys, the menus that show them, the keys pressed on the
// grid, and the double click handing a row to the line entry dialog.
#include "estimate/window/SheetRowWiring.h"

#include "estimate/editing/SheetRowEntry.h"
#include "estimate/window/SheetRowCommands.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SheetRowWiringTest : public testsupport::OpenEstimateWindowTest {
protected:
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    // Items[0] is not a sheet row, so the list starts at Items[1] and its index is one less than
    // the grid row: rowNames()[1] is row 2. Only the part of a name before the first ';' is kept.
    QStringList rowNames() const {
        QStringList out;
        const auto& items = window->dataSet().Items;
        for (size_t i = 1; i < items.size(); ++i) out << items[i].Name.section(QLatin1Char(';'), 0, 0);
        return out;
    }
    // Qt matches a shortcut only in the active window, so the window is activated and the grid
    // focused before the key is sent. Shift is the default because the row keys tested here carry
    // it; undo passes Ctrl instead.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier) {
        QApplication::setActiveWindow(window.get());
        window->grid()->setFocus();
        QTest::keyClick(window->grid(), key, modifiers);
    }
};

TEST_F(SheetRowWiringTest, ActionsCarryTheirCaptionsAndKeysAndShowInTheMenus) {
    struct Case { const char* name; const char* caption; QKeySequence key; bool editMenu; bool popup; };
    // An empty key means the action must have no shortcut. 削除 exists twice under one caption:
    // ActionDelete with Shift+Delete in the edit menu, PopupDelete with Shift+D in the popup.
    const Case cases[] = {
        {"act_newdata", "新規データ入力", {}, true, false},
        {"ActionInsert", "割  込", QKeySequence(Qt::SHIFT | Qt::Key_I), true, true},
        {"ActionDelete", "削  除", QKeySequence(Qt::SHIFT | Qt::Key_Delete), true, false},
        {"PopupDelete", "削  除", QKeySequence(Qt::SHIFT | Qt::Key_D), false, true},
        {"ActionErase", "消  去", QKeySequence(Qt::SHIFT | Qt::Key_E), true, true},
        {"ActionMoveUp", "上移動", {}, true, true},
        {"ActionMoveDown", "下移動", {}, true, true},
        {"ActionCopy", "コピー", QKeySequence(Qt::SHIFT | Qt::Key_C), true, true},
        {"ActionCut", "切り取り", QKeySequence(Qt::SHIFT | Qt::Key_X), true, true},
        {"Actionpaste1", "貼付(割込)", QKeySequence(Qt::SHIFT | Qt::Key_V), true, true},
        {"ActionPaste2", "貼付(上書)", QKeySequence(Qt::SHIFT | Qt::Key_Q), true, true},
        {"ActionFromClipboard", "クリップボードから貼付", {}, true, true},
        {"ActionChangeGroup", "選択中のグループを変更する", {}, false, true},
    };
    auto* edit = window->findChild<QMenu*>(QStringLiteral("Meisai_menu"));
    auto* popup = window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(popup, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = action(c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), U(c.caption));
        EXPECT_EQ(a->shortcut(), c.key);
        // Comparing with a bool checks absence as well as presence; only actions placed directly
        // in the menu count, not those of a submenu.
        EXPECT_EQ(edit->actions().contains(a), c.editMenu);
        EXPECT_EQ(popup->actions().contains(a), c.popup);
    }
}

TEST_F(SheetRowWiringTest, KeysOnTheGridEditTheSheetWithUndo) {
    ASSERT_FALSE(window->isBreakdownView());
    const QStringList start = rowNames();
    // Rows up to 3 are selected below, so the opened sheet must have at least three.
    ASSERT_GE(start.size(), 3);
    WorkState& ws = WorkStateOf(*window);
    const int level = ws.undoLevel();

    window->grid()->selectGridRows(2, 3);
    press(Qt::Key_I);   // 割込: two empty rows at row 2
    QStringList expected = start;
    // Row 2 is list index 1: [A, B, C] becomes [A, "", "", B, C].
    expected.insert(1, QString());
    expected.insert(1, QString());
    EXPECT_EQ(rowNames(), expected);
    // Two rows inserted by one key make one undo step.
    EXPECT_EQ(ws.undoLevel(), level + 1);

    press(Qt::Key_Delete);   // 削除 of the same selection
    EXPECT_EQ(rowNames(), start);
    // With both empty rows gone, the selection shrinks from rows 2 to 3 to row 2 alone.
    EXPECT_EQ(window->grid()->topSelectedRow(), 2);
    EXPECT_EQ(window->grid()->bottomSelectedRow(), 2);

    window->grid()->selectGridRows(1, 1);
    press(Qt::Key_C);   // コピー of row 1
    window->grid()->selectGridRows(3, 3);
    press(Qt::Key_V);   // 貼付(割込) at row 3
    expected = start;
    // Row 3 is list index 2, so [A, B, C] becomes [A, B, A, C].
    expected.insert(2, start[0]);
    EXPECT_EQ(rowNames(), expected);

    window->grid()->selectGridRows(3, 3);
    press(Qt::Key_D);   // the popup menu's 削除
    EXPECT_EQ(rowNames(), start);

    press(Qt::Key_Z, Qt::ControlModifier);   // 取り消し: the pasted row is back
    EXPECT_EQ(rowNames(), expected);
}

TEST_F(SheetRowWiringTest, ADoubleClickOpensTheLineEntryAtTheRow) {
    std::optional<LineEntryRequest> opened;
    windowHooks().OpenLineEntry = [&opened](TFESTIMATE&, const LineEntryRequest& r) { opened = r; };
    // Slot 0 is counted in the size: four entries mean rows 1 to 3, and past is 4.
    const int past = static_cast<int>(window->dataSet().Items.size());   // the row just below the last row
    window->grid()->selectGridRows(past, past);
    // The model counts rows from 0, hence past - 1. visualRect answers in viewport coordinates, so
    // the clicks go to the viewport.
    const QRect cell = window->grid()->visualRect(window->grid()->model()->index(past - 1, 1));
    QTest::mouseClick(window->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(window->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    // The hook refers to the local opened, so it is removed before ASSERT_TRUE, which leaves the
    // function when it fails.
    windowHooks().OpenLineEntry = nullptr;
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->row, past);
    EXPECT_EQ(opened->sheet, window->dataSet().CurrentSheet);
    EXPECT_EQ(opened->entryMode, 0);
}

}  // namespace
