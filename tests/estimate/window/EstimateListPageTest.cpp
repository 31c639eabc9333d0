// The estimate list page inside the real main window, on the offscreen platform.
#include "estimate/window/EstimateListPage.h"

#include "common/SqliteAccess.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/EstimateListWiring.h"
#include "estimate/window/WindowHooks.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"
#include "support/UnopenedWorkbook.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Acts on the next modal dialog as soon as its event loop runs.
void onNextDialog(std::function<void(QWidget*)> act, int tries = 100) {
    // Call this before the command that opens the dialog, since a modal dialog blocks its caller
    // until it closes. The zero timer fires once the event loop runs; if no modal widget is there
    // yet, it queues itself again, up to 100 more times, and then gives up without a word. The
    // lambda is mutable because act is moved on into the next try.
    QTimer::singleShot(0, [act = std::move(act), tries]() mutable {
        if (QWidget* w = QApplication::activeModalWidget()) act(w);
        else if (tries > 0) onNextDialog(std::move(act), tries - 1);
    });
}

// Opens the list over three stored estimates with the sheet window behind it. Tests drive the page
// through its own click methods and widgets found by object name, then compare what the grid shows
// with what the database holds.
class EstimateListPageTest : public testsupport::OpenEstimateWindowTest {
protected:
    void SetUp() override {
        OpenEstimateWindowTest::SetUp();
        // The pages not shown first are filled once the first screen is painted; the tests act as its user would.
        window->FinishStartup();
        const QString text =
            platform::decodeCp932(platform::readAllBytes(QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/whole.est2")));
        // The amounts run against the numbers: L1 has 300 and L3 has 100. Sorting by number and by
        // amount therefore give different orders when both go the same way. All three share status
        // 3, so a test that needs a different status sets it itself.
        const char* const seeds[][3] = {{"L1", "東京;商事", "300"}, {"L2", "大阪", "200"}, {"L3", "名古屋", "100"}};
        for (const auto& s : seeds) {
            EstimateRowValues row;
            row.estnumber = row.NUMBER = U(s[0]);
            row.ATESAKI_1 = U(s[1]);
            row.ALLGTOTAL = Money::fromInt(QString::fromLatin1(s[2]).toLongLong());
            row.status = 3;
            row.created = row.modified = U("2025-01-01 00:00:00");
            row.data = text;
            // The rows go in before the list is opened below, so its first read already finds
            // them.
            ASSERT_TRUE(SaveEstimateRow(window->databasePaths().estimate, row));
        }
        page = EstimateListPageOf(*window);
        ASSERT_NE(page, nullptr);
        prompt.answerMessage(platform::PromptAnswer::Yes);   // the open estimate may count as changed
        ActionfilelistExecute(*window);
        grid = page->findChild<QTableWidget*>(QStringLiteral("fileGrid"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use page and
        // grid without checking them again.
        ASSERT_NE(grid, nullptr);
    }
    // The label has to exist: the result of the search is used without a check.
    QString label(const char* name) const { return page->findChild<QLabel*>(QLatin1String(name))->text(); }
    // Rows without an item are passed over. An empty result still leaves one blank row in the
    // grid, and this returns an empty list for it.
    QStringList column1() const {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)) out << grid->item(r, 1)->text();
        return out;
    }
    // Reads the database itself, sorted by number, so a test sees what a command really stored
    // whatever the grid shows or how it is sorted.
    QStringList stored() const {
        const SqliteResult r = SqlQuery(window->databasePaths().estimate,
                                        QStringLiteral("select estnumber from estimate order by estnumber"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) out << r.text(i, 0);
        return out;
    }
    // The row counts from 0 in the order now shown, so which estimate gets marked depends on the
    // sort: at first row 0 is L3. The mark is set by the Space key on the selected row, the same
    // way as a user sets it.
    void markRow(int row) {
        grid->setFocus();
        grid->selectRow(row);
        QTest::keyClick(grid, Qt::Key_Space);
    }

    EstimateListPage* page = nullptr;
    QTableWidget* grid = nullptr;
};

TEST_F(EstimateListPageTest, ShowsTheSavedEstimatesOnItsOwnPage) {
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    EXPECT_EQ(pages->indexOf(page), 3);
    EXPECT_EQ(pages->currentWidget(), page);
    // The sheet's File menu is off while the list is in front, and the list brings its own menu
    // instead.
    EXPECT_FALSE(window->findChild<QMenu*>(QStringLiteral("File1"))->isEnabled());
    EXPECT_TRUE(page->menu()->isEnabled());
    EXPECT_EQ(label("lpage"), U("3件 1/1"));
    // 300 + 200 + 100, the amounts of the rows on the page.
    EXPECT_EQ(label("total"), U("¥600"));
    EXPECT_EQ(column1(), (QStringList{U("L3"), U("L2"), U("L1")}));   // sort code 0: number descending
    // The stored status code 3 is shown as its name.
    EXPECT_EQ(grid->item(2, 2)->text(), U("不成約"));
    page->N196Click();   // the addressee column, with a ";" in the name kept whole
    EXPECT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(grid->item(2, 3)->text(), U("東京;商事"));
    // This takes the extra column away again, from nine back to eight.
    page->N211Click();
    EXPECT_EQ(grid->columnCount(), 8);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), U("見積番号↓"));
}

TEST_F(EstimateListPageTest, AMarkFollowsItsEstimateThroughASortAndDeleteTakesOnlyIt) {
    markRow(0);   // L3
    // The sort moves L3 from row 0 to row 2. A mark kept by row would now point at L1, and the
    // delete below would take the wrong estimate.
    page->fileGridFixedCellClick(1);   // number ascending: L1 L2 L3
    EXPECT_EQ(column1(), (QStringList{U("L1"), U("L2"), U("L3")}));
    EXPECT_EQ(page->marks().ordered(), QStringList{U("L3")});
    // This panel of the status bar shows how many estimates are marked.
    EXPECT_EQ(window->statusPanelText(4), U("1"));
    prompt.answerMessage(platform::PromptAnswer::Yes);
    page->SpeedButton11Click();
    EXPECT_TRUE(prompt.texts().contains(U("1件、削除していいですか？")));
    EXPECT_EQ(stored(), (QStringList{U("L1"), U("L2")}));
    // The mark goes with the deleted estimate; otherwise the next command would work on a number
    // that is no longer stored.
    EXPECT_TRUE(page->marks().isEmpty());
}

TEST_F(EstimateListPageTest, CommandsWithoutMarksOnlySaySo) {
    // Delete, duplicate and print in turn. Each has to stop at its own message, without a dialog
    // and without touching the store.
    page->SpeedButton11Click();
    page->SpeedButton12Click();
    page->SpeedButton13Click();
    const QStringList texts = prompt.texts();
    EXPECT_TRUE(texts.contains(U("削除するデータが選択されていません。")));
    EXPECT_TRUE(texts.contains(U("複製するデータが選択されていません。")));
    EXPECT_TRUE(texts.contains(U("印刷するデータが選択されていません。")));
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(EstimateListPageTest, OpeningAnEstimateWhoseStatusChangedIsNoEdit) {
    markRow(1);   // L2
    // The new status goes to the database at once, as the query right after it shows, not at some
    // later save.
    page->SetMarkedStatus(1);
    EXPECT_EQ(SqlSelectFirstRow(window->databasePaths().estimate,
                                QStringLiteral("select status from estimate where estnumber = 'L2'"), {}, 0),
              U("1"));
    // Opening works on the current cell, not on the mark, so the cursor is put on L2 as well.
    grid->setCurrentCell(1, 1);
    page->OpenFileListEstimate();
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(window->findChild<QMenu*>(QStringLiteral("File1"))->isEnabled());
    // The opened estimate has to carry the status given in the list, and taking it over must not
    // count as a change. Otherwise the user would have an edited estimate without having typed
    // anything.
    EXPECT_EQ(window->dataSet().Head.STATUS, 1);
    EXPECT_FALSE(WorkStateOf(*window).IsModified());
}

TEST_F(EstimateListPageTest, TheSheetsRibbonStaysOffTheListAndComesBackWithTheSheet) {
    // The list has its own toolbar. The sheet's ribbon shown over it would let 消費税, 小計 and the like edit the
    // sheet hidden behind the list, an edit that opening an estimate from the list then drops unasked.
    auto* ribbon = window->findChild<QTabWidget*>(QStringLiteral("PageControl7"));
    ASSERT_NE(ribbon, nullptr);
    EXPECT_FALSE(page->isAncestorOf(ribbon));
    EXPECT_FALSE(ribbon->isVisible());

    page->findChild<QPushButton*>(QStringLiteral("SpeedButton44"))->click();   // 閉じる
    // isVisible() is true only when the parents are shown too, so this also means that the main
    // window is up and the ribbon really is on screen.
    EXPECT_TRUE(ribbon->isVisible());
}

TEST_F(EstimateListPageTest, SearchAndPagesKeepTheirState) {
    page->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(U("zz%"));
    page->Button2Click();
    // With nothing found the label keeps page 1 while the number of pages falls to 0.
    EXPECT_EQ(label("lpage"), U("0件 1/0"));   // "%" is text, and no stored estimate holds it
    // One blank row stays in the grid when there is nothing to list.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("fTopPage"))->isEnabled());
    page->findChild<QLineEdit*>(QStringLiteral("Edit1"))->clear();
    page->SpeedButton44Click();
    // Closing the list brings the first page of the window back to the front.
    EXPECT_EQ(window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 0);
}

// 見積印刷 prints a stored estimate as 内訳付で印刷 prints it in the window: rows gathered as unlisted are kept in
// the store, and printed neither way; their range row is.
TEST_F(EstimateListPageTest, TheListPrintsAStoredEstimateAsTheWindowPrintsIt) {
    QStringList viewers;
    const platform::ProcessStarter previous =
        platform::setProcessStarter([&](const QString& path, const QStringList&) {
            viewers << QFileInfo(path).fileName();
            return true;
        });
    windowHooks().CreateDialogs(*window);   // the save dialog among them, as the program makes them
    page->SpeedButton44Click();   // back to the first sheet
    window->grid()->selectGridRows(2, 3);   // スパイラルダクト, 保温
    // The name for the range row is queued first, because the action asks for it while it runs.
    prompt.answerInput(U("ダクト本体工事"));
    window->findChild<QAction*>(QStringLiteral("N191"))->trigger();
    // Makes sure that the rows really were gathered; without this, the two prints could agree
    // while testing nothing.
    ASSERT_TRUE(IsUnlistedRow(window->dataSet().Items[2]));
    // Set up before the save is triggered: the save dialog is modal, and Button4 has to be pressed
    // from inside its event loop.
    onNextDialog([](QWidget* dialog) { dialog->findChild<QAbstractButton*>(QStringLiteral("Button4"))->click(); });
    window->findChild<QAction*>(QStringLiteral("ActionSave"))->trigger();
    const QString stored = SqlSelectFirstRow(window->databasePaths().estimate,
                                             QStringLiteral("select data from estimate where estnumber = 'R07-0012'"),
                                             {}, 0);
    ASSERT_TRUE(stored.contains(U("1;スパイラルダクト;")));   // the store keeps the gathered rows

    const QString printData = DataFolderPath() + QStringLiteral("/printdata/R07-0012.dat");
    window->findChild<QAction*>(QStringLiteral("ActionPrint2"))->trigger();
    // Both ways of printing write to the same file. The window's print is read into memory and the
    // file removed, so the second read cannot pick up what the first one left behind.
    const QByteArray windowPrint = platform::readAllBytes(printData);
    ASSERT_TRUE(QFile::remove(printData));

    ActionfilelistExecute(*window);
    // The row is looked up by number because the position depends on the sort and on what else is
    // stored.
    const int row = int(column1().indexOf(U("R07-0012")));
    ASSERT_GE(row, 0);
    markRow(row);
    page->SpeedButton13Click();
    const QByteArray listPrint = platform::readAllBytes(printData);
    // The starter is put back before the checks, which no longer need it.
    platform::setProcessStarter(previous);

    EXPECT_EQ(viewers, (QStringList{U("orbisk"), U("orbisk")}));
    const QStringList lines = platform::splitLines(platform::decodeCp932(listPrint));
    // Counts the lines that begin with "1;", the name and a semicolon, so a longer name with the
    // same beginning does not match. The name goes into the pattern as it is and must not contain
    // characters that mean something in a regular expression.
    const auto rowsNamed = [&](const char* name) {
        return lines.filter(QRegularExpression(QStringLiteral("^1;") + U(name) + QStringLiteral(";"))).size();
    };
    EXPECT_EQ(rowsNamed("ダクト本体工事"), 1);
    EXPECT_EQ(rowsNamed("ダクト付属品"), 1);
    // The two gathered rows are in the store, as checked above, but in neither print; the range
    // row that stands for them is printed once.
    EXPECT_EQ(rowsNamed("スパイラルダクト"), 0);
    EXPECT_EQ(rowsNamed("保温"), 0);
    // The decoded lines are compared first because a difference in them can be read in the failure
    // message; the byte comparison after it also covers the line ends.
    EXPECT_EQ(platform::splitLines(platform::decodeCp932(windowPrint)), lines);
    EXPECT_TRUE(windowPrint == listPrint);   // line ends too
}

TEST_F(EstimateListPageTest, CsvHoldsTheShownPageAndAFailedWriteIsNoSuccess) {
    page->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);   // 100 a page
    // The choice of page size only counts from the next read, so the page is read again before the
    // export.
    page->DatabaseRead(1);
    const QString path = m_appData.path() + QStringLiteral("/list.csv");
    prompt.answerFile(path);
    page->CSV3Click();
    const QStringList lines = platform::readLines(path);
    // Three estimates give three lines: the file has no heading line, and it follows the order of
    // the list with L3 first.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(U("L3,不成約,")));
    EXPECT_TRUE(prompt.texts().contains(U("出力しました。")));

    // The success message of the first export has to go, or the check at the end would find that
    // one.
    prompt.clear();
    // An ordinary file stands where the path needs a folder, so list.csv cannot be created beneath
    // it on any platform.
    const QString blocker = m_appData.path() + QStringLiteral("/blocker");
    ASSERT_TRUE(platform::writeLines(blocker, {U("x")}));
    prompt.answerFile(blocker + QStringLiteral("/list.csv"));
    page->CSV3Click();
    EXPECT_FALSE(prompt.texts().contains(U("出力しました。")));
}

TEST_F(EstimateListPageTest, TheVisibleRowsChoiceIsTheGridsRowCountAndSetsThePageSize) {
    auto* combo = page->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    // The page is shown, so item 0 holds how many rows the grid shows.
    QTest::qWait(0);
    const int visible = page->visibleGridRows();
    ASSERT_GT(visible, 0);
    EXPECT_EQ(combo->itemText(0), QString::number(visible));
    combo->setCurrentIndex(0);
    // Item 0 means "as many as the grid shows", so a new row count also changes the page size:
    // three estimates at two a page make two pages, L3 and L2 on the first and L1 on the second.
    page->setVisibleRows(2);   // a smaller window: two rows a page
    page->DatabaseRead(1);
    EXPECT_EQ(label("lpage"), U("3件 1/2"));
    EXPECT_EQ(column1(), (QStringList{U("L3"), U("L2")}));
    page->fpageaddClick();
    EXPECT_EQ(column1(), QStringList{U("L1")});
}

TEST_F(EstimateListPageTest, SettingsOfTheListComeBackFromItsFile) {
    auto* combo = page->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    combo->setCurrentIndex(3);
    page->fileGridFixedCellClick(5);   // amount column: descending
    grid->setColumnWidth(2, 123);
    page->SaveFileListConf();
    // The sort code is noted while it is in force, to be compared after the file has been read
    // back.
    const int sorted = page->sortCode();
    // All three settings are moved to other values after the save. A read that did nothing would
    // leave 6, 40 and the number sort, and fail each check.
    combo->setCurrentIndex(6);
    grid->setColumnWidth(2, 40);
    page->fileGridFixedCellClick(1);
    page->ReadFileListConf();
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(grid->columnWidth(2), 123);
    EXPECT_EQ(page->sortCode(), sorted);
    // Code 0 is the sort a new list starts with. A saved code of 0 would let the comparison pass
    // even if the sort were never stored.
    EXPECT_NE(sorted, 0);
}

TEST_F(EstimateListPageTest, TheStatusChoiceFiltersAtTheNextRead) {
    // The status is changed in the database behind the page's back; the other two estimates keep
    // status 3, so the filter can leave only L2.
    ASSERT_TRUE(SqlExec(window->databasePaths().estimate,
                        QStringLiteral("update estimate set status = 1 where estnumber = 'L2'")));
    // Item 0 is "すべて", then the status names in code order: item 2 is code 1.
    auto* radio = page->findChild<QRadioButton*>(QStringLiteral("RadioGroup2_2"));
    ASSERT_NE(radio, nullptr);
    radio->click();
    EXPECT_EQ(column1().size(), 3);   // nothing happens until the next read
    // The search button does the read that applies the choice, and the status label then names the
    // filter in force.
    page->Button2Click();
    EXPECT_EQ(column1(), QStringList{U("L2")});
    EXPECT_EQ(label("status"), radio->text());
}

TEST_F(EstimateListPageTest, CellsAreDrawnBandedWithTheSelectionAndMarksInTheirColours) {
    markRow(0);        // L3 marked
    // The selection has its own colour, so it is moved off the marked row to let the mark's colour
    // be seen.
    grid->selectRow(2);   // selection moves to L1
    grid->resize(900, 300);
    // The viewport is grabbed rather than the whole grid, because visualRect() gives viewport
    // coordinates. Image and cell positions then share one origin, without an offset for the
    // headers.
    const QImage image = grid->viewport()->grab().toImage();
    auto colourIn = [&](int row, int column) {
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        // Samples two pixels in from the bottom right corner of the cell, where the background is
        // to be found rather than the cell's edge or its text.
        return QColor(image.pixel(r.right() - 2, r.bottom() - 2));
    };
    EXPECT_EQ(colourIn(0, 1), QColor(94, 99, 162));     // marked number cell
    EXPECT_EQ(colourIn(0, 2), QColor(Qt::white));       // first data row: odd, white
    EXPECT_EQ(colourIn(1, 2), QColor(240, 241, 244));   // second data row: even, banded
    EXPECT_EQ(colourIn(2, 2), QColor(83, 85, 108));     // selected row
}

TEST_F(EstimateListPageTest, MouseReleasesRecordSelectionRangesUntilCleared) {
    auto centre = [&](int row) { return grid->visualRect(grid->model()->index(row, 1)).center(); };
    auto click = [&](int row, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, centre(row));
        // Lets anything the release has queued run before the ranges are looked at.
        QCoreApplication::processEvents();
    };
    click(0, {});
    ASSERT_EQ(page->selectionRanges().size(), 1);
    EXPECT_EQ(page->selectionRanges().first().topRow(), 0);
    // The first range stays in the list beside the new one, so a Shift selection is recorded as
    // two entries, not as one that was stretched.
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(page->selectionRanges().size(), 2);   // Shift adds the new selection
    click(1, {});
    ASSERT_EQ(page->selectionRanges().size(), 1);   // a plain release starts anew
    EXPECT_EQ(page->selectionRanges().first().topRow(), 1);
    // Clearing the list's data has to drop the ranges too, since they point at rows that are no
    // longer there.
    page->ClearFileListData();
    EXPECT_TRUE(page->selectionRanges().isEmpty());
}

