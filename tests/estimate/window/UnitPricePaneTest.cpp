// The left pane's unit prices and parts files, inside the real main window on the offscreen platform.
#include "estimate/window/UnitPricePane.h"

#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "estimate/editing/RowTextFile.h"
#include "estimate/window/SheetGrid.h"
#include "estimate/window/WindowHooks.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {



// Drives the left pane of a real main window through its own methods and checks the outcome in
// three places: the tanka table, the sheet rows held in memory, and the files under the pane's
// part folder. The fixture opens the window, then looks up the pane and the estimate database.
// Tests put entries straight into the table, so a read method of the pane has to run before its
// lists can show them. Answers to input questions are queued on the prompt before the call that
// asks. The last test needs no window: it checks the name, quantity and file-moving helpers alone.
class UnitPricePaneTest : public testsupport::OpenEstimateWindowTest {
protected:
    void SetUp() override {
        // Has to come first, because the lines below already dereference the window.
        OpenEstimateWindowTest::SetUp();
        // The unit-price dialogs build the lines the pane enters.
        if (windowHooks().CreateDialogs) windowHooks().CreateDialogs(*window);
        pane = UnitPricePaneOf(*window);
        // A fatal failure here makes gtest skip the test body, so the tests can use the pane
        // without checking it.
        ASSERT_NE(pane, nullptr);
        db = window->databasePaths().estimate;
    }
    // The price fills both NET_Price and Price1. Values are bound, not pasted into the SQL, so a
    // name such as "100%継手" arrives as typed. The assertion returns from this helper only; the
    // calling test is marked failed but runs on.
    void addEntry(int group, const char* category, const char* name, const char* size, const char* price) {
        ASSERT_TRUE(SqlExec(db,
                            QStringLiteral("INSERT INTO tanka (GROUPID, CATEGORY, ITEMNAME, ITEMSIZE, CI, FLAG, NET_Price, "
                                           "Price1, Construction) VALUES (?,?,?,?,?,?,?,?,?)"),
                            {group, U(category), U(name), U(size), U("m"), 10, U(price), U(price), U("0.5")}));
    }
    QTableWidget* grid(const char* name) { return window->findChild<QTableWidget*>(QLatin1String(name)); }
    // Items[0] is not a sheet row, so rows count from 1: an Items of three entries means two rows.
    int sheetRows() const { return int(window->dataSet().Items.size()) - 1; }
    // Compares the whole stored name, specification included, and returns the first match. 0 means
    // not found, which no real row can be, so callers check for a result above 0 before indexing.
    int rowNamed(const QString& name) const {
        for (int r = 1; r <= sheetRows(); ++r)
            if (window->dataSet().Items[size_t(r)].Name == name) return r;
        return 0;
    }
    QString rowName(int row) const { return window->dataSet().Items[size_t(row)].Name; }
    // Name and specification, whatever closes them.
    QString nameAndSpec(int row) const { return rowName(row).section(QLatin1Char(';'), 0, 1); }

    UnitPricePane* pane = nullptr;
    QString db;
};

TEST_F(UnitPricePaneTest, ACategoryListsEveryItemNameAndSizeRunTogetherAndTheGridNeverShrinks) {
    // The temporary byte array lives until the end of the full statement, so the pointer stays
    // valid throughout the call.
    for (int i = 0; i < 60; ++i) addEntry(1, "大", QStringLiteral("品%1").arg(i).toUtf8().constData(), "φ25", "100");
    addEntry(1, "小", "", "空", "1");   // an entry without a name keeps its row empty
    addEntry(1, "小", "継手", "20A", "50");
    pane->CodeDataRead(-1);
    auto* categories = window->findChild<QListWidget*>(QStringLiteral("ListBoxCodeGr"));
    ASSERT_EQ(categories->count(), 2);
    // The row is looked up by its text, so the test does not depend on the order in which
    // categories are listed.
    categories->setCurrentRow(categories->row(categories->findItems(U("大"), Qt::MatchExactly).first()));
    pane->CodeDataRead(categories->currentRow());
    QTableWidget* items = grid("Codeitem");
    ASSERT_EQ(items->rowCount(), 60);
    EXPECT_EQ(items->item(0, 1)->text(), U("品0φ25"));
    categories->setCurrentRow(categories->row(categories->findItems(U("小"), Qt::MatchExactly).first()));
    pane->CodeDataRead(categories->currentRow());
    // 小 has two entries, yet the 60 rows that 大 needed remain.
    EXPECT_EQ(items->rowCount(), 60);
    // Row 0 held 品0φ25 a moment ago, so a null item also proves that the old cell was cleared.
    EXPECT_EQ(items->item(0, 1), nullptr);
    // The nameless entry still occupies row 0, which keeps grid rows in step with the entries
    // read.
    EXPECT_EQ(items->item(1, 1)->text(), U("継手20A"));
    // Rows past the end of the shorter category must lose their old text as well.
    EXPECT_EQ(items->item(2, 1), nullptr);
}

