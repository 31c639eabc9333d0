// The cost-table page in the main window: refusals, the grid filled from the estimate's list, the numbering
// that keeps lines of take-off not yet aggregated and never rewrites remarks, and the print hand-off.
#include "estimate/window/CostTablePage.h"

#include "common/Umodule_system.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "estimate/window/TakeoffWiring.h"
#include "platform/LineFile.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"
#include "support/UnopenedWorkbook.h"

#include <QFileInfo>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Builds one semicolon-separated line of the list. The first field is the price code made from the
// key, which numbering matches with the codes of sheet and take-off rows; the name follows it. The
// 1200 stands far enough along to land in grid column 26.
QString costLine(int key, const char* name) {
    return PriceCodeOfKey(Money::fromInt(key)) + U(";%1;用途;種別;摘要;規格;m;100;90;;;;;;;;;;;;;;;;;;1200;備考;印刷;").arg(U(name));
}

class CostTablePageTest : public testsupport::OpenEstimateWindowTest {
protected:
    QTabWidget* pages() const { return window->findChild<QTabWidget*>(QStringLiteral("PageControl1")); }
    // The starter set by the print test refers to a list local to that test, which is gone by now.
    // An empty one replaces it before the window is torn down.
    void TearDown() override {
        platform::setProcessStarter({});
        OpenEstimateWindowTest::TearDown();
    }
};

TEST_F(CostTablePageTest, TheTableIsPageTwoAndRefusesAnEmptyListAndTheBreakdownList) {
    CostTablePage* page = CostTablePageOf(*window);
    ASSERT_NE(page, nullptr);
    // Tab pages count from zero, so this is the third one. Index 0, checked below, is the page
    // that stays in front when the table is refused.
    EXPECT_EQ(pages()->indexOf(page), 2);
    window->dataSet().CostTable.clear();
    ActionDaikaActiveExecute(*window);
    EXPECT_EQ(pages()->currentIndex(), 0);
    ASSERT_FALSE(prompt.texts().isEmpty());
    EXPECT_TRUE(prompt.texts().last().contains(U("代価データがありません。")));

    // The list now has a line, so the second refusal can come only from the breakdown view that
    // tab 0 switches to.
    window->dataSet().CostTable = {costLine(1198, "a")};
    window->findChild<QTabBar*>(QStringLiteral("TabControl1"))->setCurrentIndex(0);
    ActionDaikaActiveExecute(*window);
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_TRUE(prompt.texts().last().contains(U("現在は内訳モードです。")));
}

TEST_F(CostTablePageTest, ShowingTheTableFillsAtLeastThirtyRowsFromTheList) {
    window->dataSet().CostTable = {costLine(1198, "a"), costLine(2000, "b")};
    ActionDaikaActiveExecute(*window);
    CostTablePage* page = CostTablePageOf(*window);
    ASSERT_EQ(pages()->currentWidget(), page);
    // rowCount leaves the heading out. Two lines therefore give 29 table rows, 27 of them blank,
    // and the heading makes 30.
    EXPECT_EQ(page->grid()->rowCount() + 1, 30);   // with the heading row
    // Column 0 shows the position of the line counted from 1 in place of its price code, so the
    // line with key 2000 reads 2.
    EXPECT_EQ(page->grid()->item(1, 0)->text(), U("2"));
    EXPECT_EQ(page->grid()->item(1, 1)->text(), U("b"));
    EXPECT_EQ(page->grid()->item(1, 26)->text(), U("1200"));
    EXPECT_EQ(page->grid()->horizontalHeaderItem(26)->text(), U("複合単価"));
    // A copy: later lines do not change the page until it is opened again.
    window->dataSet().CostTable << costLine(3000, "c");
    EXPECT_EQ(page->lines().size(), 2);
}

