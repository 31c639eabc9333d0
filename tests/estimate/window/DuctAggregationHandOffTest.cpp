// The duct aggregation in the real main window: duct lines taken off on the take-off page become the rows of
// the sheet through TFKq_DataSort, by 見積書作成 at once or by 集計ｵﾌﾟｼｮﾝ after 積算転記; キャンセル leaves
// the sheet as it was; opening the take-off page preloads the sheet's settings into the form.
#include "estimate/aggregation/DuctAggregation.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/TFKq_DataSort.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/DuctAggregationWiring.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "platform/LineFile.h"
#include "support/OpenEstimateWindow.h"
#include "support/SheetAsItStood.h"
#include "support/TestPrinters.h"

#include "controls/TGradBtn.h"

#include <QTest>
#include <QFile>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// quaddle's rectangular duct lines on the take-off page, row type as quaddle gives it (the page marks it).
const char* const kQuaddleLines[] = {
    "WM_DATAWRITE;亜鉛鉄板ダクト;0.6mm;㎡;5400;6000;0;0;16;16;7300;8100;10;1201;;1;0;0;0;3;;500;600;1500;1800;"
    "500;300;10;0;0;0;2;1.6;1.6;0;0;0;0;0;1;0;;0;;;;;;複合単価;",
    "WM_DATAWRITE;亜鉛鉄板ダクト;0.5mm;㎡;4800;5300;0;0;8.25;8.25;6650;7540;20;1200;;1;0;0;0;3;;450;540;1400;1700;"
    "300;250;7.5;0;0;0;2;1.1;1.1;0;0;0;0;0;0;0;;0;;;;;;複合単価;",
    "WM_DATAWRITE;亜鉛鉄板ダクト;0.6mm;㎡;5400;6000;0;0;10.5;10.5;7300;8100;20;1201;;1;0;0;0;3;;500;600;1500;1800;"
    "500;300;7;0;0;0;2;1.6;1.6;0;0;0;0;0;1;0;;0;;;;;;複合単価;",
};

class DuctAggregationHandOffTest : public testsupport::OpenEstimateWindowTest {
protected:
    void SetUp() override {
        m_savedHooks = windowHooks();
        InstallDuctAggregationHooks();
        // The duct edition: quaddle stands in the program folder.
        SetProgramFolderPath(QStringLiteral(ESTIMATE_BIN_DIR));
        OpenEstimateWindowTest::SetUp();
        ASSERT_TRUE(window->editions().duct);
        // The start-up has created the form once the first showing was painted.
        ASSERT_TRUE(QTest::qWaitFor([] { return DuctAggregationForm() != nullptr; }, 30000));
    }
    void TearDown() override {
        OpenEstimateWindowTest::TearDown();
        SetProgramFolderPath(QString());
        windowHooks() = m_savedHooks;
    }
    void takeOffQuaddleLines() {
        ActionPickupShowExecute(*window);
        for (const char* line : kQuaddleLines)
            ASSERT_EQ(window->commandReceiver()->handleInProcess(U(line)), CommandOutcome::Done) << line;
    }
    // The sheet's rows made from the quaddle lines, in sheet order (the estimate's own take-off of the sheet
    // is aggregated with them, into rows of other names).
    std::vector<const TItemRecord*> quaddleRows() const {
        const QStringList names = {U("亜鉛鉄板ダクト;0.5mm"), U("亜鉛鉄板ダクト;0.6mm"), U("消耗品費;"), U("取付費;")};
        std::vector<const TItemRecord*> rows;
        for (const TItemRecord& r : window->dataSet().Items)
            if (r.RowType > 100 && names.contains(r.Name)) rows.push_back(&r);
        return rows;
    }
    static qint64 handMadeRows(const std::vector<TItemRecord>& items) {
        return std::count_if(items.begin() + 1, items.end(), [](const TItemRecord& r) { return r.RowType <= 100; });
    }
    QByteArray sheetFile() const {
        QFile f(ItemWorkPath(window->dataSet().CurrentSheet));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Closes the modal form, once it is open, by the named button.
    void whenFormOpen(const char* button) {
        QTimer::singleShot(0, window.get(), [button] {
            TFKq_DataSort* form = DuctAggregationForm();
            ASSERT_TRUE(form && form->isVisible());
            auto* b = form->findChild<TGradBtn*>(QString::fromLatin1(button));
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        });
    }

    EstimateWindowHooks m_savedHooks;
};

TEST_F(DuctAggregationHandOffTest, EstimateButtonAggregatesTheTakeOffIntoTheSheet) {
    // The sheet's own rows all come before the take-off's (their keys start at 1, the take-off's at a million
    // per category): without its statutory welfare row and total line the new lines fall inside the sheet's sums.
    auto& items = window->dataSet().Items;
    items.erase(std::remove_if(items.begin() + 1, items.end(),
                               [](const TItemRecord& r) { return r.RowType == 97 || r.RowType == 99; }),
                items.end());
    ASSERT_TRUE(window->SAVERECORD(QStringLiteral("WRK")));
    const qint64 handMade = handMadeRows(window->dataSet().Items);
    ASSERT_GT(handMade, 0);
    takeOffQuaddleLines();
    GradBtn12Click(*window);   // 見積書作成
    EXPECT_EQ(window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 0);

    // The two 0.6mm lines merged, the 0.5mm line before them, a consumables and an installation line after.
    const auto rows = quaddleRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->Name, U("亜鉛鉄板ダクト;0.5mm"));
    EXPECT_EQ(rows[1]->Name, U("亜鉛鉄板ダクト;0.6mm"));
    EXPECT_EQ(rows[1]->NetQuantity, Money::parseOr0(U("26.5")));
    EXPECT_EQ(rows[1]->PresentQuantity, Money::fromInt(27));   // 16 + 11 (10.5 rounded as it joins)
    EXPECT_EQ(rows[2]->Name, U("消耗品費;"));
    EXPECT_EQ(rows[2]->NetPrice, Money::parseOr0(U("16962.5")));
    EXPECT_EQ(rows[3]->Name, U("取付費;"));
    // Recalculated by the sheet: quantity × unit price.
    EXPECT_EQ(rows[1]->PresentAmount, Money::fromInt(27 * 6000));
    EXPECT_EQ(rows[3]->PresentAmount, Money::fromInt(1700 * 8 + 1800 * 27));
    // The hand-made rows stay, the sheet's title row among them.
    EXPECT_EQ(handMadeRows(window->dataSet().Items), handMade);
    // The settings of the run are the sheet's.
    EXPECT_TRUE(QFile::exists(DataSortWorkPath(window->dataSet().CurrentSheet)));
}

