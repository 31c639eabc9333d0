// The take-off page in the real main window: entered from a detail sheet, it takes the entry dialogs' lines
// as records with their composite price lines, undoes them, keeps the sheet's work file, hands the take-off to
// the aggregation through the hooks and comes back.
#include "estimate/window/TakeoffPage.h"

#include "estimate/data/WorkFiles.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/WorkStateWiring.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A duct take-off line of system `system` as the duct dialogs send it on the take-off page.
QString ductLine(const QString& name, int system, const char* key = "1001") {
    QStringList f(91);
    f[0] = QStringLiteral("WM_DATAWRITE");
    f[1] = name;
    f[2] = U("0.5t");
    f[3] = U("m2");
    f[5] = QStringLiteral("12000");
    f[8] = QStringLiteral("2.5");
    f[9] = QStringLiteral("2.5");
    f[11] = QStringLiteral("16800");
    f[12] = QStringLiteral("20");
    f[13] = QString::fromLatin1(key);
    f[15] = QStringLiteral("1");
    f[16] = QStringLiteral("0");
    f[17] = QStringLiteral("0");
    f[18] = QString::number(system);
    f[19] = QStringLiteral("3");
    f[25] = QStringLiteral("500");
    f[26] = QStringLiteral("300");
    f[49] = U("角ダクト");
    return f.join(QLatin1Char(';')) + QLatin1Char(';');
}

class TakeoffPageTest : public testsupport::OpenEstimateWindowTest {
protected:
    void SetUp() override {
        OpenEstimateWindowTest::SetUp();
        page = TakeoffPageOf(*window);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        auto& h = windowHooks();
        h.RunDuctAggregation = nullptr;
        OpenEstimateWindowTest::TearDown();
    }
    QTabWidget* pages() const { return window->findChild<QTabWidget*>(QStringLiteral("PageControl1")); }
    QString cell(int row, int column) const {
        QTableWidgetItem* it = page->grid()->item(row - 1, column);
        return it ? it->text() : QString();
    }
    CommandOutcome send(const QString& line) { return window->commandReceiver()->handleInProcess(line); }
    QByteArray sheetFile() const {
        QFile f(ItemWorkPath(window->dataSet().CurrentSheet));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TakeoffPage* page = nullptr;
};

TEST_F(TakeoffPageTest, ALineSentOnTheTakeoffPageBecomesARecordAndACostTableLine) {
    const QByteArray sheetBefore = sheetFile();
    ASSERT_FALSE(sheetBefore.isEmpty());
    ActionPickupShowExecute(*window);
    ASSERT_EQ(pages()->currentIndex(), 1);
    EXPECT_EQ(page->headingLayout(), PickupHeading::Duct);
    // The sheet's take-off as the estimate brought it.
    const size_t before = window->dataSet().Pickups.size();
    const int costLines = window->dataSet().CostTable.size();
    const int row = page->work().recordCount() + 1;
    EXPECT_EQ(page->selection().top, row);

    // The receiver marks the row type for the page (120 stored as 110).
    ASSERT_EQ(send(ductLine(U("角ダクト"), 0)), CommandOutcome::Done);
    ASSERT_EQ(window->dataSet().Pickups.size(), before + 1);
    EXPECT_EQ(window->dataSet().Pickups.back().RowType, 110);
    EXPECT_EQ(cell(row, 1), U("角ダクト"));
    EXPECT_EQ(cell(row, 3), U("500×300"));
    EXPECT_EQ(cell(row, kDuctInputColumn), QString::number(before));
    EXPECT_EQ(page->selection().top, row + 1);
    ASSERT_EQ(window->dataSet().CostTable.size(), costLines + 1);
    EXPECT_TRUE(window->dataSet().CostTable.join(QLatin1Char('\n')).contains(U("複合単価:0001001;角ダクト;")));
    EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(window->dataSet().CurrentSheet)).size(), before);

    // A line for system 10 goes to its own tab.
    ASSERT_EQ(send(ductLine(U("丸ダクト"), 9)), CommandOutcome::Done);
    EXPECT_EQ(page->systemTabs()->currentIndex(), 9);
    EXPECT_EQ(cell(page->work().recordCount(), 1), U("丸ダクト"));

    // A work-state write from the page keeps the sheet's rows.
    window->SAVERECORD(QStringLiteral("WRK"));
    EXPECT_EQ(sheetFile(), sheetBefore);

    // Undo on the page takes the last record back.
    window->findChild<QAction*>(QStringLiteral("ActionUndo"))->trigger();
    EXPECT_EQ(window->dataSet().Pickups.size(), before + 1);
}