TEST_F(EstimateListPageTest, ANewNumberTooLongForTheNumberFieldIsRefusedAsTooLongAndNothingIsWritten) {
    EstimateRowValues row;
    row.estnumber = row.NUMBER = U("HS-2026-001");
    row.created = row.modified = U("2025-01-01 00:00:00");
    row.data = U("<TITLE>\r\n[NUMBER]=HS-2026-001\r\n</TITLE>\r\n");
    ASSERT_TRUE(SaveEstimateRow(window->databasePaths().estimate, row));
    // The estimate was saved after the list had been read, so the page is read again to bring it
    // in.
    page->DatabaseRead(1);
    const int at = int(column1().indexOf(U("HS-2026-001")));
    ASSERT_GE(at, 0);
    markRow(at);
    // The numbers in the store before the attempt; the same list afterwards shows that no copy was
    // written, under a full or a shortened number.
    const QStringList before = stored();
    onNextDialog([](QWidget* dialog) {   // 見積番号の後ろに "-R1": HS-2026-001-R1, 14 characters
        dialog->findChild<QRadioButton*>(QStringLiteral("RadioButton3"))->setChecked(true);
        dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(U("-R1"));
        dialog->findChild<QAbstractButton*>(QStringLiteral("Button1"))->click();
    });
    // HS-2026-001 has 11 characters and fits the limit of 12; the suffix makes it 14. The call
    // returns only after the dialog has been answered by the function queued above.
    page->SpeedButton12Click();
    EXPECT_TRUE(prompt.sawText(U("見積番号が長すぎます。見積番号は半角12文字（全角6文字）までです。\r\nHS-2026-001-R1")))
        << prompt.texts().join(U(" | ")).toStdString();
    // The length has to be the reason given. Reporting a duplicate would send the user looking for
    // an estimate that does not exist.
    for (const QString& text : prompt.texts()) EXPECT_FALSE(text.startsWith(U("番号が重複しています")));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(page->marks().ordered(), QStringList{U("HS-2026-001")});   // the marks stay for another try
}

