// What the start-up leaves until the first screen is painted: the duct edition's aggregation form and the
// program's dialogs (finishingStartup) come once, after that paint, or at once when the user or a hand-off
// reaches the program before it.
#include "common/GridColWidths.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/dialogs/TFKq_DataSort.h"
#include "estimate/dialogs/Tfpickupedit.h"
#include "estimate/window/UnitPricePane.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/DuctAggregationWiring.h"
#include "estimate/window/EstimateListPage.h"
#include "estimate/window/EstimateListWiring.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/OpenEstimateWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

class DeferredStartupTest : public testsupport::OpenEstimateWindowTest {
protected:
    void SetUp() override {
        m_savedHooks = windowHooks();
        InstallDuctAggregationHooks();
        // The duct edition: quaddle stands in the program folder.
        SetProgramFolderPath(QStringLiteral(ESTIMATE_BIN_DIR));
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
        window = std::make_unique<TFESTIMATE>(arguments());
        finishing = std::make_unique<QSignalSpy>(window.get(), &TFESTIMATE::finishingStartup);
        // show() runs the first showing; no event has been handled yet, so nothing is painted.
        window->show();
    }
    void TearDown() override {
        finishing.reset();
        OpenEstimateWindowTest::TearDown();
        SetProgramFolderPath(QString());
        windowHooks() = m_savedHooks;
    }
    int formCount() const { return int(window->findChildren<TFKq_DataSort*>().size()); }
    // What the first showing leaves to the start-up's end: the duct page's program buttons and the part folders.
    void expectHiddenPagesFilled() const {
        EXPECT_NE(window->findChild<QPushButton*>(QStringLiteral("SpeedButton6")), nullptr);
        UnitPricePane* pane = UnitPricePaneOf(*window);
        ASSERT_NE(pane, nullptr);
        pane->makePartsTab();   // its controls wait for the tab's first showing
        auto* folders = window->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        ASSERT_NE(folders, nullptr);
        EXPECT_GT(folders->topLevelItemCount(), 0);
        // The estimate list's page, its menu standing in the menu bar where its title stood from the start.
        EstimateListPage* list = EstimateListPageOf(*window);
        ASSERT_NE(list, nullptr);
        QList<QAction*> titled;
        for (QAction* a : window->menuBar()->actions())
            if (a->text() == EstimateListPage::menuTitle()) titled << a;
        EXPECT_EQ(titled, QList<QAction*>{list->menu()->menuAction()});
        EXPECT_FALSE(titled.value(0) && titled.value(0)->isEnabled());
    }

    std::unique_ptr<QSignalSpy> finishing;
    EstimateWindowHooks m_savedHooks;
};

TEST_F(DeferredStartupTest, TheFormAndTheDialogsComeOnceJustAfterTheFirstPaint) {
    ASSERT_TRUE(window->editions().duct);
    EXPECT_EQ(formCount(), 0);
    EXPECT_EQ(finishing->count(), 0);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(formCount(), 1);
    EXPECT_EQ(DuctAggregationForm(), window->findChild<TFKq_DataSort*>());

    // Later paints, a later showing and a second call change nothing.
    window->repaint();
    window->hide();
    window->show();
    QTest::qWait(50);
    window->FinishStartup();
    EXPECT_EQ(finishing->count(), 1);
    EXPECT_EQ(formCount(), 1);
}

TEST_F(DeferredStartupTest, TheUserReachingTheWindowBeforeThePaintFinishesTheStartUpFirst) {
    const std::pair<const char*, std::function<void(QWidget*)>> inputs[] = {
        {"key", [](QWidget* w) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &key);
         }},
        {"click", [](QWidget* w) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &press);
         }},
    };
    for (const auto& [name, send] : inputs) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        ASSERT_EQ(finishing->count(), 0);
        // Sent straight to a widget of the window, before the event loop has run once.
        send(window->grid());
        EXPECT_EQ(finishing->count(), 1);
        EXPECT_EQ(formCount(), 1);
        expectHiddenPagesFilled();
        QTest::qWait(50);
        EXPECT_EQ(finishing->count(), 1);
    }
}