TEST_F(TakeoffPageTest, AKeyThatIsNoNumberIsNotTaken) {
    ActionPickupShowExecute(*window);
    const size_t before = window->dataSet().Pickups.size();
    EXPECT_EQ(send(ductLine(U("角ダクト"), 0, "x")), CommandOutcome::Ignored);
    EXPECT_EQ(window->dataSet().Pickups.size(), before);
    ASSERT_FALSE(prompt.texts().isEmpty());
    EXPECT_TRUE(prompt.texts().last().contains(U("有効な浮動小数点値ではありません")));
}

TEST_F(TakeoffPageTest, LeavingRunsTheDuctHandOffAndReloadsTheAggregatedSheet) {
    ActionPickupShowExecute(*window);
    ASSERT_EQ(send(ductLine(U("角ダクト"), 0)), CommandOutcome::Done);
    const size_t records = window->dataSet().Pickups.size() - 1;
    const qint32 sheet = window->dataSet().CurrentSheet;
    TakeoffHandOff received;
    size_t pickupsInMemory = 99;
    windowHooks().RunDuctAggregation = [&](TFESTIMATE& w, const TakeoffHandOff& h) {
        received = h;
        pickupsInMemory = w.dataSet().Pickups.size();
        // The aggregation's result: one row made from the record.
        std::vector<TItemRecord> rows(2);
        rows[1].Name = U("角ダクト;0.5t");
        rows[1].RowType = 20;
        rows[1].PresentQuantity = Money::fromInt(3);
        rows[1].PresentPrice = Money::fromInt(100);
        return WriteRecordFile(ItemWorkPath(h.sheet), rows);
    };
    GradBtn12Click(*window);
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_EQ(received.sheet, sheet);
    EXPECT_FALSE(received.showSettings);
    EXPECT_EQ(pickupsInMemory, 1u);
    // The aggregated row, recalculated (the sheet's title row stands above it).
    const auto& items = window->dataSet().Items;
    const auto row = std::find_if(items.begin(), items.end(),
                                  [](const TItemRecord& r) { return r.Name == U("角ダクト;0.5t"); });
    ASSERT_NE(row, items.end());
    EXPECT_EQ(row->PresentAmount, Money::fromInt(300));
    EXPECT_EQ(window->statusPanelText(4), U("1/1"));   // a new history for the sheet
    // The take-off stays on file for the next visit.
    EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(sheet)).size(), records);
}

TEST_F(TakeoffPageTest, ACancelledAggregationLeavesTheSheetAndTheTakeoffAsTheyWere) {
    const QByteArray sheetBefore = sheetFile();
    ActionPickupShowExecute(*window);
    ASSERT_EQ(send(ductLine(U("角ダクト"), 0)), CommandOutcome::Done);
    const size_t after = window->dataSet().Pickups.size();
    windowHooks().RunDuctAggregation = [](TFESTIMATE&, const TakeoffHandOff&) { return false; };
    // The options button from the duct toolbar leaves for the estimate page.
    ActionDactAnzOptExecute(*window);
    EXPECT_EQ(sheetFile(), sheetBefore);
    // The sheet's rows are back in memory: the next work-state write keeps them.
    EXPECT_GT(window->dataSet().Items.size(), 1u);
    window->SAVERECORD(QStringLiteral("WRK"));
    EXPECT_EQ(sheetFile(), sheetBefore);
    ActionPickupShowExecute(*window);
    EXPECT_EQ(window->dataSet().Pickups.size(), after);
}

}  // namespace
