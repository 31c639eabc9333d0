// The piping take-off end to end in the real main window: the pollex stand-in's lines arrive on the take-off
// page as records, the hand-off runs the piping aggregation form, and the sheet holds the aggregated rows.
#include "PipingStandIn.h"

#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/TFDataSort.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/PipingAggregationWiring.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/WindowHooks.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "support/OpenEstimateWindow.h"
#include "support/SheetAsItStood.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class PipingHandOffTest : public testsupport::OpenEstimateWindowTest {
protected:
    // An empty estimate: its one sheet has no take-off yet.
    QStringList arguments() const override { return {}; }
    void SetUp() override {
        OpenEstimateWindowTest::SetUp();
        InstallPipingAggregationHooks();
        windowHooks().CreatePipingAggregation(*window);
        ASSERT_NE(PipingAggregationForm(), nullptr);
    }
    void TearDown() override {
        auto& h = windowHooks();
        h.ReleasePipingAggregation(*window);
        h.CreatePipingAggregation = nullptr;
        h.ReleasePipingAggregation = nullptr;
        h.RunPipingAggregation = nullptr;
        h.PipingCostTableReference = nullptr;
        OpenEstimateWindowTest::TearDown();
    }
    CommandOutcome send(const QString& line) { return window->commandReceiver()->handleInProcess(line); }
    const TItemRecord* row(const QString& name) const {
        const auto& items = window->dataSet().Items;
        const auto it = std::find_if(items.begin() + 1, items.end(), [&](const TItemRecord& r) { return r.Name == name; });
        return it == items.end() ? nullptr : &*it;
    }
};

}  // namespace

TEST_F(PipingHandOffTest, StandInLinesOnTheTakeoffPageBecomeTheSheetsRows) {
    ActionPickupWzExecute(*window);
    const entry::DialogArguments args = entry::DialogArguments::parse(U("1;15;0;系統1;0;/db;"));
    const auto items = standin::SampleItems(standin::Kind::PipeMaterial, 0);
    ASSERT_EQ(send(standin::SampleLine(items[0], args, Money::fromInt(25))), CommandOutcome::Done);
    ASSERT_EQ(send(standin::SampleLine(items[0], args, Money::fromInt(5))), CommandOutcome::Done);
    ASSERT_EQ(send(standin::SampleLine(items[1], args, Money::fromInt(12))), CommandOutcome::Done);
    const qint32 sheet = window->dataSet().CurrentSheet;
    ASSERT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(sheet)).size(), 3u);

    GradBtn6Click(*window);   // 見積書作成: the hand-off without the form
    // The two records of the same line merge: 25 + 5 m at 420 / 530.
    const TItemRecord* sgp20 = row(U("配管用炭素鋼鋼管(白);20A"));
    ASSERT_NE(sgp20, nullptr);
    EXPECT_EQ(sgp20->NetQuantity, Money::fromInt(30));
    EXPECT_EQ(sgp20->NetPrice, Money::fromInt(420));
    EXPECT_EQ(sgp20->RowType, 110);
    ASSERT_NE(row(U("配管用炭素鋼鋼管(白);25A")), nullptr);
    // Labour: 0.12 × 30 + 0.15 × 12 = 5.4 units on one line of pipe group 1.
    const TItemRecord* labour = row(U("配管工事費;"));
    ASSERT_NE(labour, nullptr);
    EXPECT_EQ(labour->NetQuantity, Money::parse(u"5.4").value());
    // The sheet's file holds what the window shows; the take-off stays on file.
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(sheet)).size(), window->dataSet().Items.size() - 1);
    EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(sheet)).size(), 3u);
}

TEST_F(PipingHandOffTest, ClosingTheSettingsFormAggregatesNothing) {
    ActionPickupWzExecute(*window);
    const entry::DialogArguments args = entry::DialogArguments::parse(U("1;15;0;系統1;0;/db;"));
    const auto items = standin::SampleItems(standin::Kind::PipeMaterial, 0);
    ASSERT_EQ(send(standin::SampleLine(items[0], args, Money::fromInt(25))), CommandOutcome::Done);
    const qint32 sheet = window->dataSet().CurrentSheet;
    const std::vector<TItemRecord> before = ReadRecordFile<TItemRecord>(ItemWorkPath(sheet));
    QTimer::singleShot(0, window.get(), [] { PipingAggregationForm()->reject(); });
    const size_t takeoff = window->dataSet().Pickups.size();
    SpeedButton17Click(*window);   // 集計ｵﾌﾟｼｮﾝ
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(sheet)), before);
    // The take-off list is still there: the next line adds to it, and its file keeps every record.
    EXPECT_EQ(window->dataSet().Pickups.size(), takeoff);
    ASSERT_EQ(send(standin::SampleLine(items[1], args, Money::fromInt(5))), CommandOutcome::Done);
    EXPECT_EQ(window->dataSet().Pickups.size(), takeoff + 1);
    EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(sheet)).size(), takeoff);
    // 集計実行 runs it.
    QTimer::singleShot(0, window.get(), [] { PipingAggregationForm()->findChild<QAbstractButton*>(QStringLiteral("Button1"))->click(); });
    SpeedButton17Click(*window);
    const auto after = ReadRecordFile<TItemRecord>(ItemWorkPath(sheet));
    EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                            [](const TItemRecord& r) { return r.Name == U("配管用炭素鋼鋼管(白);20A"); }));
}