TEST_F(DeferredStartupTest, AHandOffBeforeTheStartUpFinishedMakesTheOneForm) {
    ASSERT_EQ(formCount(), 0);
    // The take-off page opening reads the sheet's aggregation settings into the form.
    windowHooks().ReadDuctAggregationSettings(*window, DataSortWorkPath(1));
    EXPECT_EQ(formCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(formCount(), 1);
}

TEST_F(DeferredStartupTest, TheBaseCostFormComesAfterThePaintOrWithTheFirstTakeoffPage) {
    const auto forms = [this] { return int(window->findChildren<Tfpickupedit*>().size()); };
    EXPECT_EQ(forms(), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(forms(), 1);

    // The take-off page shown before the paint makes it, once.
    TearDown();
    SetUp();
    ASSERT_EQ(forms(), 0);
    ActionPickupShowExecute(*window);
    EXPECT_EQ(forms(), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(forms(), 1);
    EXPECT_NE(window->findChild<QDialog*>(QStringLiteral("fpickupedit")), nullptr);
}

TEST_F(DeferredStartupTest, TheHiddenPagesAreFilledJustAfterThePaint) {
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    expectHiddenPagesFilled();
}

TEST_F(DeferredStartupTest, ASessionEndedBeforeThePaintSavesTheTakeoffWidthsItRead) {
    // Saved by the previous run; the take-off grid would otherwise save its default widths over them.
    QList<int> widths;
    for (int i = 0; i < 12; ++i) widths << 31 + i;
    const QString folder = DataFolderPath();
    ASSERT_TRUE(SaveGridColWidthFile(folder, QStringLiteral("Pickupgrid"), widths));
    window->EndSession();
    QList<int> after(widths.size(), 0);
    ASSERT_TRUE(LoadGridColWidthFile(folder, QStringLiteral("Pickupgrid"), after));
    EXPECT_EQ(after, widths);
}

// An empty start records its first step: the work files, the snapshot and the backup are there and open, the
// previous run's backup set aside, whether the start-up finished after the paint or at the user's first key.
class EmptyStartTest : public DeferredStartupTest {
protected:
    void SetUp() override {
        // The previous run's backup (the two-sheet estimate), there before the window starts.
        previous = platform::readAllBytes(QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/whole.est2"));
        const QString backup = platform::joinPath(platform::dataFolder(), QStringLiteral("backup/backup.est2"));
        QDir().mkpath(QFileInfo(backup).path());
        EXPECT_TRUE(platform::writeFileAtomically(backup, previous));
        DeferredStartupTest::SetUp();
    }
    QStringList arguments() const override { return {}; }
    QByteArray previous;
};

TEST_F(EmptyStartTest, TheFirstStepIsRecordedAndItsFilesOpen) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"paint", [this] { ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000)); }},
        {"key", [this] {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QCoreApplication::sendEvent(window->grid(), &key);
         }},
    };
    for (const auto& [name, finish] : ways) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        finish();
        EXPECT_EQ(finishing->count(), 1);
        EXPECT_EQ(window->statusPanelText(4), QStringLiteral("1/1"));
        for (const QString& file : {HeadWorkPath(), ItemWorkPath(1), WorkState::HeadSnapshotPath(1),
                                    WorkState::ItemSnapshotPath(1, 1), HeadWorkPath(QStringLiteral("UND"))})
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EstimateDataSet fromWork;
        LoadHeadWork(fromWork);
        EXPECT_EQ(fromWork.ItemMax, 1);
        // The copy the estimate counts as saved is the estimate as it stands.
        const QString exported = m_appData.path() + QStringLiteral("/exported.est2");
        ASSERT_TRUE(ExportEst2(window->dataSet(), exported, 0, false));
        EXPECT_EQ(platform::readLines(DbSaveFilePath()), platform::readLines(exported));
        EXPECT_FALSE(WorkStateOf(*window).IsModified());

        WorkStateOf(*window).flushBackup();
        EXPECT_EQ(platform::readAllBytes(WorkState::PreviousBackupFilePath()), previous);
        EstimateDataSet fromBackup;
        QString error;
        EXPECT_TRUE(ImportEst2(fromBackup, WorkState::BackupFilePath(), &error)) << error.toStdString();
    }
}

}  // namespace
