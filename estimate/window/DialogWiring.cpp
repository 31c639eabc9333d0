#include "estimate/window/DialogWiring.h"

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

void createSettingsDialog(TFESTIMATE& w) {
    if (configDialog) return;
    configDialog = new Tfconfig_Dlg(&w);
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
    h.LoadSettingsDialog = [](TFESTIMATE&) {
        if (!configDialog) return;
        configDialog->Userread();
        configDialog->Dataread();
    };
    h.ConfigValues = [] {
        ConfigDialogValues v;
        if (!configDialog) return v;
        const EstimateSettings& s = configDialog->settings();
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
        if (!configDialog) return;
        configDialog->settings().Print_Dir = path;
        configDialog->refreshControls();
    };
    h.ShowConfigDialog = [](TFESTIMATE&) {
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