// An aggregation after which the sheet cannot be computed (a take-off line of 999,999,999,999 m2 at
// 99,999,999,999) is not taken: the sheet, its work file, its settings file and its undo level stay, and the user
// is told why.
// With the sheet's total line the new line lands below it (the aggregation's own amount leaves the range);
// without it, inside the sheet's sums (the sheet cannot be computed).
TEST_F(DuctAggregationHandOffTest, AnAggregationBeyondTheRangeOfAmountsLeavesTheSheet) {
  for (const bool withTotalLine : {true, false}) {
    SCOPED_TRACE(withTotalLine);
    if (!withTotalLine) {
        auto& items = window->dataSet().Items;
        items.erase(std::remove_if(items.begin() + 1, items.end(),
                                   [](const TItemRecord& r) { return r.RowType == 97 || r.RowType == 99; }),
                    items.end());
        ASSERT_TRUE(window->SAVERECORD(QStringLiteral("WRK")));
    }
    const QByteArray before = sheetFile();
    bool settingsExisted = false;
    const QByteArray settingsBefore = workfiles_detail::readBytes(DataSortWorkPath(1), &settingsExisted);
    ActionPickupShowExecute(*window);
    ASSERT_EQ(window->commandReceiver()->handleInProcess(
                  U("WM_DATAWRITE;亜鉛鉄板ダクト;0.6mm;㎡;99999999999;99999999999;0;0;999999999999;999999999999;0;0;"
                    "10;1201;;1;0;0;0;3;;500;600;1500;1800;500;300;10;0;0;0;2;1.6;1.6;0;0;0;0;0;1;0;;0;;;;;;複合単価;")),
              CommandOutcome::Done);
    prompt.clear();
    const int level = WorkStateOf(*window).undoLevel();
    GradBtn12Click(*window);   // 見積書作成
    EXPECT_EQ(sheetFile(), before);
    bool settingsExist = false;
    EXPECT_EQ(workfiles_detail::readBytes(DataSortWorkPath(1), &settingsExist), settingsBefore);
    EXPECT_EQ(settingsExist, settingsExisted);
    EXPECT_TRUE(quaddleRows().empty());
    EXPECT_EQ(WorkStateOf(*window).undoLevel(), level);
    EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("金額が計算できる範囲を超えるため、データは変更されていません。")))
        << prompt.texts().join(QLatin1Char('\n')).toStdString();
  }
}

