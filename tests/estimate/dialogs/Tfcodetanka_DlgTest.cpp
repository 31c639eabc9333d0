/*
 * Runs the unit price dialog and the specification browse on a small database made for each test.
 * A click on a grid row puts an entry in hand, and its ID appears in status panel 3; the quantity
 * buttons, correction and deletion then work from that ID and not from the grid's selection.
 * Quantity lines leave through target.dataIn and are collected in `sent`, while a search hands its
 * result back through line(). Entries are inserted before a dialog is shown or searched, since it
 * fills its lists then.
 */
#include "estimate/dialogs/Tfcodetanka_Dlg.h"
#include "estimate/dialogs/Tftreetanka_dlg.h"

#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "estimate/data/EstimateDatabase.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

class UnitPriceDialogTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(DataFolderPath() + U("/conf")));
        db = m_appData.path() + U("/estimateTv7.db3");
        // The tables have to exist before a dialog asks for the database through the target.
        ASSERT_TRUE(CreateEstimateTables(db));
        target.estimateDatabase = [this] { return db; };
        target.dataIn = [this](const QString& line) {
            sent << line;
            return true;
        };
    }
    // Adds an entry with unit ｍ and flag 10, using the same price for net and present, and returns
    // its ID as text so that it can be compared with the status panel.
    QString insert(int group, const char* category, const char* name, const char* size, const char* price) {
        EXPECT_TRUE(SqlExec(db,
                            U("INSERT INTO tanka (GROUPID, CATEGORY, ITEMNAME, ITEMSIZE, CI, FLAG, NET_Price, Price1, "
                              "Construction, Net_Construction, Present_Construction1, OPT3) "
                              "VALUES (?, ?, ?, ?, 'ｍ', 10, ?, ?, 0, 0, 0, '')"),
                            {group, U(category), U(name), U(size), U(price), U(price)}));
        // The entry just added has the highest ID, as long as nothing else writes to the table in
        // between.
        return SqlSelectFirstRow(db, U("SELECT MAX(ID) FROM tanka"), {}, 0);
    }
    template <class T> static T* child(QWidget& w, const char* name) { return w.findChild<T*>(QLatin1String(name)); }
    static void click(QWidget& w, const char* name) { child<QAbstractButton>(w, name)->click(); }
    static void clickGridRow(QWidget& w, int row) {
        auto* grid = child<QTableWidget>(w, "StrColGrid1");
        grid->setCurrentCell(row, 1);
        // Setting the current cell does not emit this signal, so it is sent by hand. The tests use
        // the difference: setCurrentCell alone moves the selection without taking the entry in
        // hand.
        emit grid->cellClicked(row, 1);
    }
    // A missing cell and an empty one both give an empty text, so an empty result means that
    // nothing is listed there.
    static QString gridText(QWidget& w, int row, int column) {
        const QTableWidgetItem* item = child<QTableWidget>(w, "StrColGrid1")->item(row, column);
        return item ? item->text() : QString();
    }
    testsupport::ScriptedPrompt prompt;
    QString db;
    UnitPriceTarget target;
    QStringList sent;
};

