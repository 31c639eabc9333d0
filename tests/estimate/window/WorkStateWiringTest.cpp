// The commands the main window carries for the work state, printing and the program links: names, captions
// and keys as the estimator finds them in the menus.
#include "estimate/window/WorkStateWiring.h"

#include "common/Umodule_system.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "estimate/window/EditCommand.h"
#include "estimate/window/ProgramLinkButtons.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkState.h"
#include "platform/Process.h"
#include "support/ScriptedPrompt.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

class WorkStateWiringTest : public testsupport::OpenEstimateWindowTest {
protected:
    QStringList arguments() const override { return {}; }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(WorkStateWiringTest, ActionsCarryTheirCaptionsAndKeys) {
    struct Case { const char* name; const char* caption; QKeySequence key; };
    const Case cases[] = {
        {"ActionNewEstimate", "新規作成", {}},
        {"ActionUndo", "取り消し", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"ActionReduExecuted", "やり直し", QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"ActionSave", "保  存", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"ActionFileSave", "ファイルに保存", {}},
        {"ActionFileOpen", "直接ファイルを開く", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"N42", "バックアップファイルを読み込む", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12)},
        {"ActionPrint1", "表示中の明細を単独で印刷", {}},
        {"ActionPrint2", "内訳付で印刷", {}},
        {"ActionCsvOut", "CSV出力", {}},
        {"N24", "表示中の明細を単独で印刷", {}},
        {"N79", "内訳付で印刷", {}},
        {"N23", "CSV出力", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = action(c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), U(c.caption));
        EXPECT_EQ(a->shortcut(), c.key);
    }
}

TEST_F(WorkStateWiringTest, UndoAndRedoKeysWorkOnTheBreakdownListToo) {
    // The breakdown list disables the edit menu that carries 取り消し and やり直し; their keys still reach them.
    window->UCHIWAKE_DATADISP();
    ASSERT_TRUE(window->isBreakdownView());
    ASSERT_FALSE(window->findChild<QMenu*>(QStringLiteral("Meisai_menu"))->isEnabled());
    WorkState& ws = WorkStateOf(*window);
    EstimateDataSet& ds = window->dataSet();
    RunEditCommand(ws, EditCommandOptions::breakdown(), [&] {
        ds.Breakdown[1].Name = U("changed");
        return true;
    });
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(ds.Breakdown[1].Name.isEmpty());
}

TEST_F(WorkStateWiringTest, ABackupStillPendingWhenTheWindowClosesIsTheEstimateAsItWasEdited) {
    // A step shortly before the close leaves its backup pending; closing takes parts of the estimate out of
    // memory (the cost table), and the backup must still be the estimate the user left.
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"close, not saved",
         [this] {
             prompt.answerMessage(platform::PromptAnswer::No);
             ASSERT_TRUE(window->close());
         }},
        {"end of session", [this] { window->EndSession(); }},
    };
    const QString line = PriceCodeOfKey(Money::fromInt(1198)) +
                         U(";a;用途;種別;摘要;規格;m;100;90;;;;;;;;;;;;;;;;;;1200;備考;印刷;");
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        window->dataSet().CostTable = {line};
        ASSERT_TRUE(WorkStateOf(*window).SAVERECORD(QStringLiteral("WRK")));
        c.close();
        window.reset();
        EstimateDataSet fromBackup;
        QString error;
        ASSERT_TRUE(ImportEst2(fromBackup, WorkState::BackupFilePath(), &error)) << error.toStdString();
        EXPECT_EQ(fromBackup.CostTable, QStringList{line});
    }
}

TEST_F(WorkStateWiringTest, CsvItemsOfThePopupMenusRunTheCsvCommand) {
    AddCsvPopupItems(*window);
    AddCsvPopupItems(*window);   // once per menu, however often the dialogs are made
    struct Case { const char* menu; const char* item; };
    const Case cases[] = {{"PopupMenu1", "CSV1"}, {"Popup_item_Menu", "CSV2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto* popup = window->findChild<QMenu*>(QString::fromLatin1(c.menu));
        ASSERT_NE(popup, nullptr);
        const auto items = popup->findChildren<QAction*>(QString::fromLatin1(c.item));
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.front()->text(), U("CSV出力"));
        EXPECT_TRUE(popup->actions().contains(items.front()));
        // The item runs the command: its file dialog comes up (and is cancelled here).
        prompt.clear();
        items.front()->trigger();
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown().front().kind, QStringLiteral("saveFile"));
        EXPECT_EQ(prompt.shown().front().title, U("CSV出力"));
    }
}

