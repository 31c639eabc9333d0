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
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/CostTablePage.h"
#include "estimate/window/EstimateListWiring.h"
#include "estimate/window/MadeLater.h"
#include "estimate/window/TakeoffPage.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/OpenEstimateWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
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
        if (hiddenPagesAtOnce) {
            BuildTakeoffPages(*window);
            MakeWaitingControls(window->findChild<QWidget*>(QStringLiteral("TabSheet31")));
        }
        if (itemsFirst) window->MakeMenuItems();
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

    // The take-off pages and what comes with them, each counted.
    std::vector<int> takeoffPagesMade() const {
        auto* dact = window->findChild<QWidget*>(QStringLiteral("TabSheetDact"));
        return {int(window->findChildren<TakeoffPage*>().size()), int(window->findChildren<CostTablePage*>().size()),
                int(window->findChildren<QWidget*>(QStringLiteral("TabSheetPickup")).size()),
                int(window->findChildren<QWidget*>(QStringLiteral("TabWZ")).size()),
                int(window->findChildren<QAction*>(QStringLiteral("ActionPickupShow")).size()),
                dact ? int(dact->findChildren<QPushButton*>(QStringLiteral("GradBtn8")).size()) : -1};
    }
    void waitForTheStartUpsEnd() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    }

    std::unique_ptr<QSignalSpy> finishing;
    EstimateWindowHooks m_savedHooks;
    // The pages not on the first screen made right after the window, as they were made with it.
    bool hiddenPagesAtOnce = false;
    bool itemsFirst = false;   // the menus' items made before the first showing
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