TEST_F(UnitPricePaneTest, QuantityButtonsAndOneSearchHitEnterLinesAtTheCursorRow) {
    addEntry(1, "配管", "鋼管", "25A", "1200");
    addEntry(1, "配管", "鋼管", "32A", "1500");
    addEntry(1, "配管", "100%継手", "", "300");
    pane->CodeDataRead(-1);
    QTableWidget* items = grid("Codeitem");
    items->setCurrentCell(0, 1);
    const int before = sheetRows();
    window->grid()->selectGridRows(1, 1);

    // With false the 30 is only held. If it entered a line by itself, the row count below would
    // rise by two.
    pane->CodeQuantityButton(30, false);
    pane->CodeQuantityButton(5, true);   // 30 then 5 enters 35
    const int steel = rowNamed(U("鋼管;25A"));
    // Stops here on 0, since the next line would otherwise read the entry ahead of the first row.
    ASSERT_GT(steel, 0);
    EXPECT_EQ(window->dataSet().Items[size_t(steel)].PresentQuantity, Money::fromInt(35));
    EXPECT_EQ(sheetRows(), before + 1);

    // A typed "%" is a character: only the entry that holds one is found, and one hit goes in at once.
    window->findChild<QLineEdit*>(QStringLiteral("SearchText"))->setText(QStringLiteral("0%"));
    pane->Code_search();
    // The entry has no size, so its row name ends with the bare separator.
    const int joint = rowNamed(U("100%継手;"));
    ASSERT_GT(joint, 0);
    // The 35 from the buttons must not carry over: a search hit goes in with quantity 1.
    EXPECT_EQ(window->dataSet().Items[size_t(joint)].PresentQuantity, Money::fromInt(1));

    // Forgets earlier messages, so the text checked below can only come from the next search.
    prompt.clear();
    // As an SQL wildcard "_" would match any single character and so find entries; as a plain
    // character it occurs in none of the three.
    window->findChild<QLineEdit*>(QStringLiteral("SearchText"))->setText(QStringLiteral("_"));
    pane->Code_search();
    EXPECT_TRUE(prompt.sawText(U("見つかりませんでした")));
}

TEST_F(UnitPricePaneTest, SheetRowsAreRegisteredIntoTheImportCategory) {
    window->grid()->selectGridRows(1, 2);
    prompt.clear();
    pane->RegisterRowsAsUnitPrice(10);
    EXPECT_TRUE(prompt.sawText(U("取り込みました。\r\n")));
    // Reads the table without a filter, so the expected count of 2 also relies on it being empty
    // before the registration.
    const SqliteResult r = SqlQuery(db, QStringLiteral("SELECT GROUPID, CATEGORY, ITEMNAME, ITEMSIZE, created FROM tanka"));
    ASSERT_EQ(r.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.text(i, 0), QStringLiteral("10"));
        EXPECT_EQ(r.text(i, 1), U("取込データ"));
        // A row named "鋼管;25A" must be stored as name 鋼管 and size 25A; anything after a second ";"
        // is not compared.
        const QStringList parts = rowName(i + 1).split(QLatin1Char(';'));
        EXPECT_EQ(r.text(i, 2), parts.value(0));
        EXPECT_EQ(r.text(i, 3), parts.size() > 1 ? parts.value(1) : QString());
        EXPECT_TRUE(QDateTime::fromString(r.text(i, 4), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid()) << r.text(i, 4).toStdString();
    }
    // A selection past the last row registers up to it and says nothing.
    prompt.clear();
    // With five rows this selects 5 to 8, of which only row 5 exists.
    window->grid()->selectGridRows(sheetRows(), sheetRows() + 3);
    // Group 1 keeps this row apart from the two registered under group 10, so the query below
    // counts it alone.
    pane->RegisterRowsAsUnitPrice(1);
    EXPECT_FALSE(prompt.sawText(U("取り込みました。\r\n")));
    EXPECT_EQ(SqlQuery(db, QStringLiteral("SELECT ID FROM tanka WHERE GROUPID='1'")).rowCount(), 1);
}

