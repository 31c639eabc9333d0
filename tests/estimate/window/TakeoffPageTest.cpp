// The take-off page in the real main window: entered from a detail sheet, it takes the entry dialogs' lines
// as records with their composite price lines, undoes them, keeps the sheet's work file, hands the take-off to
// the aggregation through the hooks and comes back.
#include "estimate/window/TakeoffPage.h"

#include "common/GridColWidths.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/takeoff/CostTable.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "estimate/window/CostTablePage.h"
#include "estimate/takeoff/KeitoNames.h"
#include "platform/LineFile.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/WorkStateWiring.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The control Tab goes to from `from`: the next one in the tab order that takes the focus by Tab.
QWidget* FocusableAfter(QWidget* from) {
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled()) return w;
    return nullptr;
}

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
        // The pages not shown first are filled once the first screen is painted; the tests act as its user would.
        window->FinishStartup();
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

TEST_F(TakeoffPageTest, ALineTheWorkFileCannotTakeIsAnsweredNotWrittenAndLeavesTheTakeoff) {
    ActionPickupShowExecute(*window);
    const size_t before = window->dataSet().Pickups.size();
    const int costLines = window->dataSet().CostTable.size();
    const QString pup = PickupWorkPath(page->work().sheet());
    // The work file's name taken by a folder: the take-off cannot be written.
    ASSERT_TRUE(QFile::remove(pup));
    ASSERT_TRUE(QDir().mkpath(pup));
    // The sender must keep the line: the aggregation and the saved estimate read the work file only.
    EXPECT_EQ(send(ductLine(U("角ダクト"), 0)), CommandOutcome::NotWritten);
    EXPECT_EQ(window->dataSet().Pickups.size(), before);
    EXPECT_EQ(window->dataSet().CostTable.size(), costLines);
    EXPECT_FALSE(window->statusBar()->currentMessage().isEmpty());

    // Sent again once the file can be written, it is taken once.
    ASSERT_TRUE(QDir(pup).removeRecursively());
    EXPECT_EQ(send(ductLine(U("角ダクト"), 0)), CommandOutcome::Done);
    EXPECT_EQ(window->dataSet().Pickups.size(), before + 1);
    EXPECT_EQ(ReadRecordFile<TPickupRecord>(pup).size(), before);
}

TEST_F(TakeoffPageTest, AKeyThatIsNoNumberIsNotTaken) {
    ActionPickupShowExecute(*window);
    const size_t before = window->dataSet().Pickups.size();
    EXPECT_EQ(send(ductLine(U("角ダクト"), 0, "x")), CommandOutcome::Ignored);
    EXPECT_EQ(window->dataSet().Pickups.size(), before);
    ASSERT_FALSE(prompt.texts().isEmpty());
    EXPECT_TRUE(prompt.texts().last().contains(U("有効な浮動小数点値ではありません")));
}

TEST_F(TakeoffPageTest, AKeyArrivingWithAnotherCompositionIsSaidOnceTheLineIsAnswered) {
    ActionPickupShowExecute(*window);
    ASSERT_EQ(send(ductLine(U("角ダクト"), 0, "4321")), CommandOutcome::Done);
    ASSERT_EQ(send(ductLine(U("角ダクト"), 0, "4321")), CommandOutcome::Done);   // the same composition
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(QLatin1Char('/')).toStdString();

    QStringList other = ductLine(U("角ダクト"), 0, "4321").split(QLatin1Char(';'));
    other[49] = U("スパイラルダクト");   // another composition under key 4321
    const int records = page->work().recordCount();
    ASSERT_EQ(send(other.join(QLatin1Char(';'))), CommandOutcome::Done);
    EXPECT_EQ(page->work().recordCount(), records + 1);   // the line is taken all the same
    EXPECT_TRUE(prompt.texts().isEmpty());                // nothing holds the sender's answer
    QCoreApplication::processEvents();
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts().first().contains(U("同じキー（複合単価:0004321）で構成の異なる代価データが既にあります。")))
        << prompt.texts().first().toStdString();
    const QStringList& table = window->dataSet().CostTable;
    EXPECT_EQ(std::count_if(table.begin(), table.end(),
                            [](const QString& l) { return l.startsWith(U("複合単価:0004321;")); }),
              2);
}

