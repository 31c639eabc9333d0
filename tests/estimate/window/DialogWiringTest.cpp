// The settings dialog and the product information plugged into the main window: the grid and the menus read
// the dialog's live values, and the version labels show the release text.
#include "estimate/window/DialogWiring.h"

#include "common/Umodule_system.h"
#include "estimate/dialogs/TFversionInfo.h"
#include "estimate/dialogs/Tfconfig_Dlg.h"
#include "estimate/data/Rounding.h"
#include "estimate/window/TFESTIMATE.h"
#include "controls/TBoxLabel.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class DialogWiringTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
        saved = windowHooks();
        InstallDialogHooks();
        window = std::make_unique<TFESTIMATE>(QStringList{});
        if (dialogsFirst()) windowHooks().CreateDialogs(*window);
        window->show();
        // The tests reach the menus' items directly, where a user's first key or click would have made them.
        window->MakeMenuItems();
    }
    // Whether the dialogs are made before the window is first shown, as tests of their wiring want them.
    virtual bool dialogsFirst() const { return true; }
    void TearDown() override {
        window.reset();
        windowHooks() = saved;
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
    }
    EstimateWindowHooks saved;
    testsupport::ScriptedPrompt prompt;
    std::unique_ptr<TFESTIMATE> window;
};

TEST_F(DialogWiringTest, DialogsAreCreatedOnceAndTheirValuesReachTheWindow) {
    EXPECT_EQ(window->findChildren<Tfconfig_Dlg*>().size(), 1);
    auto* info = window->findChild<TFversionInfo*>();
    ASSERT_NE(info, nullptr);
    const QString version = window->findChild<QLabel*>(QStringLiteral("Ver2"))->text();
    EXPECT_TRUE(version.startsWith(U("Release Version "))) << version.toStdString();

    // The first showing loaded the settings files: the dialog wrote Estimate.conf with its defaults.
    auto* config = window->findChild<Tfconfig_Dlg*>();
    EXPECT_TRUE(QFileInfo::exists(DataFolderPath() + U("/conf/Estimate.conf")));

    auto* code8 = window->findChild<QAction*>(QStringLiteral("CODE8"));
    auto* code2 = window->findChild<QAction*>(QStringLiteral("CODE2"));
    EXPECT_EQ(code8->text(), U("カーソル行のデータを登録単価として登録"));
    config->settings().tankaBtnName[0] = U("社内単価");
    config->settings().tankaBtnName[1] = U("型番単価");
    window->DisplayStyleSet();
    EXPECT_EQ(code8->text(), U("カーソル行のデータを社内単価として登録"));
    EXPECT_EQ(code2->text(), U("カーソル行のデータを型番単価として登録"));
}

TEST_F(DialogWiringTest, RegisteringPutsTheTaxCutAndNumberingInForceAndLeavesTheOpenEstimatesRounding) {
    // The estimate being edited carries its own rounding (set by the calculation settings of its sheet and
    // breakdown list) and its own column layout.
    EstimateDataSet& ds = window->dataSet();
    ds.CalcSettings.AmountCut = kCutDown;
    ds.CalcSettings.TotalDigitMode = Money::fromInt(1000);
    ds.Head.KETA = 100;
    window->N5Click();   // one column for name and specification
    const SheetCalcSettings sheet = ds.CalcSettings;

    auto* config = window->findChild<Tfconfig_Dlg*>();
    EstimateSettings& s = config->settings();
    ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::Tax_Opt1, 1));     // 切り上げ
    ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::CALC_OPT2, 0));    // the new sheets' amount cut: 四捨五入
    ASSERT_TRUE(SetCalcChoice(s, CalcChoiceKey::ACALC_OPT3, 3));   // the breakdown's digit setting: 1000
    s.EDIT_OPT2 = 0;
    s.EDIT_OPT1 = false;
    s.NUMBER_OPT4 = true;
    s.tankaBtnName[0] = U("社内単価");
    config->Button1Click();
    EXPECT_TRUE(prompt.sawText(U("環境設定を登録しました。\r設定を反映するにはソフトウェアを再起動してください。")));

    EXPECT_EQ(ds.TaxOpt, kCutRaise);
    EXPECT_FALSE(window->settings().autoNumbering);
    EXPECT_TRUE(window->settings().numberPerCustomer);
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("CODE8"))->text(),
              U("カーソル行のデータを社内単価として登録"));
    EXPECT_EQ(ds.CalcSettings, sheet);
    EXPECT_EQ(ds.Head.KETA, 100);
    EXPECT_EQ(window->grid()->model()->columnCount(), 9);
}