TEST_F(UnitPricePaneTest, PartsFilesAreSavedListedLoadedAndNamesStayInsidePart) {
    // Makes the tab's controls; the lookups below would return null before it.
    pane->makePartsTab();
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    auto* files = window->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    // A folder name with separators or ".." is refused and makes nothing.
    for (const char* bad : {"../out", "a/b", "..", ".hidden", ""}) {
        prompt.answerInput(QString::fromUtf8(bad));
        pane->Button8Click();
    }
    // "../out" would have landed beside the part folder, so that is where to look for it.
    EXPECT_FALSE(QDir(pane->partRoot() + QStringLiteral("/../out")).exists());
    prompt.answerInput(U("配管部品"));
    pane->Button8Click();
    const QList<QTreeWidgetItem*> found = tree->findItems(U("配管部品"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    tree->setCurrentItem(found.first());
    // Makes the selected folder the one the save below writes to and the file list shows.
    pane->TreeView1Click();

    window->grid()->selectGridRows(1, 2);
    // Taken before the load, which shifts these rows down.
    const QString first = nameAndSpec(1), second = nameAndSpec(2);
    prompt.answerInput(U("二行"));
    pane->ActionPartSaveExecute();
    EXPECT_TRUE(prompt.sawText(U("パーツファイルを保存しました。")));
    ASSERT_EQ(files->topLevelItemCount(), 1);
    EXPECT_EQ(files->topLevelItem(0)->text(0), U("二行"));
    EXPECT_EQ(files->topLevelItem(0)->text(1), U("配管部品"));
    // File names follow the same rule as folder names, so the list must still hold one file.
    prompt.answerInput(U("../逃げ"));
    pane->ActionPartSaveExecute();
    EXPECT_EQ(files->topLevelItemCount(), 1);

    // Loading inserts the file's rows at the selection's top row.
    const int before = sheetRows();
    window->grid()->selectGridRows(1, 1);
    files->setCurrentItem(files->topLevelItem(0));
    pane->ActionpartLoadExecute();
    // The two loaded rows become 1 and 2 and push the originals to 3 and 4, which is why each name
    // is expected twice below.
    ASSERT_EQ(sheetRows(), before + 2);
    EXPECT_EQ(nameAndSpec(1), first);
    EXPECT_EQ(nameAndSpec(2), second);
    EXPECT_EQ(nameAndSpec(3), first);
    EXPECT_EQ(nameAndSpec(4), second);

    // Moving by drop onto another folder, then deleting there.
    prompt.answerInput(U("別"));
    pane->Button8Click();
    tree->setCurrentItem(tree->findItems(U("配管部品"), Qt::MatchExactly).first());
    pane->TreeView1Click();
    files->topLevelItem(0)->setSelected(true);
    // Only the target is passed; what moves is the selection in the file list, so the source
    // folder has to be shown first.
    pane->dropOnFolder(U("別"));
    // The list still shows the source folder, which is now empty.
    EXPECT_EQ(files->topLevelItemCount(), 0);
    EXPECT_TRUE(QFile::exists(pane->partRoot() + U("/別/二行.prt")));
}

TEST_F(UnitPricePaneTest, APartsFileNameTooLongForTheDiskIsRefusedInJapaneseAndNothingIsWritten) {
    pane->makePartsTab();
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    prompt.answerInput(U("長い名前"));
    pane->Button8Click();
    tree->setCurrentItem(tree->findItems(U("長い名前"), Qt::MatchExactly).first());
    pane->TreeView1Click();
    window->grid()->selectGridRows(1, 1);
    const QString name = QString(84, QChar(0x90E8));   // 84 full-width characters: 252 bytes and ".prt"
    prompt.answerInput(name);
    pane->ActionPartSaveExecute();
    // Guards the back() calls below, which are undefined on an empty list.
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_EQ(prompt.shown().back().kind, U("error"));
    EXPECT_EQ(prompt.shown().back().text,
              U("ファイル名が長すぎます。パーツファイル名は半角英数251文字（全角83文字）までです。\n") + name);
    EXPECT_FALSE(prompt.sawText(U("パーツファイルを保存しました。")));
    EXPECT_TRUE(QDir(pane->partRoot() + U("/長い名前")).entryList(QDir::Files).isEmpty());

    // 83 characters of 3 bytes plus the 4 of ".prt" make 253 bytes; an 84th would make 256, past
    // the usual limit of 255 for a file name.
    prompt.answerInput(name.left(83));   // the longest that fits
    pane->ActionPartSaveExecute();
    EXPECT_TRUE(prompt.sawText(U("パーツファイルを保存しました。")));
}

TEST_F(UnitPricePaneTest, TheHiddenTabsShowWhatWasReadForThemWhenFirstShown) {
    addEntry(10, "配管", "鋼管", "20A", "100");
    addEntry(10, "配管", "継手", "25A", "50");
    addEntry(10, "配管", "継手", "20A", "40");
    ASSERT_TRUE(QDir().mkpath(pane->partRoot() + U("/定型")));
    // These reads run before the tabs' controls exist, so the pane must hold the results until the
    // tabs are shown.
    pane->TreeDataGrRead(-1);
    pane->TreeDataRead(-1);
    pane->ReadPartFolders(pane->partRoot());
    // Changed after the reads: showing the tabs does not read these again.
    addEntry(10, "ダクト", "角ダクト", "300", "10");
    ASSERT_TRUE(QDir().mkpath(pane->partRoot() + U("/後から")));
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("ComboBoxTree")), nullptr);   // made at the first showing
    EXPECT_EQ(window->findChild<QTreeWidget*>(QStringLiteral("TreeView1")), nullptr);

    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    // Showing the tab is what creates its controls, so they are looked up only afterwards.
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("TabSheetTree")));
    auto* categories = window->findChild<QComboBox*>(QStringLiteral("ComboBoxTree"));
    ASSERT_NE(categories, nullptr);
    EXPECT_TRUE(categories->isVisible());
    // Three entries share one category, which is listed once. ダクト was added after the read and
    // must not appear.
    ASSERT_EQ(categories->count(), 1);
    EXPECT_EQ(categories->currentText(), U("配管"));
    auto* names = window->findChild<QListWidget*>(QStringLiteral("ListBoxTreeGr"));
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->currentItem()->text(), names->item(0)->text());
    EXPECT_EQ(names->item(0)->text(), U("継手"));
    QTableWidget* sizes = grid("Treeitem");
    // At least two rows, not exactly two, as a grid may have more rows than entries. 継手 has two
    // sizes and 鋼管 one, so two filled rows show that the sizes belong to the selected name.
    ASSERT_GE(sizes->rowCount(), 2);
    EXPECT_TRUE(sizes->item(0, 1) && sizes->item(1, 1));
    // Tab goes on from the registered tab's controls to these, as before.
    QWidget* lastCode = nullptr;
    // Keeps overwriting the result, so the last child that accepts focus remains.
    for (QWidget* w : window->findChild<QWidget*>(QStringLiteral("TabSheetCode"))->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) lastCode = w;
    EXPECT_EQ(lastCode->nextInFocusChain(), window->findChild<QPushButton*>(QStringLiteral("Code4")));

    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("TabSheetparts")));
    auto* folders = window->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    ASSERT_NE(folders, nullptr);
    EXPECT_TRUE(folders->isVisible());
    EXPECT_EQ(folders->findItems(U("定型"), Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(folders->findItems(U("後から"), Qt::MatchExactly).isEmpty());
    // The parts commands were there before their tab, in the unit-price menu.
    auto* menu = window->findChild<QMenu*>(QStringLiteral("Codemenu"));
    for (const char* name : {"ActionpartLoad", "ActionPartSave"})
        EXPECT_TRUE(menu->actions().contains(window->findChild<QAction*>(QLatin1String(name)))) << name;
}

TEST(UnitPricePaneLogic, PlainPartNamesAndMovesThatStopAtAnExistingName) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {{"見積定型", true}, {"a b", true}, {"", false}, {" ", false}, {".", false}, {"..", false},
                 {"../x", false}, {"x/y", false}, {"x\\y", false}, {"/abs", false}, {"C:x", false}, {".dot", false}};
    for (const auto& c : cases) EXPECT_EQ(IsPlainPartName(QString::fromUtf8(c.name)), c.plain) << c.name;
    // The limit counts bytes with the suffix included: 251 letters and ".prt" make 255 and fit,
    // 252 make 256 and do not.
    const struct {
        QString name;
        bool fits;
    } lengths[] = {{QString(251, QLatin1Char('a')), true}, {QString(252, QLatin1Char('a')), false},
                   {QString(83, QChar(0x90E8)), true},     {QString(84, QChar(0x90E8)), false}};
    for (const auto& c : lengths) EXPECT_EQ(FitsPartFileName(c.name, U("prt")), c.fits) << c.name.size();

    PaneQuantity q;
    q.tens(30);
    // units() adds to the held tens and clears them: 30 + 0 gives 30, and the same call again
    // gives 0.
    EXPECT_EQ(q.units(0), 30);
    EXPECT_EQ(q.units(0), 0);
    EXPECT_EQ(q.value(), 0);

    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("a")), to = dir.filePath(QStringLiteral("b"));
    QDir().mkpath(from);
    QDir().mkpath(to);
    for (const char* n : {"1", "2", "3"}) {
        QFile f(from + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".prt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // An existing 2.prt in the target makes the second of the three moves collide.
    QFile clash(to + QStringLiteral("/2.prt"));
    ASSERT_TRUE(clash.open(QIODevice::WriteOnly));
    QString error;
    // The move stops at the first clash and returns what was moved before it: 1 goes, 2 collides,
    // and 3 stays behind although its name is free.
    EXPECT_EQ(MovePartFiles(from, to, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                            QStringLiteral("prt"), &error),
              QStringList{QStringLiteral("1")});
    EXPECT_TRUE(error.endsWith(QStringLiteral("b/2.prt")));
    EXPECT_EQ(PartFiles(from, QStringLiteral("prt")), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
}

}  // namespace