// The names of the shown system's records, in grid order.
std::vector<QString> shownNames(TakeoffPage& page, const EstimateDataSet& ds) {
    std::vector<QString> out;
    for (int p : page.work().positions()) out.push_back(ds.Pickups[size_t(p)].Name.section(QLatin1Char(';'), 0, 0));
    return out;
}

TEST_F(TakeoffPageTest, InsertUndoesToTheStateBeforeItFromTheWindowAndFromThePopupMenu) {
    // The window's 割込 takes a level of its own before the insert; the popup menu's takes only the one after.
    const struct {
        const char* command;
        bool windowAction;
        int levels;
    } cases[] = {{"ActionInsert", true, 2}, {"ActionPickupInsert", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ActionPickupShowExecute(*window);
        page->systemTabs()->setCurrentIndex(3);   // a system of its own for each case
        ASSERT_EQ(send(ductLine(U("上段"), 3)), CommandOutcome::Done);
        ASSERT_EQ(send(ductLine(U("下段"), 3)), CommandOutcome::Done);
        const std::vector<QString> before = shownNames(*page, window->dataSet());
        ASSERT_EQ(before.size(), 2u);
        const int level = page->work().undoLevel();

        page->selectRows(2, 3);   // 下段 and the free row below it: two blank records before 下段
        if (c.windowAction)
            window->findChild<QAction*>(QLatin1String(c.command))->trigger();
        else
            page->findChild<QAction*>(QLatin1String(c.command))->trigger();
        const std::vector<QString> inserted = {U("上段"), QString(), QString(), U("下段")};
        EXPECT_EQ(shownNames(*page, window->dataSet()), inserted);
        EXPECT_EQ(page->work().undoLevel(), level + c.levels);
        EXPECT_EQ(window->statusPanelText(4),
                  QString::number(level + c.levels) + QLatin1Char('/') + QString::number(level + c.levels));

        // One undo: the take-off as it stood before the insert, on the grid and in the work file; panel 5
        // shows the level brought back.
        window->findChild<QAction*>(QStringLiteral("ActionUndo"))->trigger();
        EXPECT_EQ(shownNames(*page, window->dataSet()), before);
        EXPECT_EQ(window->statusPanelText(5), QString::number(level + c.levels - 1) + QLatin1Char('/') +
                                                  QString::number(level + c.levels));
        EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(window->dataSet().CurrentSheet)).size(),
                  window->dataSet().Pickups.size() - 1);
        // Redo brings the blank records back.
        window->findChild<QAction*>(QStringLiteral("ActionReduExecuted"))->trigger();
        EXPECT_EQ(shownNames(*page, window->dataSet()), inserted);
        // Leave this system's records out of the next case.
        page->MenuItem12Click();
        page->ActionPickupDeleteExecute();
        EXPECT_TRUE(shownNames(*page, window->dataSet()).empty());
    }
}

// The same line drawn in the piping layout (Layout 0), key 1198 of a pipe.
QString pipingLine(const QString& name, int system) {
    QStringList f = ductLine(name, system, "1198").split(QLatin1Char(';'));
    f[19] = QStringLiteral("0");
    return f.join(QLatin1Char(';'));
}