TEST_F(CostTablePageTest, NumberingKeepsLinesOfSheetRowsAndOfTakeoffAndLeavesRemarksAlone) {
    EstimateDataSet& ds = window->dataSet();
    const qint32 sheet = ds.CurrentSheet;
    // One line for each case: key 1000 is used nowhere, 1198 by a row of the sheet, and 2000 only
    // by take-off.
    ds.CostTable = {costLine(1000, "unused"), costLine(1198, "row"), costLine(2000, "takeoff")};
    ASSERT_GE(ds.Items.size(), 2u);
    ds.Items[1].PriceCode = PriceCodeOfKey(Money::fromInt(1198));
    const QString note = ds.Items[1].Note;
    // The test puts key 2000 in this work file and in no row in memory, so the line can be kept
    // only if numbering also takes the saved take-off into account.
    std::vector<TPickupRecord> takeoff(2);
    takeoff[1].PriceCode = PriceCodeOfKey(Money::fromInt(2000));
    ASSERT_TRUE(WriteRecordFile(PickupWorkPath(ds.ItemMax), takeoff));
    SetDaikaNumbers(*window);
    // Only the unused line goes; the two others keep their order and their text.
    EXPECT_EQ(ds.CostTable, (QStringList{costLine(1198, "row"), costLine(2000, "takeoff")}));
    EXPECT_EQ(ds.Items[1].Note, note);
    // The row went to its work file with the rest of the sheet.
    const auto rows = ReadRecordFile<TItemRecord>(ItemWorkPath(sheet));
    ASSERT_FALSE(rows.empty());
    // Records in the file start with the first real row, so rows[0] is Items[1].
    EXPECT_EQ(rows[0].PriceCode, PriceCodeOfKey(Money::fromInt(1198)));
}

// The table's popup menu is the sheet's; its row commands work on the current detail sheet, which stays in memory
// and in its work file whether the table was opened from the sheet or from the take-off page.
TEST_F(CostTablePageTest, ThePopupMenuIsTheSheetsAndItsCommandsKeepTheCurrentSheetWhole) {
    EstimateDataSet& ds = window->dataSet();
    const qint32 sheet = ds.CurrentSheet;
    ds.CostTable = {costLine(1198, "a")};
    QMenu* popup = window->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(popup, nullptr);
    QAction* insert = nullptr;
    // The action is searched for among the popup's own entries, not in the whole window, which
    // proves that the menu offers it.
    for (QAction* a : popup->actions())
        if (a->objectName() == QLatin1String("ActionInsert")) insert = a;
    ASSERT_NE(insert, nullptr);
    const size_t rows = ds.Items.size();
    ASSERT_GE(rows, 3u);
    const QString firstName = ds.Items[1].Name;

    // Two lambdas never share a type, so both are held as std::function to let the loop below run
    // over them in one braced list.
    const std::function<void()> fromSheet = [] {};
    const std::function<void()> fromTakeoff = [this] { ActionPickupWzExecute(*window); };
    int round = 0;
    // The sheet is not restored between rounds: the second starts with the row inserted by the
    // first. round counts the insertions so far and so gives the expected sizes and indexes.
    for (const auto& before : {fromSheet, fromTakeoff}) {
        SCOPED_TRACE(round);
        window->grid()->selectGridRows(1, 1);
        before();
        ActionDaikaActiveExecute(*window);
        CostTablePage* page = CostTablePageOf(*window);
        ASSERT_EQ(pages()->currentWidget(), page);
        QTableWidget* grid = page->grid();
        EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
        // With the custom policy Qt only emits this signal and leaves showing a menu to the
        // receiver. The popup must be visible as soon as the emit returns, so it has to be shown
        // without waiting for a choice.
        emit grid->customContextMenuRequested(QPoint(10, 10));
        EXPECT_TRUE(popup->isVisible());
        popup->hide();

        insert->trigger();
        ++round;
        ASSERT_EQ(ds.Items.size(), rows + round);
        // Every insertion at row 1 pushes the former first row down by one: it is Items[2] after
        // the first round and Items[3] after the second. In the file the same row is one index
        // lower, at onFile[round].
        EXPECT_EQ(ds.Items[1 + round].Name, firstName);
        const auto onFile = ReadRecordFile<TItemRecord>(ItemWorkPath(sheet));
        ASSERT_EQ(onFile.size() + 1, ds.Items.size());
        EXPECT_EQ(onFile[round].Name, firstName);
        // Going back to the sheet must not drop the inserted row or bring back an earlier state,
        // so the size is checked again.
        GradBtn6Click(*window);
        EXPECT_EQ(pages()->currentIndex(), 0);
        EXPECT_EQ(ds.Items.size(), rows + round);
    }
}