// The menus' items come with the start-up's end; a key reaching the program first makes them before the key is
// looked up, so it runs its command, once.
TEST_F(DeferredStartupTest, AMenuKeyBeforeThePaintRunsItsCommandOnce) {
    const struct {
        const char* name;
        QKeySequence key;
        std::function<int(TFESTIMATE&)> state;   // what the command changes
        int change;                              // by how much, run once
    } cases[] = {
        {"左ペイン開閉", QKeySequence(Qt::CTRL | Qt::Key_P),
         [](TFESTIMATE& w) { return int(w.findChild<QWidget*>(QStringLiteral("SplitView1"))->isVisible()); }, -1},
        {"割  込", QKeySequence(Qt::SHIFT | Qt::Key_I),
         [](TFESTIMATE& w) { return int(w.dataSet().Items.size()); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(window->menuItemsMade());
        const int before = c.state(*window);
        QApplication::setActiveWindow(window.get());
        window->grid()->setFocus();
        QTest::keySequence(window->grid(), c.key);
        EXPECT_EQ(finishing->count(), 1);
        EXPECT_EQ(c.state(*window), before + c.change);
    }
}

// A mnemonic as the first key opens its menu with the menu's items in it.
TEST_F(DeferredStartupTest, AMnemonicBeforeThePaintOpensItsMenuWithItsItems) {
    auto* file = window->findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(window->menuItemsMade());
    QApplication::setActiveWindow(window.get());
    window->grid()->setFocus();
    QTest::keyClick(window->grid(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(finishing->count(), 1);
    EXPECT_TRUE(file->isVisible());
    EXPECT_TRUE(file->actions().contains(window->findChild<QAction*>(QStringLiteral("ActionNewEstimate"))));
    file->hide();
}

// The menus hold the same items, in the same order, with the same captions, keys and states, whether they were
// made before the first showing or by the start-up's end after its paint.
TEST_F(DeferredStartupTest, TheMenusAreTheSameWheneverTheirItemsAreMade) {
    const auto dump = [](TFESTIMATE& w) {
        QStringList lines;
        std::function<void(const QMenu*, const QString&)> walk = [&](const QMenu* menu, const QString& indent) {
            lines << indent + menu->objectName() + QLatin1Char(' ') + menu->title();
            for (const QAction* a : menu->actions()) {
                lines << indent + QStringLiteral("  %1|%2|%3|%4|%5|%6")
                                      .arg(a->objectName(), a->text(), a->shortcut().toString())
                                      .arg(a->isSeparator())
                                      .arg(a->isVisible())
                                      .arg(a->isEnabled());
                if (a->menu()) walk(a->menu(), indent + QStringLiteral("    "));
            }
        };
        for (const QAction* a : w.menuBar()->actions())
            if (a->menu()) walk(a->menu(), QString());
        for (const char* name : {"PopupMenu1", "Popup_item_Menu"})
            walk(w.findChild<QMenu*>(QLatin1String(name)), QString());
        return lines;
    };
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    const QStringList afterThePaint = dump(*window);
    // Made late, they still carry what the window set before: the duct edition's help only, and the estimate
    // list's command at the head of the file menu.
    for (const auto& [name, shown] : {std::pair{"N83", false}, {"N85", false}, {"N87", true}, {"N91", true}}) {
        const auto* help = window->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(help, nullptr) << name;
        EXPECT_EQ(help->isVisible(), shown) << name;
    }
    EXPECT_EQ(window->findChild<QMenu*>(QStringLiteral("File1"))->actions().value(0),
              window->findChild<QAction*>(QStringLiteral("Actionfilelist")));

    TearDown();
    itemsFirst = true;
    SetUp();
    ASSERT_TRUE(window->menuItemsMade());
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(dump(*window), afterThePaint);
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

// An empty start shows neither the pages that carry the take-off controls nor the breakdown list's ribbon.
class PagesMadeLaterTest : public DeferredStartupTest {
protected:
    QStringList arguments() const override { return {}; }
};

TEST_F(PagesMadeLaterTest, TheTakeoffPagesComeOnceWithWhateverReachesThemFirst) {
    const std::vector<int> none(6, 0), once(6, 1);
    QTabWidget* pages = nullptr;
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"paint", [this] { waitForTheStartUpsEnd(); }},
        {"数量調書", [this] { ActionPickupShowExecute(*window); }},
        {"代価表", [this] { ActionDaikaActiveExecute(*window); }},
        {"the page shown", [&pages] { pages->setCurrentIndex(1); }},
        {"the page looked up", [this] { TakeoffPageOf(*window); }},
    };
    for (const auto& [name, reach] : ways) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(takeoffPagesMade(), none);
        reach();
        EXPECT_EQ(takeoffPagesMade(), once);
        // Shown at once, the page is painted with its controls.
        if (pages->currentIndex() == 1) {
            EXPECT_TRUE(TakeoffPageOf(*window)->isVisible());
        }
        waitForTheStartUpsEnd();
        EXPECT_EQ(takeoffPagesMade(), once);
        EXPECT_EQ(pages->indexOf(CostTablePageOf(*window)), 2);
    }
}

TEST_F(PagesMadeLaterTest, TheSystemNamesReadAtTheFirstShowingAreTheTakeoffPagesMadeLater) {
    // Named before the start, renamed after it: the page shows the names the start read, as it did when it
    // was made with the window.
    const QString names = KeitoNamePath(false);
    const auto writeName = [&names](const char* name) {
        QDir().mkpath(QFileInfo(names).path());
        ASSERT_TRUE(platform::writeLines(names, {QStringLiteral("[KEITO_NAME2]=") + QString::fromUtf8(name)}));
    };
    TearDown();
    SetDataFolderPath(platform::dataFolder());
    writeName("東棟");
    SetUp();
    writeName("西棟");
    ASSERT_EQ(window->findChildren<TakeoffPage*>().size(), 0);
    TakeoffPage* page = TakeoffPageOf(*window);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->systemTabs()->tabText(0), QString::fromUtf8("系統1"));
    EXPECT_EQ(page->systemTabs()->tabText(1), QString::fromUtf8("東棟"));
}

// The piping edition keeps its system names in wz_data. The take-off pages are made after the window has looked
// its editions up, yet their place was settled before: the names must still come from, and go to, wz_data.
class PipingEditionNamesTest : public testsupport::OpenEstimateWindowTest {
protected:
    void SetUp() override {
        // A program folder with the build's programs and seeds, and pollex: the piping edition is present.
        ASSERT_TRUE(program.isValid());
        const QDir bin(QStringLiteral(ESTIMATE_BIN_DIR));
        for (const QString& name : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFile::link(bin.filePath(name), program.filePath(name)));
        if (!QFile::exists(program.filePath(QStringLiteral("pollex")))) {
            ASSERT_TRUE(platform::writeLines(program.filePath(QStringLiteral("pollex")), {}));
        }
        SetProgramFolderPath(program.path());
        // The estimator named system 2 in the piping edition's file; the duct edition's file names it otherwise.
        SetDataFolderPath(platform::dataFolder());
        write(KeitoNamePath(true), "東棟");
        write(KeitoNamePath(false), "ダクト系統");
        OpenEstimateWindowTest::SetUp();
    }
    void TearDown() override {
        OpenEstimateWindowTest::TearDown();
        SetProgramFolderPath(QString());
    }
    QStringList arguments() const override { return {}; }
    static void write(const QString& path, const char* name) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(platform::writeLines(path, {QStringLiteral("[KEITO_NAME2]=") + QString::fromUtf8(name)}));
    }
    static QString stored(bool piping) {
        SystemNameList names;
        ::ReadKeitoNames(KeitoNamePath(piping), names);
        return names[1];
    }
    QTemporaryDir program;
};