TEST_F(TakeoffPageTest, TheBaseCostFormWritesItsValuesIntoTheSelectedPipingRecordsOnlyAfterRun) {
    ActionPickupWzExecute(*window);
    ASSERT_EQ(pages()->currentIndex(), 1);
    page->systemTabs()->setCurrentIndex(4);
    for (const char* name : {"白ガス管", "銅管", "鋼管"}) ASSERT_EQ(send(pipingLine(U(name), 4)), CommandOutcome::Done);
    auto* form = window->findChild<QDialog*>(QStringLiteral("fpickupedit"));
    ASSERT_NE(form, nullptr);
    auto* action = page->findChild<QAction*>(QStringLiteral("ActionPickupBasetnkachange"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), U("選択中の基礎工事費を変更する"));
    const qint32 sheet = window->dataSet().CurrentSheet;
    auto workFile = [sheet] {
        QFile f(PickupWorkPath(sheet));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto run = [&](const char* net, const char* present, const char* button) {
        QTimer::singleShot(0, form, [=] {
            for (const auto& [name, text] : {std::pair{"ndata", net}, {"gdata", present}}) {
                auto* edit = form->findChild<QLineEdit*>(QLatin1String(name));
                edit->setFocus();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            QTest::mouseClick(form->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        });
        action->trigger();
    };

    // キャンセル writes nothing and takes no undo level.
    page->selectRows(1, 2);
    const QByteArray before = workFile();
    const int level = page->work().undoLevel();
    run("1200.5", "1300.75", "Button2");
    EXPECT_EQ(workFile(), before);
    EXPECT_EQ(page->work().undoLevel(), level);

    // 実　行 on rows 1 and 2: their base costs with the decimals typed; row 3 keeps its own.
    page->selectRows(1, 2);
    run("1200.5", "1300.75", "Button1");
    const auto records = ReadRecordFile<TPickupRecord>(PickupWorkPath(sheet));
    std::vector<TPickupRecord> shown;
    for (const auto& r : records)
        if (r.SystemNo == 4) shown.push_back(r);
    ASSERT_EQ(shown.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(shown[size_t(i)].AuxValue1, *Money::parse(QStringLiteral("1200.5"))) << i;
        EXPECT_EQ(shown[size_t(i)].AuxValue2, *Money::parse(QStringLiteral("1300.75"))) << i;
    }
    EXPECT_EQ(shown[2].AuxValue1, Money());
    EXPECT_EQ(shown[2].AuxValue2, Money());
    EXPECT_EQ(page->work().undoLevel(), level + 2);   // one before, one after
    EXPECT_EQ(page->selection().top, 4);   // the first free row: a line sent next goes after the records
    EXPECT_EQ(cell(1, 17), U("1,301"));                 // the submitted side, "#,##0"
    page->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    EXPECT_EQ(cell(2, 17), U("1,201"));                 // 1200.5 to the nearest yen, as the grid shows it
    // One undo: the values as they were.
    window->findChild<QAction*>(QStringLiteral("ActionUndo"))->trigger();
    EXPECT_EQ(window->dataSet().Pickups[size_t(page->work().positionAt(1))].AuxValue1, Money());
}

TEST_F(TakeoffPageTest, RecordsJustPastedAreNotOverwrittenByTheNextLine) {
    ActionPickupShowExecute(*window);
    const int first = page->work().recordCount() + 1;
    ASSERT_EQ(send(ductLine(U("角ダクトA"), 0)), CommandOutcome::Done);
    ASSERT_EQ(send(ductLine(U("角ダクトB"), 0)), CommandOutcome::Done);
    page->selectRows(first, first + 1);
    page->ActionPickupCopyExecute();
    page->selectRows(first, first);
    page->ActionPickupPasteExecute();
    ASSERT_EQ(page->work().recordCount(), first + 3);
    EXPECT_EQ(page->selection().top, first + 4);
    ASSERT_EQ(send(ductLine(U("角ダクトC"), 0)), CommandOutcome::Done);
    const QStringList names = {U("角ダクトA"), U("角ダクトB"), U("角ダクトA"), U("角ダクトB"), U("角ダクトC")};
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(cell(first + i, 1), names[i]) << i;
}

TEST_F(TakeoffPageTest, ASystemWithoutANameIsCalledByItsNumberEverywhereButInTheNameFile) {
    ActionPickupWzExecute(*window);
    page->systemTabs()->setCurrentIndex(2);
    ASSERT_EQ(page->systemTabs()->tabText(2), U("系統3"));
    ASSERT_EQ(send(pipingLine(U("白ガス管"), 2)), CommandOutcome::Done);
    const int row = page->work().recordCount();
    EXPECT_EQ(cell(row, 8), U("系統3"));
    EXPECT_EQ(page->systemNames()[2], U("系統3"));
    auto stored = [this] {
        SystemNameList names;
        ::ReadKeitoNames(KeitoNamePath(window->editions().piping), names);
        return names[2];
    };
    // Cancel keeps the system without a name; a name typed is kept; an empty one is no name again.
    const struct {
        std::optional<QString> typed;
        QString tab, kept;
    } cases[] = {{std::nullopt, U("系統3"), QString()}, {U("東棟"), U("東棟"), U("東棟")},
                 {std::nullopt, U("東棟"), U("東棟")}, {QString(), U("系統3"), QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab.toStdString());
        prompt.answerInput(c.typed);
        page->Button5Click();
        EXPECT_EQ(page->systemTabs()->tabText(2), c.tab);
        EXPECT_EQ(stored(), c.kept);
    }
}

TEST_F(TakeoffPageTest, ACharacterTheCodePageCannotHoldIsReplacedAsTheLineArrives) {
    ActionPickupShowExecute(*window);
    ASSERT_EQ(send(ductLine(U("角ダクト\u00e9"), 0)), CommandOutcome::Done);
    const int row = page->work().recordCount();
    EXPECT_EQ(cell(row, 1), U("角ダクト?"));
    EXPECT_TRUE(window->dataSet().Pickups.back().Name.startsWith(U("角ダクト?;")));
}

TEST_F(TakeoffPageTest, FailedWritesAreSaidAndAPartsSaveFromThePaneTellsItsOutcome) {
    ActionPickupShowExecute(*window);
    ASSERT_EQ(send(ductLine(U("角ダクト"), 0)), CommandOutcome::Done);
    const int row = page->work().recordCount();
    // A folder that cannot be made: its parent is a file.
    const QString nowhere = DataFolderPath() + QStringLiteral("/a-file/x");
    ASSERT_TRUE(platform::writeFileAtomically(DataFolderPath() + QStringLiteral("/a-file"), QByteArray("x")));
    page->selectRows(row, row);

    prompt.answerFile(nowhere + QStringLiteral(".csv"));
    page->ActionpickupCsvoutExecute();
    ASSERT_FALSE(prompt.texts().isEmpty());
    EXPECT_TRUE(prompt.texts().last().contains(U("CSVファイルへ出力できませんでした。")));

    WritePickupRowsToFile(*window, nowhere + QStringLiteral(".epp"));
    EXPECT_TRUE(prompt.texts().last().contains(U("パーツファイルを保存できませんでした。")));
    const QString good = DataFolderPath() + QStringLiteral("/parts.epp");
    WritePickupRowsToFile(*window, good);
    EXPECT_TRUE(prompt.texts().last().contains(U("パーツファイルとして保存しました")));
    EXPECT_TRUE(QFile::exists(good));
}

TEST_F(TakeoffPageTest, ADeleteTheWorkFileCannotTakeLeavesTheRowsShownAndSaysSo) {
    ActionPickupShowExecute(*window);
    ASSERT_EQ(send(ductLine(U("角ダクト"), 0)), CommandOutcome::Done);
    const int row = page->work().recordCount();
    const size_t before = window->dataSet().Pickups.size();
    const QString pup = PickupWorkPath(page->work().sheet());
    ASSERT_TRUE(QFile::remove(pup));
    ASSERT_TRUE(QDir().mkpath(pup));
    page->selectRows(row, row);
    page->ActionPickupDeleteExecute();
    ASSERT_FALSE(prompt.texts().isEmpty());
    EXPECT_TRUE(prompt.texts().last().contains(U("作業データを書き込めませんでした")));
    EXPECT_EQ(window->dataSet().Pickups.size(), before);
    EXPECT_EQ(cell(row, 1), U("角ダクト"));
}

TEST_F(TakeoffPageTest, TheBaseCostChangeLeavesDuctRecordsAlone) {
    ActionPickupShowExecute(*window);
    page->systemTabs()->setCurrentIndex(5);
    ASSERT_EQ(send(ductLine(U("角ダクト"), 5)), CommandOutcome::Done);
    page->selectRows(1, 1);
    auto* form = window->findChild<QDialog*>(QStringLiteral("fpickupedit"));
    bool shown = false;
    QTimer::singleShot(0, form, [&] {
        shown = form->isVisible();
        form->reject();
    });
    const int level = page->work().undoLevel();
    page->findChild<QAction*>(QStringLiteral("ActionPickupBasetnkachange"))->trigger();
    QCoreApplication::processEvents();   // the timer runs here when the form never opened
    EXPECT_FALSE(shown);
    EXPECT_EQ(page->work().undoLevel(), level);
}

// The buttons of a page, laid out as it is shown.
std::vector<QPushButton*> buttonsOf(QWidget* page) {
    std::vector<QPushButton*> out;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->isVisibleTo(page)) out.push_back(b);
    return out;
}

// Every caption shown whole inside the page, and no button over another.
void expectReadable(QWidget* page) {
    SCOPED_TRACE(page->objectName().toStdString());
    const std::vector<QPushButton*> buttons = buttonsOf(page);
    ASSERT_FALSE(buttons.empty());
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = buttons[i];
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
        EXPECT_GE(b->height(), b->fontMetrics().height());
        EXPECT_TRUE(page->rect().contains(b->geometry())) << b->geometry().x() << "," << b->geometry().y();
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(b->geometry().intersects(buttons[j]->geometry())) << buttons[j]->objectName().toStdString();
    }
}

TEST_F(TakeoffPageTest, TheTakeoffToolbarsShowEveryCaptionWholeInAWindowOfTheSmallestScreen) {
    window->resize(1024, 700);
    ActionPickupWzExecute(*window);
    QCoreApplication::processEvents();
    auto* wz = window->findChild<QWidget*>(QStringLiteral("TabWZ"));
    ASSERT_NE(wz, nullptr);
    ASSERT_TRUE(wz->isVisible());
    expectReadable(wz);
    EXPECT_EQ(buttonsOf(wz).size(), 14u);
    auto at = [wz](const char* name) { return wz->findChild<QPushButton*>(QLatin1String(name))->geometry(); };
    // 見積書作成 over 集計ｵﾌﾟｼｮﾝ at the left; then each input over its own register: 配管材 over 管材単価登録,
    // accessory group i over its register i.
    EXPECT_EQ(at("GradBtn6").x(), at("SpeedButton74").x());
    EXPECT_LT(at("GradBtn6").y(), at("SpeedButton74").y());
    EXPECT_LT(at("SpeedButton74").right(), at("SpeedButton63").left());
    const std::pair<const char*, const char*> columns[] = {
        {"SpeedButton63", "SpeedButton76"}, {"SpeedButton73", "SpeedButton81"}, {"SpeedButton71", "SpeedButton80"},
        {"SpeedButton70", "SpeedButton79"}, {"SpeedButton82", "SpeedButton78"}, {"SpeedButton69", "SpeedButton77"}};
    int left = -1;
    for (const auto& [input, registration] : columns) {
        SCOPED_TRACE(input);
        EXPECT_EQ(at(input).x(), at(registration).x());
        EXPECT_LT(at(input).bottom(), at(registration).top());
        EXPECT_EQ(at(input).y(), at("SpeedButton63").y());
        EXPECT_GT(at(input).x(), left);   // the groups in their order, left to right
        left = at(input).x();
    }

    // The duct toolbar: one row.
    GradBtn6Click(*window);
    ActionPickupShowExecute(*window);
    QCoreApplication::processEvents();
    auto* duct = window->findChild<QWidget*>(QStringLiteral("TabSheetPickup"));
    ASSERT_TRUE(duct->isVisible());
    expectReadable(duct);
    int x = -1;
    for (const char* name : {"SpeedButton31", "SpeedButton32", "SpeedButton33", "SpeedButton34", "SpeedButton35",
                             "GradBtn12"}) {
        const QRect r = duct->findChild<QPushButton*>(QLatin1String(name))->geometry();
        EXPECT_GT(r.x(), x) << name;
        EXPECT_EQ(r.y(), duct->findChild<QPushButton*>(QStringLiteral("SpeedButton31"))->geometry().y()) << name;
        x = r.x();
    }
}

TEST_F(TakeoffPageTest, ThePipingPaneShowsEachOfItsButtonsApart) {
    auto* pane = window->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    auto* haikan = window->findChild<QWidget*>(QStringLiteral("TabSheetHaikan"));
    ASSERT_TRUE(pane && haikan);
    pane->setCurrentWidget(haikan);
    QCoreApplication::processEvents();
    for (const char* name : {"GradBtn5", "GradBtn7", "SpeedButton45", "SpeedButton46", "SpeedButton18",
                             "SpeedButton19", "haikan1"})
        EXPECT_NE(haikan->findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;
    for (QPushButton* a : buttonsOf(haikan))
        for (QPushButton* b : buttonsOf(haikan))
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " " << b->objectName().toStdString();
            }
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

// The grids of the take-off and cost-table pages are made when first needed: whatever shows or reaches them
// first finds them as they would have been made with the window.
class TakeoffGridsMadeOnDemandTest : public testsupport::OpenEstimateWindowTest {
protected:
    QTabWidget* pages() const { return window->findChild<QTabWidget*>(QStringLiteral("PageControl1")); }
    QTableWidget* madeGrid(const char* name) const { return window->findChild<QTableWidget*>(QLatin1String(name)); }
    // A window opened anew, with its start-up finished as after the first paint.
    void reopen() {
        window.reset();
        SetUp();
        window->FinishStartup();
    }
};

TEST_F(TakeoffGridsMadeOnDemandTest, EveryWayToAPageShowsItsGridReady) {
    const struct {
        const char* name;
        std::function<void(TFESTIMATE&)> enter;
        int page;
        const char* grid;
        QString firstHeading;
    } cases[] = {
        {"数量調書", [](TFESTIMATE& w) { w.findChild<QAction*>(QStringLiteral("ActionPickupShow"))->trigger(); }, 1,
         "pickupgrid", PickupHeadings(PickupHeading::Duct).value(0)},
        {"数量調書WZ", [](TFESTIMATE& w) { w.findChild<QAction*>(QStringLiteral("ActionPickupWz"))->trigger(); }, 1,
         "pickupgrid", PickupHeadings(PickupHeading::Piping).value(0)},
        {"the take-off page set directly",
         [](TFESTIMATE& w) { w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1); }, 1,
         "pickupgrid", PickupHeadings(PickupHeading::Piping).value(0)},
        {"代価表",
         [](TFESTIMATE& w) {
             w.dataSet().CostTable = {PriceCodeOfKey(Money::fromInt(1198)) + U(";a;用途;種別;摘要;規格;m;100;90;")};
             w.findChild<QAction*>(QStringLiteral("ActionDaikaActive"))->trigger();
         },
         2,
         "daikagrid", CostTableHeadings().value(0)},
        {"the cost table set directly",
         [](TFESTIMATE& w) { w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(2); }, 2,
         "daikagrid", CostTableHeadings().value(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        ASSERT_EQ(madeGrid(c.grid), nullptr);   // hidden at the start, so not made yet
        c.enter(*window);
        QCoreApplication::processEvents();
        ASSERT_EQ(pages()->currentIndex(), c.page);
        QTableWidget* grid = madeGrid(c.grid);
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->isVisible());
        EXPECT_GT(grid->height(), 100);
        EXPECT_GE(grid->rowCount(), c.page == 1 ? 100 : kCostTableMinRows - 1);
        ASSERT_NE(grid->horizontalHeaderItem(0), nullptr);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), c.firstHeading);
        EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
        if (c.page == 2) {
            EXPECT_EQ(grid->property("PopupMenu").toString(), QStringLiteral("PopupMenu1"));
        }
        // Tab reaches it from the control made before it on its page.
        QWidget* before = c.page == 1 ? static_cast<QWidget*>(TakeoffPageOf(*window)->systemTabs())
                                      : CostTablePageOf(*window)->findChild<QWidget*>(QStringLiteral("Button11"));
        EXPECT_EQ(FocusableAfter(before), grid);
    }
}