TEST_F(UnitPriceDialogTest, QuantityButtonsWriteTheEntryInHandAndNothingWithoutOne) {
    const QString id = insert(1, "配管", "白ガス管", "25A", "1200");
    Tfcodetanka_Dlg dlg(target);
    dlg.setStatusPanelText(4, U("2"));
    dlg.setStatusPanelText(5, U("7"));
    dlg.show();
    // No entry in hand yet: a quantity button sends nothing (not an earlier line, not an empty row).
    click(dlg, "SpeedButton3");
    EXPECT_TRUE(sent.isEmpty());

    clickGridRow(dlg, 0);
    EXPECT_EQ(dlg.statusPanelText(3), id);
    EXPECT_EQ(child<QComboBox>(dlg, "ITEMNAME")->currentText(), U("白ガス管"));
    click(dlg, "SpeedButton3");
    click(dlg, "SpeedButton3");
    // Each click sends one line with quantity 3 and moves on by one row, so two clicks take the
    // row in panel 5 from 7 to 9.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], U("WM_DATAWRITE;白ガス管;25A;ｍ;1200;1200;0;0;3;3;0;0;10;0;;0;0;2;0;0;;"));
    EXPECT_EQ(dlg.statusPanelText(5), U("9"));

    // The entry was deleted meanwhile: nothing is sent.
    ASSERT_TRUE(SqlExec(db, U("DELETE FROM tanka")));
    click(dlg, "SpeedButton1");
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(UnitPriceDialogTest, CorrectionAndDeletionActOnTheEntryInHand) {
    const QString first = insert(1, "配管", "白ガス管", "25A", "1200");
    const QString second = insert(1, "配管", "銅管", "15A", "900");
    Tfcodetanka_Dlg dlg(target);
    dlg.show();
    clickGridRow(dlg, 0);
    child<QComboBox>(dlg, "ITEMNAME")->setCurrentText(U("白ガス管(改)"));
    // The selection moves to the other row without a click loading it.
    child<QTableWidget>(dlg, "StrColGrid1")->setCurrentCell(1, 1);
    click(dlg, "GradBtn2");
    EXPECT_EQ(SqlSelectFirstRow(db, U("SELECT ITEMNAME FROM tanka WHERE ID = ?"), {first}, 0), U("白ガス管(改)"));
    EXPECT_EQ(SqlSelectFirstRow(db, U("SELECT ITEMNAME FROM tanka WHERE ID = ?"), {second}, 0), U("銅管"));
    // The history of names took the new name.
    EXPECT_EQ(platform::readLines(DialogConfPath(U("CD_ITEMNAME.lst"))).value(0), U("白ガス管(改)"));

    // Names the entry in hand explicitly, again with the other row selected, so deletion is tested
    // against the same mix-up.
    dlg.setStatusPanelText(3, first);
    child<QTableWidget>(dlg, "StrColGrid1")->setCurrentCell(1, 1);
    // Queued ahead, because deletion asks for confirmation, and its question must name the entry
    // that will go.
    prompt.answerMessage(PromptAnswer::Yes);
    click(dlg, "GradBtn3");
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_TRUE(prompt.shown().back().text.contains(U("白ガス管(改)")));
    EXPECT_EQ(SqlSelectFirstRow(db, U("SELECT COUNT(*) FROM tanka"), {}, 0), U("1"));
    EXPECT_EQ(SqlSelectFirstRow(db, U("SELECT ID FROM tanka"), {}, 0), second);
}

TEST_F(UnitPriceDialogTest, NewEntryGoesIntoTheLibraryAndItsCategoryIntoTheList) {
    Tfcodetanka_Dlg dlg(target);
    dlg.show();
    child<QComboBox>(dlg, "CATEGORY")->setCurrentText(U("ダクト"));
    child<QComboBox>(dlg, "ITEMNAME")->setCurrentText(U("角ダクト"));
    child<QComboBox>(dlg, "FLAG")->setCurrentIndex(3);
    click(dlg, "GradBtn1");
    // Column -1 returns the whole row joined together: group 1, ダクト, 角ダクト and flag 21, which is
    // what the fourth choice of the FLAG box stores.
    EXPECT_EQ(SqlSelectFirstRow(db, U("SELECT GROUPID, CATEGORY, ITEMNAME, FLAG FROM tanka"), {}, -1),
              U("1ダクト角ダクト21"));
    auto* categories = child<QListWidget>(dlg, "ListBox1");
    ASSERT_EQ(categories->count(), 1);
    EXPECT_EQ(categories->item(0)->text(), U("ダクト"));
    EXPECT_EQ(child<QComboBox>(dlg, "CATEGORY")->itemText(0), U("ダクト"));
    EXPECT_EQ(gridText(dlg, 0, 1), U("角ダクト"));
}

TEST_F(UnitPriceDialogTest, SearchWithSelectClosesWithThePrefillLine) {
    insert(1, "配管", "白ガス管", "25A", "1200");
    insert(1, "配管", "銅管", "15A", "900");
    Tfcodetanka_Dlg dlg(target);
    // search() blocks until the dialog closes, so the checks and the closing click are queued
    // first and run while it is open.
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(gridText(dlg, 0, 1), U("銅管"));
        EXPECT_TRUE(gridText(dlg, 1, 1).isEmpty());
        // Here a selected row is enough for Button1; no click has to load it.
        child<QTableWidget>(dlg, "StrColGrid1")->setCurrentCell(0, 1);
        click(dlg, "Button1");
    });
    ASSERT_TRUE(dlg.search(U("銅"), U("15"), 3, 4));
    // The line begins with [code] and carries no quantity from the grid: name, size and unit are
    // followed by the price twice and then zeros.
    EXPECT_EQ(dlg.line(), U("[code];銅管;15A;ｍ;900;900;0;0;0;0;0;0;;"));
    EXPECT_EQ(dlg.statusPanelText(4), U("3"));
    EXPECT_EQ(dlg.statusPanelText(2), U("15"));
}

TEST_F(UnitPriceDialogTest, TheSpecificationBrowseListsNothingUntilSomethingIsChosen) {
    insert(10, "配管", "白ガス管", "25A", "1200");
    insert(10, "配管", "白ガス管", "32A", "1300");
    insert(10, "保温", "保温筒", "25A", "500");
    // Belongs to group 1, while the other three are in group 10. It must not appear in any list of
    // this dialog, though its category and size match.
    insert(1, "配管", "登録の管", "25A", "1");
    Tftreetanka_dlg dlg(target);
    dlg.show();
    auto* categories = child<QListWidget>(dlg, "ListBox1");
    // Three entries of the group give two categories, each listed once. The grid stays empty until
    // one is chosen.
    ASSERT_EQ(categories->count(), 2);
    EXPECT_TRUE(gridText(dlg, 0, 1).isEmpty());

    categories->setCurrentRow(1);   // 配管
    emit categories->itemClicked(categories->item(1));
    auto* names = child<QListWidget>(dlg, "ListBox2");
    // Both pipes share one name, so the list has a single line, while the grid shows each size in
    // its own row.
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->item(0)->text(), U("白ガス管"));
    EXPECT_EQ(gridText(dlg, 1, 2), U("32A"));
    // The net price column stays blank in this grid.
    EXPECT_EQ(gridText(dlg, 0, 4), U("1200"));
    EXPECT_TRUE(gridText(dlg, 0, 5).isEmpty());

    // After this button the chosen category no longer limits the search: size 25 finds the pipe
    // and the insulation, which lie in different categories.
    click(dlg, "Button4");
    child<QLineEdit>(dlg, "SearchSize")->setText(U("25"));
    click(dlg, "Button3");
    EXPECT_EQ(gridText(dlg, 0, 1), U("白ガス管"));
    EXPECT_EQ(gridText(dlg, 1, 1), U("保温筒"));
    EXPECT_TRUE(gridText(dlg, 2, 1).isEmpty());
}

}  // namespace