TEST_F(EstimateListPageTest, AnExcelListThatNothingOpensSaysSoAndWhereTheFileIsKept) {
    testsupport::ExpectUnopenedWorkbookSaid(prompt, [&] { page->ActionExcelOutFilelistExecute(); });
}

TEST_F(EstimateListPageTest, TheGridsContextMenuCarriesTheSheetsCopyAction) {
    auto* popup = page->findChild<QMenu*>(QStringLiteral("PopupMenu4"));
    ASSERT_NE(popup, nullptr);
    // Only the window's direct children are searched, so an action of the same name further down,
    // in one of the pages, cannot be taken for it.
    QAction* copy = window->findChild<QAction*>(QStringLiteral("ActionCopy"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(copy, nullptr);
    QStringList captions;
    for (const QAction* a : popup->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions.mid(0, 3), (QStringList{U("全選択"), U("全解除"), U("コピー")}));
    // The menu holds the very same action object, not a copy with the same caption, so its state
    // and what it triggers stay shared with the sheet.
    EXPECT_EQ(popup->actions().value(2), copy);
    EXPECT_EQ(captions.size(), 9);   // and the six status commands
}

// The list seen for the first time, with more estimates than the grid shows at once.
class EstimateListFirstVisitTest : public testsupport::OpenEstimateWindowTest {
protected:
    // Has to be more than the grid can show at the window size set below; the test asserts this
    // before it works out the pages.
    static constexpr int kEstimates = 60;
    // Unlike the fixture above, this one stores its estimates but leaves the list closed, so that
    // visit() is the first time the page is shown.
    void SetUp() override {
        OpenEstimateWindowTest::SetUp();
        window->resize(1200, 700);
        window->FinishStartup();
        for (int i = 1; i <= kEstimates; ++i) {
            EstimateRowValues row;
            // Padded to three digits, F001 to F060, so that sorting as text and sorting by number
            // give the same order.
            row.estnumber = row.NUMBER = QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'));
            // One yen each: the total label then simply reads as the number of rows that were
            // added up.
            row.ALLGTOTAL = Money::fromInt(1);
            row.created = row.modified = U("2025-01-01 00:00:00");
            row.data = U("<TITLE>\r\n</TITLE>\r\n");
            ASSERT_TRUE(SaveEstimateRow(window->databasePaths().estimate, row));
        }
        page = EstimateListPageOf(*window);
        ASSERT_NE(page, nullptr);
    }
    // Queues the answer for the question about the open estimate, goes to the list and gives the
    // event loop a turn, so that the grid has its size before it is measured.
    void visit() {
        prompt.answerMessage(platform::PromptAnswer::Yes);
        ActionfilelistExecute(*window);
        QTest::qWait(0);
    }
    QString label(const char* name) const { return page->findChild<QLabel*>(QLatin1String(name))->text(); }
    EstimateListPage* page = nullptr;
};

TEST_F(EstimateListFirstVisitTest, PagesByTheRowsTheGridShowsAndKeepsItsPageForTheNextVisit) {
    visit();
    auto* combo = page->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    auto* grid = page->findChild<QTableWidget*>(QStringLiteral("fileGrid"));
    ASSERT_EQ(combo->currentIndex(), 0);
    const int visible = page->visibleGridRows();
    ASSERT_GT(visible, 0);
    ASSERT_LT(visible, kEstimates);
    // Division rounded up, so that a part page counts as one: with 25 visible rows, (60 + 24) / 25
    // = 3 pages.
    const int pages = (kEstimates + visible - 1) / visible;
    EXPECT_EQ(combo->itemText(0), QString::number(visible));
    EXPECT_EQ(label("lpage"), QStringLiteral("%1件 1/%2").arg(kEstimates).arg(pages));
    EXPECT_EQ(grid->rowCount(), visible);
    EXPECT_EQ(label("total"), QStringLiteral("¥%1").arg(visible));   // the shown page's rows only

    // Turns to page 2, closes the list and comes back. The page number has to survive the visit to
    // the sheet.
    page->fpageaddClick();
    page->SpeedButton44Click();
    visit();
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(label("lpage"), QStringLiteral("%1件 2/%2").arg(kEstimates).arg(pages));
    // Numbers run downwards: with 25 rows, page 1 holds F060 to F036 and page 2 begins at F035,
    // which is 60 - 25.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("F%1").arg(kEstimates - visible, 3, 10, QLatin1Char('0')));
}

}  // namespace