// The estimate's other sheet stands at 900,000,000,000,000 (near-limit.est2): `quantity` m of the first pipe
// makes a sheet the engine computes, and an estimate it computes only while the sum stays in the range. An
// aggregation beyond it is refused as a line is: the sheet's work file, its settings file, the rows and totals
// the window shows and its undo level stay, and the user is told which breakdown row.
namespace {
struct NearLimitCase {
    qint64 quantity;
    bool refused;
};

class PipingNearTheLimitTest : public PipingHandOffTest, public ::testing::WithParamInterface<NearLimitCase> {
protected:
    QStringList arguments() const override {
        return {QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/near-limit.est2")};
    }
};
}  // namespace

TEST_P(PipingNearTheLimitTest, AnAggregationThatTakesTheEstimateBeyondTheRangeIsRefused) {
    EstimateDataSet& ds = window->dataSet();
    ASSERT_EQ(ds.CurrentSheet, 1);
    ASSERT_EQ(ds.Breakdown.at(2).PresentTotal, Money::fromInt(900000000000000));
    const testsupport::SheetAsItStood before(ds, 1);
    ASSERT_EQ(before.estimatePresentTotal(), before.sheetTotal() + Money::fromInt(900000000000000));

    ActionPickupWzExecute(*window);
    const entry::DialogArguments args = entry::DialogArguments::parse(U("1;15;0;系統1;0;/db;"));
    const auto items = standin::SampleItems(standin::Kind::PipeMaterial, 0);
    ASSERT_EQ(send(standin::SampleLine(items[0], args, Money::fromInt(GetParam().quantity))), CommandOutcome::Done);
    prompt.clear();
    const int level = WorkStateOf(*window).undoLevel();
    GradBtn6Click(*window);   // 見積書作成

    if (!GetParam().refused) {
        // The sheet and the estimate take the new total.
        ASSERT_NE(row(U("配管用炭素鋼鋼管(白);20A")), nullptr);
        EXPECT_GT(ds.Breakdown[1].PresentTotal, Money::fromInt(10000000000000));
        EXPECT_EQ(ds.EstimatePresentTotal, ds.Breakdown[1].PresentTotal + Money::fromInt(900000000000000));
        EXPECT_EQ(prompt.texts(), QStringList());
        return;
    }
    before.expectKept(ds);
    EXPECT_EQ(row(U("配管用炭素鋼鋼管(白);20A")), nullptr);
    EXPECT_EQ(WorkStateOf(*window).undoLevel(), level);
    EXPECT_EQ(prompt.texts(), QStringList{U("金額が計算できる範囲を超えるため、データは変更されていません。\r\n内訳 no:2")});
}

INSTANTIATE_TEST_SUITE_P(Quantities, PipingNearTheLimitTest,
                         ::testing::Values(NearLimitCase{200000000000, true}, NearLimitCase{20000000000, false}),
                         [](const auto& info) { return info.param.refused ? "Refused" : "Taken"; });

TEST_F(PipingHandOffTest, TheSheetsMenusStayOffWhileTheTakeoffIsShownAfterAnAggregation) {
    auto menusOn = [this] {
        QStringList on;
        for (const char* name : {"File1", "Meisai_menu", "Item_menu", "Codemenu", "ConvMenu"})
            if (auto* m = window->findChild<QMenu*>(QLatin1String(name)); m && m->isEnabled()) on << QLatin1String(name);
        return on;
    };
    ActionPickupWzExecute(*window);
    ASSERT_EQ(menusOn(), QStringList());
    const entry::DialogArguments args = entry::DialogArguments::parse(U("1;15;0;系統1;0;/db;"));
    const auto items = standin::SampleItems(standin::Kind::PipeMaterial, 0);
    ASSERT_EQ(send(standin::SampleLine(items[0], args, Money::fromInt(25))), CommandOutcome::Done);
    // 集計ｵﾌﾟｼｮﾝ → 集計実行 on the page: the sheet is aggregated, the take-off stays shown.
    QTimer::singleShot(0, window.get(), [] { PipingAggregationForm()->findChild<QAbstractButton*>(QStringLiteral("Button1"))->click(); });
    SpeedButton17Click(*window);
    ASSERT_NE(row(U("配管用炭素鋼鋼管(白);20A")), nullptr);
    ASSERT_EQ(window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 1);
    EXPECT_EQ(menusOn(), QStringList());
    // Back on the sheet they are there again.
    GradBtn6Click(*window);
    EXPECT_EQ(menusOn(), (QStringList{U("File1"), U("Meisai_menu"), U("Codemenu"), U("ConvMenu")}));
}