TEST_F(WorkStateWiringTest, RibbonPrintButtonsRunThePrintCommands) {
    // The breakdown list's ribbon is filled once the first screen is painted.
    window->FinishStartup();
    struct Case { const char* page; const char* button; const char* caption; };
    const Case cases[] = {
        {"TabSheetEstimate", "ButtonPrint1", "明細印刷"},
        {"TabSheetEstimate", "ButtonPrint2", "内訳付印刷"},
        {"TabSheet31", "ButtonPrint2Breakdown", "内訳付印刷"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* page = window->findChild<QWidget*>(QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr);
        auto* b = page->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), U(c.caption));
        // The empty estimate has no number: the print command asks for one before anything is written.
        prompt.clear();
        b->click();
        EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("印刷には見積番号が必要です。")));
    }
}

TEST_F(WorkStateWiringTest, ProgramButtonsCarryTheirTags) {
    // The buttons of the pages not shown first come once the first screen is painted.
    window->FinishStartup();
    struct Case { const char* name; int tag; };
    const Case cases[] = {
        {"SpeedButton6", 1}, {"SpeedButton9", 4}, {"SpeedButton20", 6}, {"SpeedButton60", 17},
        {"SpeedButton47", 18}, {"SpeedButton61", 17}, {"SpeedButton62", 18}, {"haikan2", 1}, {"haikan6", 5},
        {"SpeedButton64", 17}, {"fuzoku2", 0}, {"fuzoku6", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(c.name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->property("Tag").toInt(), c.tag);
    }
    // 配管材 is the action ActionKanzai, which the piping page's button runs: pollex with the dialog arguments.
    QStringList started;
    const auto previous = platform::setProcessStarter([&](const QString& path, const QStringList& arguments) {
        started << QFileInfo(path).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char('|'));
        return true;
    });
    QAction* kanzai = action("ActionKanzai");
    ASSERT_NE(kanzai, nullptr);
    EXPECT_EQ(kanzai->text(), U("配管材"));
    kanzai->trigger();
    window->findChild<QPushButton*>(QStringLiteral("haikan1"))->click();
    ASSERT_EQ(started.size(), 2);
    EXPECT_TRUE(started[0].startsWith(QStringLiteral("pollex 0;0;0;"))) << started[0].toStdString();
    EXPECT_TRUE(started[0].endsWith(QStringLiteral(";0;") + DatabaseFolderPath() + QLatin1Char(';')))
        << started[0].toStdString();
    EXPECT_EQ(started[1], started[0]);

    // The piping take-off toolbar's buttons start the same programs with the same arguments.
    auto* tabWZ = new QWidget(window.get());
    tabWZ->setObjectName(QStringLiteral("TabWZ"));
    BuildTakeoffToolbarLinkButtons(*window, tabWZ);
    struct Toolbar { const char* name; const char* caption; int tag; const char* program; QString argument; };
    const QString db = DatabaseFolderPath();
    const Toolbar toolbar[] = {
        {"SpeedButton63", "配管材", 0, "pollex", started[0].section(QLatin1Char(' '), 1)},
        {"SpeedButton70", "付属品入力", 3, "crallow", QStringLiteral("0;0;0;") + U("系統1") + QStringLiteral(";3;") + db + QLatin1Char(';')},
        {"SpeedButton76", "管材単価登録", 17, "mirelon", QString()},
        {"SpeedButton79", "付属単価登録", 2, "brisolt", QStringLiteral("2;1;0;0;") + db + QLatin1Char(';')},
    };
    platform::setProcessStarter([&](const QString& path, const QStringList& arguments) {
        started << QFileInfo(path).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char('|'));
        return true;
    });
    for (const Toolbar& c : toolbar) {
        SCOPED_TRACE(c.name);
        auto* b = tabWZ->findChild<QPushButton*>(QString::fromLatin1(c.name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), U(c.caption));
        EXPECT_EQ(b->property("Tag").toInt(), c.tag);
        started.clear();
        b->click();
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].section(QLatin1Char(' '), 0, 0), QLatin1String(c.program));
        if (!c.argument.isEmpty()) {
            EXPECT_EQ(started[0].section(QLatin1Char(' '), 1), c.argument);
        }
    }
    platform::setProcessStarter(previous);

    // An accessory register button is named after its accessory group.
    const QString group = window->findChild<QPushButton*>(QStringLiteral("haikan3"))->text();
    const QString reg = window->findChild<QPushButton*>(QStringLiteral("fuzoku3"))->text();
    EXPECT_TRUE(reg == group + U("登録") || (group == U("付属品入力") && reg == U("付属単価登録"))) << reg.toStdString();
}

}  // namespace