TEST_F(PipingEditionNamesTest, TheNamesAreReadFromAndWrittenToThePipingEditionsFile) {
    ASSERT_TRUE(window->editions().piping);
    TakeoffPage* page = TakeoffPageOf(*window);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->systemTabs()->tabText(1), QString::fromUtf8("東棟"));
    // Renamed on the page: the piping edition's file changes, the duct edition's does not.
    page->systemTabs()->setCurrentIndex(1);
    prompt.answerInput(QString::fromUtf8("西棟"));
    page->Button5Click();
    EXPECT_EQ(page->systemTabs()->tabText(1), QString::fromUtf8("西棟"));
    EXPECT_EQ(stored(true), QString::fromUtf8("西棟"));
    EXPECT_EQ(stored(false), QString::fromUtf8("ダクト系統"));
}

TEST_F(PagesMadeLaterTest, TheControlsMadeLaterTakeTheirPlaceInTheTabOrder) {
    const auto tabOrder = [this] {
        QStringList names;
        for (QWidget* w = window->nextInFocusChain(); w != window.get(); w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus) names << w->objectName();
        return names;
    };
    waitForTheStartUpsEnd();
    const QStringList later = tabOrder();
    TearDown();
    hiddenPagesAtOnce = true;
    SetUp();
    waitForTheStartUpsEnd();
    EXPECT_EQ(tabOrder(), later);
    // Right after the controls the window made before them, ahead of those of the first showing.
    EXPECT_EQ(later.indexOf(QStringLiteral("Button5")), later.indexOf(QStringLiteral("User_sel")) + 1);
    EXPECT_EQ(later.indexOf(QStringLiteral("ButtonPrint2Breakdown")), later.indexOf(QStringLiteral("ButtonPrint2")) + 1);
}

// The breakdown list's ribbon (TabSheet31) is not on the first screen: its buttons come with the first of the
// start-up's end and its first showing, in their order, with their captions, and working as their actions.
TEST_F(PagesMadeLaterTest, TheBreakdownRibbonsButtonsComeWithItsFirstShowing) {
    QWidget* ribbon = nullptr;
    const auto buttons = [&ribbon] {
        QStringList shown;
        QLayout* row = ribbon->layout();
        for (int i = 0; row && i < row->count(); ++i)
            if (QWidget* b = row->itemAt(i)->widget())
                shown << b->objectName() + QLatin1Char(' ') + static_cast<QAbstractButton*>(b)->text() +
                             (b->isVisibleTo(ribbon) ? QString() : QStringLiteral(" hidden"));
        return shown;
    };
    hiddenPagesAtOnce = true;
    TearDown();
    SetUp();
    ribbon = window->findChild<QWidget*>(QStringLiteral("TabSheet31"));
    const QStringList atOnce = buttons();
    ASSERT_GE(atOnce.size(), 3);
    hiddenPagesAtOnce = false;

    const QString estimate = QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/whole.est2");
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"paint", [this] { waitForTheStartUpsEnd(); }},
        {"内訳表 chosen", [this] { window->findChild<QTabBar*>(QStringLiteral("TabControl1"))->setCurrentIndex(0); }},
        {"an estimate of several sheets sent to be opened",
         [this, &estimate] {
             EXPECT_EQ(window->commandReceiver()->handleInProcess(QStringLiteral("WM_FILESELECT;") + estimate + QLatin1Char(';')),
                       CommandOutcome::Done);
         }},
    };
    for (const auto& [name, reach] : ways) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        ribbon = window->findChild<QWidget*>(QStringLiteral("TabSheet31"));
        ASSERT_NE(ribbon, nullptr);
        EXPECT_TRUE(buttons().isEmpty());
        reach();
        EXPECT_EQ(buttons(), atOnce);
        for (auto* b : ribbon->findChildren<QToolButton*>()) {
            EXPECT_EQ(b->isEnabled(), b->defaultAction()->isEnabled()) << b->objectName().toStdString();
            if (ribbon->isVisible()) {
                EXPECT_EQ(b->isVisible(), b->defaultAction()->isVisible()) << b->objectName().toStdString();
            }
        }
        waitForTheStartUpsEnd();
        EXPECT_EQ(buttons(), atOnce);
    }
}

