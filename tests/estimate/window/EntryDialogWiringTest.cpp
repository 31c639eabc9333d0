// The calculation settings, expense and statutory welfare dialogs made with the program block's dialogs and
// opened by the window's commands through their hooks.
#include "estimate/window/DialogWiring.h"
#include "estimate/window/EntryDialogWiring.h"

#include "common/Umodule_system.h"
#include "estimate/dialogs/TFKEIHI_Dlg.h"
#include "estimate/dialogs/TFPlan_Dlg.h"
#include "estimate/dialogs/Tfhouteifukuri.h"
#include "estimate/window/TFESTIMATE.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class EntryDialogWiringTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        saved = windowHooks();
        InstallDialogHooks();
        window = std::make_unique<TFESTIMATE>(QStringList{});
        windowHooks().CreateDialogs(*window);
        window->show();
    }
    void TearDown() override {
        window.reset();
        windowHooks() = saved;
        SetDataFolderPath(QString());
    }
    // Closes the modal dialog shown next, after `check` looked at it.
    template <class Dialog>
    void closeWhenShown(Dialog* dlg, std::function<void()> check) {
        QTimer::singleShot(0, dlg, [dlg, check] {
            check();
            dlg->reject();
        });
    }
    EstimateWindowHooks saved;
    testsupport::ScriptedPrompt prompt;
    std::unique_ptr<TFESTIMATE> window;
};

TEST_F(EntryDialogWiringTest, TheDialogsAreMadeOnceAndOpenedWithTheirPageParameter) {
    windowHooks().CreateDialogs(*window);
    EXPECT_EQ(window->findChildren<TFKEIHI_Dlg*>().size(), 1);
    EXPECT_EQ(window->findChildren<TFPlan_Dlg*>().size(), 1);
    EXPECT_EQ(window->findChildren<Tfhouteifukuri*>().size(), 1);
    ASSERT_TRUE(windowHooks().ShowKEIHI_Dlg && windowHooks().ShowPlan_Dlg && windowHooks().ShowHouteifukuri);

    TFKEIHI_Dlg* expense = ExpenseDialogOf(*window);
    QString panel;
    closeWhenShown(expense, [&] { panel = expense->statusPanelText(0); });
    windowHooks().ShowKEIHI_Dlg(*window, true);
    EXPECT_EQ(panel, QStringLiteral("1"));
    closeWhenShown(expense, [&] { panel = expense->statusPanelText(0); });
    windowHooks().ShowKEIHI_Dlg(*window, false);
    EXPECT_EQ(panel, QString());

    // On the detail sheet shown the sheet groups of the calculation settings are the ones to change.
    TFPlan_Dlg* plan = PlanDialogOf(*window);
    bool sheetGroupOn = false, breakdownGroupOn = true;
    closeWhenShown(plan, [&] {
        sheetGroupOn = plan->findChild<QGroupBox*>(QStringLiteral("bd1"))->isEnabled();
        breakdownGroupOn = plan->findChild<QGroupBox*>(QStringLiteral("aCalc_Opt3"))->isEnabled();
    });
    windowHooks().ShowPlan_Dlg(*window, window->isBreakdownView());
    EXPECT_EQ(sheetGroupOn, !window->isBreakdownView());
    EXPECT_EQ(breakdownGroupOn, window->isBreakdownView());

    // Closing the welfare dialog, whichever way, writes its settings file.
    Tfhouteifukuri* welfare = WelfareDialogOf(*window);
    closeWhenShown(welfare, [] {});
    windowHooks().ShowHouteifukuri(*window);
    EXPECT_TRUE(QFileInfo::exists(DataFolderPath() + U("/conf/houteifukuri.conf")));
}

}  // namespace