TEST_F(CostTablePageTest, CsvQuotesAValueWithACommaAndAFailedWriteIsSaid) {
    window->dataSet().CostTable = {costLine(1198, "a,b")};
    ActionDaikaActiveExecute(*window);
    CostTablePage* page = CostTablePageOf(*window);
    const QString path = DataFolderPath() + QStringLiteral("/table.csv");
    prompt.answerFile(path);
    page->Button9Click();
    EXPECT_TRUE(prompt.texts().last().contains(U("CSVファイルへ出力しました。")));
    const QStringList lines = platform::readLines(path);
    ASSERT_EQ(lines.size(), 2);
    // The row begins with the name, so the price code is not exported. Without the quotes the
    // comma in the name would split it into two columns.
    EXPECT_TRUE(lines[1].startsWith(U("\"a,b\",用途,"))) << lines[1].toStdString();

    // A folder that cannot be made: its parent is a file.
    ASSERT_TRUE(platform::writeFileAtomically(DataFolderPath() + QStringLiteral("/a-file"), QByteArray("x")));
    prompt.answerFile(DataFolderPath() + QStringLiteral("/a-file/table.csv"));
    page->Button9Click();
    EXPECT_TRUE(prompt.texts().last().contains(U("CSVファイルへ出力できませんでした。")));
}

TEST_F(CostTablePageTest, AnExcelTableThatNothingOpensSaysSoAndWhereTheFileIsKept) {
    window->dataSet().CostTable = {costLine(1198, "a")};
    ActionDaikaActiveExecute(*window);
    CostTablePage* page = CostTablePageOf(*window);
    testsupport::ExpectUnopenedWorkbookSaid(prompt, [&] { page->Button11Click(); });
}

TEST_F(CostTablePageTest, PrintWritesTheFilesAndStartsThePrintProgramWithTheDataFolder) {
    window->dataSet().CostTable = {costLine(1198, "a"), costLine(2000, "b"), costLine(3000, "c")};
    QStringList started;
    // Takes the place of starting a program: it notes the call and reports success. Only the file
    // name is kept, since the folder differs from one installation to another.
    platform::setProcessStarter([&](const QString& path, const QStringList& arguments) {
        started << QFileInfo(path).fileName() << arguments;
        return true;
    });
    ActionWzdaikaprintExecute(*window);
    // The list has exactly two entries, so the program gets a single argument: the data folder
    // with a semicolon after it.
    EXPECT_EQ(started, (QStringList{QStringLiteral("ostrel"), DataFolderPath() + QLatin1Char(';')}));
    const QStringList data = platform::readLines(DataFolderPath() + QStringLiteral("/printdata/print_Data.dat"));
    // The print data has one line for each line of the list and no heading. The first field is the
    // line number in place of the price code, so key 3000 appears as 3.
    ASSERT_EQ(data.size(), 3);
    EXPECT_TRUE(data[2].startsWith(U("3;c;")));
    const QStringList conf = platform::readLines(DataFolderPath() + QStringLiteral("/printdata/Print.conf"));
    ASSERT_EQ(conf.size(), 5);
    EXPECT_EQ(conf[1], U("[Application_Title]=代価表印刷"));
    EXPECT_EQ(conf[4], U("[File_Mask]=dkp"));
}

}  // namespace