// The estimate's other sheet stands at 900,000,000,000,000 (near-limit.est2): a take-off line of `quantity` m2
// at 100,000,000,000 makes a sheet the engine computes, and an estimate it computes only while the sum stays in
// the range. An aggregation beyond it is refused as a line is: the sheet's work file, its settings file, the rows
// and totals the window shows and its undo level stay, and the user is told which breakdown row.
struct NearLimitCase {
    const char* quantity;
    bool refused;
};

class DuctAggregationNearTheLimitTest : public DuctAggregationHandOffTest,
                                        public ::testing::WithParamInterface<NearLimitCase> {
protected:
    QStringList arguments() const override {
        return {QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/near-limit.est2")};
    }
};

TEST_P(DuctAggregationNearTheLimitTest, AnAggregationThatTakesTheEstimateBeyondTheRangeIsRefused) {
    EstimateDataSet& ds = window->dataSet();
    ASSERT_EQ(ds.CurrentSheet, 1);
    ASSERT_EQ(ds.Breakdown.at(2).PresentTotal, Money::fromInt(900000000000000));
    const testsupport::SheetAsItStood before(ds, 1);
    ASSERT_EQ(before.estimatePresentTotal(), before.sheetTotal() + Money::fromInt(900000000000000));

    ActionPickupShowExecute(*window);
    const QString line = U("WM_DATAWRITE;亜鉛鉄板ダクト;0.6mm;㎡;100000000000;100000000000;0;0;%1;%1;0;0;"
                           "10;1201;;1;0;0;0;3;;500;600;1500;1800;500;300;10;0;0;0;2;1.6;1.6;0;0;0;0;0;1;0;;0;;;;;;複合単価;")
                             .arg(QLatin1String(GetParam().quantity));
    ASSERT_EQ(window->commandReceiver()->handleInProcess(line), CommandOutcome::Done);
    prompt.clear();
    const int level = WorkStateOf(*window).undoLevel();
    GradBtn12Click(*window);   // 見積書作成

    if (!GetParam().refused) {
        // The sheet and the estimate take the new total.
        ASSERT_EQ(quaddleRows().size(), 3u);
        EXPECT_GT(ds.Breakdown[1].PresentTotal, Money::fromInt(10000000000000));
        EXPECT_EQ(ds.EstimatePresentTotal, ds.Breakdown[1].PresentTotal + Money::fromInt(900000000000000));
        EXPECT_EQ(prompt.texts(), QStringList());
        return;
    }
    before.expectKept(ds);
    EXPECT_TRUE(quaddleRows().empty());
    EXPECT_EQ(WorkStateOf(*window).undoLevel(), level);
    EXPECT_EQ(prompt.texts(), QStringList{U("金額が計算できる範囲を超えるため、データは変更されていません。\r\n内訳 no:2")});
}

INSTANTIATE_TEST_SUITE_P(Quantities, DuctAggregationNearTheLimitTest,
                         ::testing::Values(NearLimitCase{"1000", true}, NearLimitCase{"100", false}),
                         [](const auto& info) { return info.param.refused ? "Refused" : "Taken"; });

TEST_F(DuctAggregationHandOffTest, OptionsCancelledLeaveTheSheetAndTransferAggregates) {
    const QByteArray before = sheetFile();
    const QStringList settingsBefore = platform::readLines(DataSortWorkPath(window->dataSet().CurrentSheet));
    takeOffQuaddleLines();
    whenFormOpen("Button12");   // キャンセル
    ActionDactAnzOptExecute(*window);
    EXPECT_EQ(sheetFile(), before);
    EXPECT_TRUE(quaddleRows().empty());
    EXPECT_EQ(platform::readLines(DataSortWorkPath(window->dataSet().CurrentSheet)), settingsBefore);

    ActionPickupShowExecute(*window);
    whenFormOpen("Button11");   // 積算転記
    ActionDactAnzOptExecute(*window);
    EXPECT_EQ(quaddleRows().size(), 4u);
}

TEST_F(DuctAggregationHandOffTest, OpeningTheTakeOffPagePreloadsTheSheetsSettings) {
    DuctAggregationSettings s;
    s.row(1).cutcb = true;
    s.row(1).NN = U("角ダクト取付費");
    ASSERT_TRUE(WriteDuctSettingsFile(DataSortWorkPath(window->dataSet().CurrentSheet), s));
    ActionPickupShowExecute(*window);
    EXPECT_EQ(DuctAggregationForm()->settings(), s);
}

}  // namespace
