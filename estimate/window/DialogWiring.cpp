#include "estimate/window/DialogWiring.h"

#include "estimate/dialogs/EstimateSettingsStore.h"
#include "estimate/dialogs/ProductVersion.h"
#include "estimate/dialogs/TFversionInfo.h"
#include "estimate/dialogs/Tfconfig_Dlg.h"
#include "estimate/window/EntryDialogWiring.h"
#include "estimate/window/TFESTIMATE.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Owned by the main window, so they go with it at the end of the program.
QPointer<TFversionInfo> versionInfo;
QPointer<Tfconfig_Dlg> configDialog;

QString fallbackVersionText() {
    return QStringLiteral("Release Version ") + QCoreApplication::applicationVersion();
}

// A registration puts the tax cut and the numbering switches in force at once and restyles the grid and
// menus. Re-reading Estimate.conf here would put the file's defaults over the sheet and breakdown rounding
// of the estimate being edited; those options wait for the next start, new or opened estimate.
void applyRegisteredSettings(TFESTIMATE& w, const EstimateSettings& s) {
    w.ApplyRegisteredSettings(s.Calc.TaxOpt, s.EDIT_OPT1, s.NUMBER_OPT4, s.NUMBER_OPT5);
}

// The settings the first showing reads before the settings dialog is made (the dialog comes after the first
// screen is painted, with the other dialogs), for the window that read them. The dialog takes them when it is
// made; until then the window reads them from here.
struct SettingsBeforeDialog {
    QPointer<TFESTIMATE> window;   // null: nothing read, or the dialog has taken them
    EstimateSettings settings;
};

SettingsBeforeDialog& settingsBeforeDialog() {
    static SettingsBeforeDialog s;
    return s;
}

// The settings in force: the dialog's once it is made, else those read for it; null when neither.
EstimateSettings* liveSettings() {
    if (configDialog) return &configDialog->settings();
    SettingsBeforeDialog& before = settingsBeforeDialog();
    return before.window ? &before.settings : nullptr;
}

void createSettingsDialog(TFESTIMATE& w) {
    if (configDialog) return;
    configDialog = new Tfconfig_Dlg(&w);
    SettingsBeforeDialog& before = settingsBeforeDialog();
    if (before.window == &w) {
        // As if the first showing had read them into the dialog.
        configDialog->settings() = before.settings;
        configDialog->refreshControls();
    }
    before = SettingsBeforeDialog{};
    configDialog->setPipingEdition(w.editions().piping);
    QObject::connect(configDialog, &Tfconfig_Dlg::registered, &w,
                     [&w] { applyRegisteredSettings(w, configDialog->settings()); });
}

}  // namespace

void InstallDialogHooks() {
    EstimateWindowHooks& h = windowHooks();
    InstallEntryDialogHooks();
    h.CreateSettingsDialog = createSettingsDialog;
    h.CreateDialogs = [](TFESTIMATE& w) {
        if (!versionInfo) versionInfo = new TFversionInfo(&w);
        createSettingsDialog(w);
        CreateEntryDialogs(w);
    };
    h.LoadSettingsDialog = [](TFESTIMATE& w) {
        if (configDialog) {
            configDialog->Userread();
            configDialog->Dataread();
            return;
        }
        // The same reads the dialog makes, into the settings it will take.
        SettingsBeforeDialog& before = settingsBeforeDialog();
        before = SettingsBeforeDialog{&w, EstimateSettings{}};
        LoadUserData(before.settings, CurrentSettingsPaths());
        LoadEstimateSettings(before.settings, CurrentSettingsPaths());
    };
    h.ConfigValues = [] {
        ConfigDialogValues v;
        const EstimateSettings* live = liveSettings();
        if (!live) return v;
        const EstimateSettings& s = *live;
        v.EDIT_OPT10 = s.EDIT_OPT10;
        v.TankabtnName = s.tankaBtnName;
        v.Title1 = s.TITLE1;
        v.Title2 = s.TITLE2;
        v.Print_dir = s.Print_Dir;
        v.gengou = s.Gengou;
        v.GROUP_NAME = s.GROUP_NAME;
        v.SmallSumName = s.SmallSumName;
        v.MidSumName = s.MidSumName;
        v.AllSumName = s.AllSumName;
        return v;
    };
    h.SetPrintDir = [](const QString& path) {
        EstimateSettings* live = liveSettings();
        if (!live) return;
        live->Print_Dir = path;
        if (configDialog) configDialog->refreshControls();
    };
    h.ShowConfigDialog = [](TFESTIMATE& w) {
        createSettingsDialog(w);
        if (configDialog) configDialog->exec();
    };
    h.ShowVersionInfo = [](TFESTIMATE&) {
        if (versionInfo) versionInfo->exec();
    };
    // The same text the product information form shows, read from the version block when the form is not made
    // yet (the first showing writes it into the version labels before the form is created).
    h.VersionText = [] {
        const QString text = versionInfo ? versionInfo->releaseVersion() : ReleaseVersionText(BuiltProductVersion());
        return text.isEmpty() ? fallbackVersionText() : text;
    };
}