// Opened on an estimate, the duct edition shows its pane page with the sheet: its take-off buttons are made
// before the first paint.
TEST_F(DeferredStartupTest, AnEditionPageShownByTheFirstShowingHasItsTakeoffButtons) {
    ASSERT_EQ(finishing->count(), 0);
    auto* dact = window->findChild<QWidget*>(QStringLiteral("TabSheetDact"));
    ASSERT_NE(dact, nullptr);
    ASSERT_TRUE(dact->isVisible());
    for (const char* name : {"GradBtn8", "GradBtn11"}) {
        auto* b = dact->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isVisible()) << name;
    }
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

// What reaches the work files before the start-up finished finds the new estimate's first files: a line from
// another program, then an undo back to the snapshot the start recorded, and an export.
TEST_F(EmptyStartTest, WhatComesBeforeTheStartUpFinishedFindsTheNewEstimatesFiles) {
    const QString line = QStringLiteral("WM_DATAWRITE;角ダクト;500x300;m2;1500;1800;0;0;1;1;0;0;10;11999;;0;0;0;0;0;;;");
    const std::pair<const char*, std::function<void()>> firsts[] = {
        {"line and undo", [&] {
             window->commandReceiver()->handleInProcess(line);
             EXPECT_EQ(window->statusPanelText(4), QStringLiteral("2/2"));
             EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(1)).size(), 1u);
             WorkStateOf(*window).UndoExecute(QStringLiteral("UND"));
             EXPECT_EQ(window->statusPanelText(4), QStringLiteral("1/2"));
             EXPECT_EQ(window->dataSet().Items.size(), 1u);   // the sentinel alone: the empty sheet again
         }},
        {"export", [&] {
             const QString exported = m_appData.path() + QStringLiteral("/exported.est2");
             ASSERT_TRUE(ExportEst2(window->dataSet(), exported, 0, false));
             Est2Reader reader;
             const auto e = reader.read(platform::readAllBytes(exported));
             ASSERT_TRUE(e) << reader.errorString().toStdString();
             EXPECT_EQ(e->sheets.size(), 1u);
         }},
    };
    for (const auto& [name, first] : firsts) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        first();
        EXPECT_EQ(finishing->count(), 0);
        for (const QString& file : {HeadWorkPath(), ItemWorkPath(1), WorkState::HeadSnapshotPath(1),
                                    WorkState::ItemSnapshotPath(1, 1), HeadWorkPath(QStringLiteral("UND"))})
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EstimateDataSet fromWork;
        LoadHeadWork(fromWork);
        EXPECT_EQ(fromWork.ItemMax, 1);
    }
}

// A program killed before its start-up finished leaves the previous estimate set aside and none of the new
// one's files: the next start is an ordinary one.
TEST_F(EmptyStartTest, AStartAfterOneKilledBeforeItsStartUpFinishedWorks) {
    // What a kill now leaves on disk: a copy of the whole folder as it stands.
    QTemporaryDir killed;
    ASSERT_TRUE(killed.isValid());
    const QDir from(m_appData.path());
    QDirIterator it(m_appData.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString to = killed.path() + QLatin1Char('/') + from.relativeFilePath(path);
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(path, to)) << path.toStdString();
    }
    const QString temp = killed.path() + QLatin1Char('/') + from.relativeFilePath(WorkTempFolder());
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("/HEAD.WRK")));

    window.reset();
    qputenv("ESTIMATE_APPDATA", killed.path().toLocal8Bit());
    SetDataFolderPath(QString());
    SetDatabaseFolderPath(QString());
    ASSERT_EQ(QDir::cleanPath(WorkTempFolder()), QDir::cleanPath(temp));
    window = std::make_unique<TFESTIMATE>(arguments());
    window->show();
    window->FinishStartup();
    EXPECT_EQ(window->statusPanelText(4), QStringLiteral("1/1"));
    EstimateDataSet fromWork;
    LoadHeadWork(fromWork);
    EXPECT_EQ(fromWork.ItemMax, 1);
    EXPECT_FALSE(WorkStateOf(*window).IsModified());
    // The backup the killed run found is still the one to bring back.
    EXPECT_EQ(platform::readAllBytes(WorkState::BackupFilePath()), previous);
    window.reset();
}

}  // namespace
