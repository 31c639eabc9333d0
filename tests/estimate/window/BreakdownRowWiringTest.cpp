// The breakdown list's commands on the real main window: the entries of 内訳一覧表 and of its popup menu, the
// keys of the row actions and the double click while the list is shown.
#include "estimate/window/BreakdownRowWiring.h"

#include "estimate/window/BreakdownRowCommands.h"
#include "estimate/window/TFESTIMATE.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

// Uses a real open estimate, so these tests cover the links from menu and key to command, while
// the prompt stays scripted.
class BreakdownRowWiringTest : public testsupport::OpenEstimateWindowTest {
protected:
    // Tab 0 is the list. The check fails the test here but returns only from this helper, not from
    // its caller.
    void showList() {
        window->findChild<QTabBar*>(QStringLiteral("TabControl1"))->setCurrentIndex(0);
        ASSERT_TRUE(window->isBreakdownView());
    }
    // Row 1 of the list becomes element 0 of the result, because the unused element 0 is skipped.
    QStringList names() const {
        QStringList out;
        const auto& rows = window->dataSet().Breakdown;
        for (size_t i = 1; i < rows.size(); ++i) out << rows[i].Name;
        return out;
    }
    // Searches the actions of the named menu alone, so a hit proves that the entry sits in that
    // menu. The result is null when the menu or the entry is missing.
    QAction* entry(const char* menu, const char* name) const {
        auto* m = window->findChild<QMenu*>(QString::fromLatin1(menu));
        if (!m) return nullptr;
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    }
};

TEST_F(BreakdownRowWiringTest, TheMenusOfTheListCarryTheirEntries) {
    struct Case { const char* menu; const char* name; const char* caption; };
    const Case cases[] = {
        {"Item_menu", "N151", "コピー"},     {"Item_menu", "N152", "貼　付"},
        {"Item_menu", "N153", "割  込"},     {"Item_menu", "Delete1", "削  除"},
        {"Item_menu", "ItemUndo", "取り消し"}, {"Popup_item_Menu", "N171", "割　込"},
        {"Popup_item_Menu", "N172", "削　除"}, {"Popup_item_Menu", "N170", "コピー"},
        {"Popup_item_Menu", "N138", "貼　付"}, {"Popup_item_Menu", "N149", "取り消し"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = entry(c.menu, c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), U(c.caption));
    }
}

TEST_F(BreakdownRowWiringTest, EntriesAndKeysRunTheBreakdownCommandsAndUndoTakesThemBack) {
    showList();
    const QStringList start = names();
    ASSERT_EQ(start.size(), 4);

    window->grid()->selectGridRows(2, 2);
    prompt.answerMessage(PromptAnswer::Yes);
    entry("Item_menu", "N153")->trigger();
    EXPECT_TRUE(prompt.sawText(start[1] + U("以降１つずらしますか？")));
    QStringList inserted = start;
    // Index 1 here is row 2 of the list, the selected row, where the blank one now stands.
    inserted.insert(1, QString());
    EXPECT_EQ(names(), inserted);
    EXPECT_TRUE(window->isBreakdownView());
    EXPECT_EQ(window->tabIndex(), 0);

    // The undo comes from the popup menu although the insertion came from the main one: both must
    // act on the same undo state.
    entry("Popup_item_Menu", "N149")->trigger();
    EXPECT_EQ(names(), start);

    // Shift+C on the grid copies row 1, Shift+Q pastes it past the end.
    QApplication::setActiveWindow(window.get());
    window->grid()->setFocus();
    window->grid()->selectGridRows(1, 1);
    prompt.answerMessage(PromptAnswer::Ok);
    QTest::keyClick(window->grid(), Qt::Key_C, Qt::ShiftModifier);
    // The list has four rows again after the undo, so row 5 is the first free one and the paste
    // appends.
    window->grid()->selectGridRows(5, 5);
    prompt.answerMessage(PromptAnswer::Yes);
    QTest::keyClick(window->grid(), Qt::Key_Q, Qt::ShiftModifier);
    EXPECT_EQ(names(), start + QStringList{start[0]});
}

TEST_F(BreakdownRowWiringTest, ADoubleClickOnAnExpenseRowRenamesIt) {
    showList();
    ASSERT_EQ(window->dataSet().Breakdown[3].Kind, 81);
    window->grid()->selectGridRows(3, 3);
    prompt.answerInput(U("諸経費A"));
    // Calls the command directly instead of sending a mouse event. The command takes its row from
    // the grid selection made above.
    BreakdownRowCommandsOf(*window).EditBreakdownRow();
    EXPECT_EQ(window->dataSet().Breakdown[3].Name, U("諸経費A"));
    // A sheet opened now reloads the list from its work file: the name stays.
    window->findChild<QTabBar*>(QStringLiteral("TabControl1"))->setCurrentIndex(1);
    EXPECT_EQ(window->dataSet().Breakdown[3].Name, U("諸経費A"));
}

}  // namespace