// The program makes its dialogs after the first screen is painted: the first showing reads the settings for the
// settings dialog before it exists, the window works from them, and the dialog made later holds what a dialog
// made first and read by that showing holds.
class SettingsBeforeTheDialogTest : public DialogWiringTest {
protected:
    bool dialogsFirst() const override { return false; }
    // What every control of the dialog shows, by name.
    static QStringList shown(const QDialog& dialog) {
        QStringList lines;
        for (const QObject* o : dialog.findChildren<QObject*>()) {
            const QString name = o->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
            if (auto* label = qobject_cast<const TBoxLabel*>(o)) lines << name + U(" label ") + label->caption();
            else if (auto* edit = qobject_cast<const QLineEdit*>(o)) lines << name + U(" edit ") + edit->text();
            else if (auto* combo = qobject_cast<const QComboBox*>(o))
                lines << name + U(" combo ") + QString::number(combo->currentIndex()) + combo->currentText();
            else if (auto* button = qobject_cast<const QAbstractButton*>(o))
                lines << name + U(" button ") + QString::number(button->isChecked()) + button->text();
        }
        lines.sort();
        return lines;
    }
};

TEST_F(SettingsBeforeTheDialogTest, TheDialogMadeLaterHoldsWhatTheFirstShowingRead) {
    EXPECT_TRUE(window->findChildren<Tfconfig_Dlg*>().isEmpty());
    // The first showing read (and on this first start wrote) the settings; the window took its captions from them.
    EXPECT_TRUE(QFileInfo::exists(DataFolderPath() + U("/conf/Estimate.conf")));
    EXPECT_TRUE(QFileInfo::exists(DataFolderPath() + U("/conf/USER_DATA.conf")));
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("CODE8"))->text(),
              U("カーソル行のデータを登録単価として登録"));
    const ConfigDialogValues before = windowHooks().ConfigValues();
    EXPECT_EQ(before.TankabtnName[0], U("登録単価"));
    // A print style chosen before the dialog exists stays with the settings.
    windowHooks().SetPrintDir(U("/styles/A4.sle"));
    EXPECT_EQ(windowHooks().ConfigValues().Print_dir, U("/styles/A4.sle"));

    windowHooks().CreateDialogs(*window);
    ASSERT_EQ(window->findChildren<Tfconfig_Dlg*>().size(), 1);
    auto* config = window->findChild<Tfconfig_Dlg*>();
    EXPECT_EQ(config->settings().Print_Dir, U("/styles/A4.sle"));
    EXPECT_EQ(windowHooks().ConfigValues().TankabtnName, before.TankabtnName);
    EXPECT_EQ(windowHooks().ConfigValues().GROUP_NAME, before.GROUP_NAME);

    // The dialog as the first showing used to leave it: made first, then read.
    Tfconfig_Dlg reference;
    reference.setPipingEdition(window->editions().piping);
    reference.Userread();
    reference.Dataread();
    reference.settings().Print_Dir = U("/styles/A4.sle");
    reference.refreshControls();
    const QStringList made = shown(*config);
    EXPECT_GT(made.size(), 10);
    EXPECT_EQ(made, shown(reference));

    // Settings chosen in the dialog are the window's from now on.
    config->settings().tankaBtnName[0] = U("社内単価");
    EXPECT_EQ(windowHooks().ConfigValues().TankabtnName[0], U("社内単価"));
}

TEST_F(SettingsBeforeTheDialogTest, TheSettingsCommandMakesTheDialogWhenItIsNotMadeYet) {
    ASSERT_TRUE(window->findChildren<Tfconfig_Dlg*>().isEmpty());
    // The dialog is modal: closed as soon as it shows.
    QTimer::singleShot(0, window.get(), [this] {
        if (auto* d = window->findChild<Tfconfig_Dlg*>()) d->reject();
    });
    window->findChild<QAction*>(QStringLiteral("ActionConfig"))->trigger();
    EXPECT_EQ(window->findChildren<Tfconfig_Dlg*>().size(), 1);
}

}  // namespace
