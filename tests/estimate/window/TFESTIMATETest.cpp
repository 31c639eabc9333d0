// The main window on the offscreen platform, driven through its commands.
#include "estimate/window/TFESTIMATE.h"

#include "estimate/window/CommandReceiver.h"
#include "estimate/window/SheetColWidths.h"

#include "common/Umodule_system.h"
#include "platform/LineFile.h"
#include "platform/Process.h"
#include "support/ScriptedPrompt.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <vector>
#include <gtest/gtest.h>

namespace {

class TFESTIMATETest : public testsupport::OpenEstimateWindowTest {
protected:
    QString text(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QTabBar* tabs() const { return window->findChild<QTabBar*>(QStringLiteral("TabControl1")); }
    QString heading(int column) const {
        return window->grid()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
};

TEST_F(TFESTIMATETest, OpensTheFileOnItsFirstSheetWithTotals) {
    // The first showing ends on sheet tab 1 with the sheet's menus, whatever the file holds, and the grid
    // shows that sheet (not the breakdown list under a sheet's tab).
    EXPECT_FALSE(window->isBreakdownView());
    EXPECT_EQ(window->grid()->model()->columnCount(), 10);
    ASSERT_GE(tabs()->count(), 3);
    EXPECT_EQ(tabs()->tabText(0), U("内訳表"));
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(window->findChild<QMenu*>(QStringLiteral("Meisai_menu"))->isEnabled());
    EXPECT_FALSE(window->findChild<QMenu*>(QStringLiteral("Item_menu"))->isEnabled());
    EXPECT_EQ(heading(1), U("名  称＆品　名"));
    EXPECT_FALSE(text("SUBGBOX").isEmpty());
    EXPECT_EQ(text("allesttotal"), text("SUBGBOX"));
    EXPECT_TRUE(text("AV1PL").endsWith(QLatin1Char('%')));
    EXPECT_FALSE(text("GTOTALBOX").isEmpty());
    EXPECT_EQ(window->statusPanelText(3), window->databasePaths().estimate);
    EXPECT_EQ(heading(8), U("金  額[提 出]"));
}

TEST_F(TFESTIMATETest, WorkAreaAndRibbonPagesCarryTheirNames) {
    // Other pages and commands find these pages by name, so each page control holds exactly these.
    struct Case { const char* control; std::vector<const char*> pages; };
    const Case cases[] = {
        {"PageControl1", {"Tabestimate", "Tabpickup"}},
        {"PageControl7", {"TabSheet31", "TabSheetEstimate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = window->findChild<QTabWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        ASSERT_GE(control->count(), int(c.pages.size()));
        for (int i = 0; i < int(c.pages.size()); ++i)
            EXPECT_EQ(control->widget(i)->objectName(), QString::fromLatin1(c.pages[size_t(i)]));
    }
    EXPECT_EQ(window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentWidget()->objectName(),
              QStringLiteral("Tabestimate"));
}

TEST_F(TFESTIMATETest, BreakdownViewAndTheSideSwitches) {
    tabs()->setCurrentIndex(0);
    EXPECT_TRUE(window->isBreakdownView());
    EXPECT_EQ(window->grid()->model()->columnCount(), 9);
    EXPECT_TRUE(text("SUBNBOX").isEmpty());
    EXPECT_EQ(text("Uchiwake_name"), U("内訳一覧表"));
    EXPECT_TRUE(window->findChild<QMenu*>(QStringLiteral("Item_menu"))->isEnabled());
    EXPECT_FALSE(window->findChild<QMenu*>(QStringLiteral("Meisai_menu"))->isEnabled());

    window->NetbtClick();   // the sheet buttons do nothing on the breakdown list
    EXPECT_FALSE(window->viewState().netSide);
    window->N55Click();     // the menu switch waits for the next sheet
    EXPECT_TRUE(window->viewState().netSide);

    window->ActionLastLineExecute();
    EXPECT_EQ(window->grid()->topSelectedRow(), window->dataSet().ItemMax);

    tabs()->setCurrentIndex(1);
    EXPECT_FALSE(window->isBreakdownView());
    EXPECT_EQ(heading(8), U("金  額[仕 切]"));

    QAction* n41 = window->findChild<QAction*>(QStringLiteral("N41"));
    window->N41Click();
    EXPECT_EQ(n41->text(), U("通常単価を表示"));
    EXPECT_EQ(heading(7), U("付帯単価"));
    window->GradBtn23Click();
    EXPECT_EQ(n41->text(), U("付帯単価を表示"));
    EXPECT_EQ(heading(8), U("金  額[提 出]"));

    window->N5Click();
    EXPECT_EQ(window->grid()->model()->columnCount(), 9);
    EXPECT_EQ(window->dataSet().Head.Opt1Int, 0);
}

TEST_F(TFESTIMATETest, CancelledCloseKeepsTheWindowButWritesItsPosition) {
    prompt.answerMessage(platform::PromptAnswer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompt.sawText(U("編集中のデータを保存しますか？")));
    EXPECT_TRUE(QFileInfo::exists(DataFolderPath() + QStringLiteral("/conf/FEstimate.ini")));

    // Without a save dialog a Yes cannot save, so the window stays open too.
    prompt.answerMessage(platform::PromptAnswer::Yes);
    EXPECT_FALSE(window->close());
    prompt.answerMessage(platform::PromptAnswer::No);
    EXPECT_TRUE(window->close());
}

TEST_F(TFESTIMATETest, WithoutAWidthFileTheFirstScreensColumnsShareTheLaidOutGrid) {
    // The first showing runs before the window is laid out; the grid's columns still take their shares of the
    // width the grid is shown with, for an opened file and for an empty start alike.
    const QStringList starts[] = {arguments(), {}};
    for (const QStringList& start : starts) {
        SCOPED_TRACE(start.join(QLatin1Char(' ')).toStdString());
        TearDown();
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
        window = std::make_unique<TFESTIMATE>(start);
        window->show();
        ASSERT_FALSE(QFileInfo::exists(DataFolderPath() + QStringLiteral("/conf/EST_display_2.ini")));
        const int shown = window->grid()->viewport()->width();
        ASSERT_GT(shown, 200);
        const int columns = window->grid()->model()->columnCount();
        const QList<int> expected = DefaultSheetWidths(shown, columns == 10);
        ASSERT_EQ(expected.size(), columns);
        for (int c = 0; c < columns; ++c) EXPECT_EQ(window->grid()->columnWidth(c), expected[c]) << c;
        EXPECT_EQ(window->grid()->property("SheetWidths").value<QList<int>>(), expected);
    }
}

TEST_F(TFESTIMATETest, AWindowShownAgainKeepsItsEstimate) {
    // Restored from the task bar, the window is shown again: the estimate being edited and the receiver of the
    // other programs' lines stay as they are.
    tabs()->setCurrentIndex(2);
    const QString sheet = text("Uchiwake_name");
    CommandReceiver* receiver = window->commandReceiver();
    ASSERT_NE(receiver, nullptr);
    window->hide();
    window->show();
    EXPECT_EQ(tabs()->currentIndex(), 2);
    EXPECT_EQ(text("Uchiwake_name"), sheet);
    EXPECT_EQ(window->commandReceiver(), receiver);
    EXPECT_EQ(window->commandLineFile(), arguments().first());
}

TEST_F(TFESTIMATETest, WidthFilesAreWrittenAndRead) {
    tabs()->setCurrentIndex(1);
    window->grid()->setColumnWidth(3, 77);
    window->SaveSheetColWidths();
    const QStringList lines = platform::readLines(DataFolderPath() + QStringLiteral("/conf/EST_display_2.ini"));
    EXPECT_TRUE(lines.contains(U("[StrColGrid1_Colwidths[3]]=77")));
    window->grid()->setColumnWidth(3, 10);
    window->LoadSheetColWidths();
    EXPECT_EQ(window->grid()->columnWidth(3), 77);

    window->N140Click();   // reset: the file goes, the proportional widths come back
    EXPECT_FALSE(QFileInfo::exists(DataFolderPath() + QStringLiteral("/conf/EST_display_2.ini")));
    EXPECT_EQ(window->grid()->columnWidth(0), 30);
}

TEST_F(TFESTIMATETest, WidthFilesFoundInAnotherCaseAreTheOnesRewritten) {
    tabs()->setCurrentIndex(1);
    const QString conf = DataFolderPath() + QStringLiteral("/conf");
    platform::writeLines(conf + QStringLiteral("/est_display_2.ini"),
                         {U("[Version]=2.00"), U("[StrColGrid1_Colwidths[3]]=55")});
    window->LoadSheetColWidths();
    EXPECT_EQ(window->grid()->columnWidth(3), 55);
    window->grid()->setColumnWidth(3, 66);
    window->SaveSheetColWidths();
    window->grid()->setColumnWidth(3, 10);
    window->LoadSheetColWidths();
    EXPECT_EQ(window->grid()->columnWidth(3), 66);
    EXPECT_EQ(QDir(conf).entryList({QStringLiteral("*display_2*")}, QDir::Files),
              QStringList{QStringLiteral("est_display_2.ini")});

    tabs()->setCurrentIndex(0);
    platform::writeLines(conf + QStringLiteral("/Est_Display_3.INI"), {U("[StrColGrid1_Colwidths[2]]=88")});
    window->LoadBreakdownColWidths();
    EXPECT_EQ(window->grid()->columnWidth(2), 88);
    window->grid()->setColumnWidth(2, 99);
    prompt.answerMessage(platform::PromptAnswer::Ok);
    window->N162Click();
    EXPECT_TRUE(prompt.sawText(U("セル幅の設定を保存しました。")));
    EXPECT_EQ(QDir(conf).entryList({QStringLiteral("*display_3*")}, QDir::Files),
              QStringList{QStringLiteral("Est_Display_3.INI")});
    window->grid()->setColumnWidth(2, 10);
    window->LoadBreakdownColWidths();
    EXPECT_EQ(window->grid()->columnWidth(2), 99);
}

// A width file that cannot be written (here a folder stands where the file goes) is never reported as saved.
TEST_F(TFESTIMATETest, GridWidthsThatCannotBeWrittenAreReportedNotConfirmed) {
    const QString conf = DataFolderPath() + QStringLiteral("/conf");
    for (const char* name : {"EST_display_1.ini", "EST_display_2.ini", "EST_display_3.ini"}) {
        QFile::remove(conf + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(QDir().mkpath(conf + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral("/x")));
    }

    tabs()->setCurrentIndex(0);
    ASSERT_TRUE(window->isBreakdownView());
    prompt.clear();
    window->N162Click();
    EXPECT_FALSE(prompt.sawText(U("セル幅の設定を保存しました。")));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, U("error"));
    EXPECT_TRUE(prompt.shown()[0].text.startsWith(U("セル幅の設定を保存できませんでした。\r\n")));
    EXPECT_TRUE(prompt.shown()[0].text.contains(U("EST_display_3.ini")));

    // The sheet's command says nothing when it works, and says the failure in the status line.
    tabs()->setCurrentIndex(1);
    prompt.clear();
    window->findChild<QAction*>(QStringLiteral("N164"))->trigger();
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(U("グリッドの幅を保存できませんでした。")));
    window->statusBar()->clearMessage();
    window->findChild<QAction*>(QStringLiteral("N159"))->trigger();
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(U("グリッドの幅を保存できませんでした。")));
}

// A data folder that cannot be made is said at the start, before anything is written there.
TEST(TFESTIMATEStart, FoldersThatCannotBeCreatedAreNamedAtTheStart) {
    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    SetDataFolderPath(QString());
    SetDatabaseFolderPath(QString());
    const QString data = appData.path() + QStringLiteral("/sorvane/estimate_tv7");
    ASSERT_TRUE(QDir().mkpath(data));
    for (const char* name : {"temp", "printdata"}) {
        QFile f(data + QLatin1Char('/') + QString::fromLatin1(name));   // a file where the folder belongs
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        TFESTIMATE window({});
        const QStringList errors = [&] {
            QStringList texts;
            for (const auto& shown : prompt.shown())
                if (shown.kind == U("error")) texts.append(shown.text);
            return texts;
        }();
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(errors.first(), FoldersNotCreatedText({data + U("/temp"), data + U("/printdata")}));
        EXPECT_EQ(errors.first(), U("フォルダーを作成できませんでした。\r\n") + data + U("/temp\r\n") + data +
                                      U("/printdata"));
    }
    SetDataFolderPath(QString());
    SetDatabaseFolderPath(QString());
}

TEST_F(TFESTIMATETest, TheCalculatorIsFoundOnThePath) {
    // A calculator in a folder of the PATH, and one of the same name in the current folder that must not be used.
    const QString bin = QDir::temp().filePath(QStringLiteral("calc-path-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(bin);
    const QString calc = bin + QStringLiteral("/xcalc");
    QFile f(calc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin));
    QStringList started;
    const auto old = platform::setProcessStarter([&](const QString& path, const QStringList&) {
        started << path;
        return true;
    });
    window->ActionCalcExecExecute();
    platform::setProcessStarter(old);
    qputenv("PATH", oldPath);
    QDir(bin).removeRecursively();
    EXPECT_EQ(started, QStringList{calc});
}

}  // namespace