TEST_F(TakeoffGridsMadeOnDemandTest, WidthsReadAtTheStartAreTheGridsAndClosingKeepsThem) {
    const struct {
        const char* file;
        const char* grid;
        int columns;
    } grids[] = {{"Pickupgrid", "pickupgrid", kPickupGridColumns}, {"Daikagrid", "daikagrid", kCostTableColumns}};
    for (const auto& g : grids) {
        QList<int> widths;
        for (int c = 0; c < g.columns; ++c) widths << 40 + c;
        widths.resize(g.columns - 1);   // the last column is left to the grid
        ASSERT_TRUE(SaveGridColWidthFile(DataFolderPath(), QLatin1String(g.file), widths));
    }
    reopen();
    for (const auto& g : grids) {
        SCOPED_TRACE(g.file);
        // Changed after the start: the widths were read then.
        ASSERT_TRUE(SaveGridColWidthFile(DataFolderPath(), QLatin1String(g.file), QList<int>(g.columns, 77)));
        QTableWidget* grid = g.columns == kPickupGridColumns ? TakeoffPageOf(*window)->grid()
                                                             : CostTablePageOf(*window)->grid();
        for (int c = 0; c < g.columns - 1; ++c) EXPECT_EQ(grid->columnWidth(c), 40 + c) << c;
        EXPECT_NE(grid->columnWidth(g.columns - 1), 77);
    }
    // Closing writes every grid's widths, made or not.
    reopen();
    for (const auto& g : grids) ASSERT_TRUE(QFile::remove(DataFolderPath() + QStringLiteral("/conf/%1.ini").arg(QLatin1String(g.file))));
    prompt.answerMessage(platform::PromptAnswer::No);   // not saved
    ASSERT_TRUE(window->close());
    for (const auto& g : grids) {
        SCOPED_TRACE(g.file);
        QList<int> read(g.columns, -1);
        ASSERT_TRUE(LoadGridColWidthFile(DataFolderPath(), QLatin1String(g.file), read));
        EXPECT_FALSE(read.contains(-1));
    }
}

}  // namespace
