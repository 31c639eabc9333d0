/*
 * Connects the unit-price, line entry and calculated-line dialogs to the main window through the
 * shared hook set. The dialogs get small targets of closures that read the database path and
 * settings from the window at call time and write finished lines through Data_in.
 * InstallUnitPriceHooks fills the hooks; CreateDialogs must have run before the others find a
 * dialog, and until then they open nothing or answer an empty line. A search passes its picked
 * line on to the line entry dialog, while UnitPriceLine returns the line to its caller.
 */
#include "estimate/window/UnitPriceWiring.h"

#include "common/Umodule_system.h"
#include "estimate/dialogs/TFDataedit_Dlg.h"
#include "estimate/dialogs/Tfcalctanka_Dlg.h"
#include "estimate/dialogs/Tfcodetanka_Dlg.h"
#include "estimate/dialogs/Tfconfig_Dlg.h"
#include "estimate/dialogs/Tftreetanka_dlg.h"
#include "estimate/editing/SheetRowEntry.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/DataIn.h"
#include "estimate/window/TFESTIMATE.h"

#include <algorithm>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Looks a dialog up by type and object name among the window's direct children, so a dialog with
// another parent is not found. The answer is null when there is none, which callers must test.
template <class T>
T* dialogOf(TFESTIMATE& w, const char* name) {
    return w.findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Looked up anew at each call, so the dialogs work with the settings as they stand then; without a
// settings dialog the defaults apply.
EstimateSettings liveSettings(TFESTIMATE& w) {
    auto* config = w.findChild<Tfconfig_Dlg*>(QString(), Qt::FindDirectChildrenOnly);
    return config ? config->settings() : EstimateSettings();
}

UnitPriceTarget unitPriceTarget(TFESTIMATE& w) {
    UnitPriceTarget t;
    // The closures hold the window by reference, so a target must not be used after the window is
    // gone.
    t.estimateDatabase = [&w] { return w.databasePaths().estimate; };
    t.settings = [&w] { return liveSettings(w); };
    t.dataIn = [&w](const QString& line) {
        LineEntryTarget* target = w.commandReceiver();
        // No receiver counts as a line not written, and the grid is then not redrawn.
        if (!target) return false;
        const bool written = Data_in(*target, line, 1, 1);
        w.DATADISP();
        return written;
    };
    return t;
}

// The row the searches name: the bottom row of the selection, where Data_in writes.
int currentSheetRow(TFESTIMATE& w) { return std::max(1, w.grid()->bottomSelectedRow()); }

LineEntryDialogTarget lineEntryTarget(TFESTIMATE& w) {
    LineEntryDialogTarget t;
    // The copied closures refer to the window, not to this local target, so they stay valid after
    // the return.
    const UnitPriceTarget u = unitPriceTarget(w);
    t.settings = u.settings;
    t.dataIn = u.dataIn;
    t.cursorUp = [&w] { w.CursorUp(); };
    t.cursorDown = [&w] { w.CursorDown(); };
    return t;
}

CalcLineTarget calcLineTarget(TFESTIMATE& w) {
    CalcLineTarget t;
    t.estimateDatabase = [&w] { return w.databasePaths().estimate; };
    t.settings = [&w] { return liveSettings(w); };
    // A given row means a correction of that row; no row means a new line at the selection.
    t.writeLine = [&w](const QString& line, std::optional<int> row) {
        LineEntryTarget* target = w.commandReceiver();
        if (!target) return false;
        bool written = false;
        if (row) {
            // A correction: the line goes over the row it was read from.
            target->selectRows(*row, *row);
            written = Data_in(*target, line, 1, 1);
        } else {
            // A selection of several rows is reduced to its bottom one: rows 3 to 7 become 7 to 7,
            // and a bottom of 0 becomes row 1.
            const int bottom = std::max(1, target->selectionBottom());
            target->selectRows(bottom, bottom);
            written = Data_in(*target, line, 3, 1);
        }
        w.DATADISP();
        return written;
    };
    return t;
}

// The correction of a range calculation row, read from the row itself.
CalcLineCorrection correctionOf(TFESTIMATE& w, const CalcEntryRequest& q) {
    CalcLineCorrection c;
    c.row = q.row;
    const EstimateDataSet& ds = w.dataSet();
    // Element 0 of Items is no sheet row, so valid rows run from 1 to size - 1. For a row outside
    // them the row type and rounding choice keep their defaults. The rounding choice is held
    // within 0 to 9, so 12 becomes 9.
    if (q.row >= 1 && size_t(q.row) < ds.Items.size()) {
        const TItemRecord& r = ds.Items[size_t(q.row)];
        c.rowType = r.RowType;
        // On a calculated line the labour-factor field holds the rounding choice.
        c.values.br1 = int(std::clamp<qint64>(r.Construction.truncToInt(), 0, 9));
    }
    CalcLineValues& v = c.values;
    v.X_Appellation = q.X_Appellation;
    v.X_Specificaion = q.X_Specificaion;
    v.X_Ci = q.X_Ci;
    v.COMMENTin = q.COMMENTin;
    v.X_Net_Price = q.X_Net_Price;
    v.X_Present_Price = q.X_Present_Price;
    v.X_Net_Number = q.X_Net_Number;
    v.X_Present_Number = q.X_Present_Number;
    v.X_Net_Quantity = q.X_Net_Quantity;
    v.X_Present_Quantity = q.X_Present_Quantity;
    // Only 1 switches the option on; another value such as 2 becomes 0.
    v.x_opt2 = int(q.x_opt2 == 1 ? 1 : 0);
    return c;
}

// After an OK of a search: the line entry dialog at the current sheet and row, with the entry picked.
void openLineEntryWith(TFESTIMATE& w, const QString& prefill, int row) {
    auto* dlg = dialogOf<TFDataedit_Dlg>(w, "FDataedit_Dlg");
    if (!dlg) return;
    dlg->setPrefill(prefill);
    dlg->openRow(w.dataSet().CurrentSheet, row);
}

bool refusedOnBreakdownList(TFESTIMATE& w) {
    // Data_in drops a line on the breakdown list, so a pick there could only be lost.
    if (!w.isBreakdownView()) return false;
    ShowConfirm(&w, S("確認"), BreakdownModeText());
    return true;
}

}  // namespace

void InstallUnitPriceHooks() {
    EstimateWindowHooks& h = windowHooks();
    // CreateDialogs wraps its earlier value, so a repeated install would add another layer each
    // time. The other hooks are plainly replaced and need no such guard.
    static bool chained = false;
    if (!chained) {
        chained = true;
        // The capture copies the earlier hook before the assignment replaces it, so dialogs
        // created by other parts come first.
        h.CreateDialogs = [previous = h.CreateDialogs](TFESTIMATE& w) {
            if (previous) previous(w);
            if (!dialogOf<TFDataedit_Dlg>(w, "FDataedit_Dlg")) new TFDataedit_Dlg(lineEntryTarget(w), &w);
            if (!dialogOf<Tfcalctanka_Dlg>(w, "fcalctanka_Dlg")) new Tfcalctanka_Dlg(calcLineTarget(w), &w);
            if (!dialogOf<Tfcodetanka_Dlg>(w, "fcodetanka_Dlg")) new Tfcodetanka_Dlg(unitPriceTarget(w), &w);
            if (!dialogOf<Tftreetanka_dlg>(w, "ftreetanka_dlg")) new Tftreetanka_dlg(unitPriceTarget(w), &w);
        };
    }
    h.OpenLineEntry = [](TFESTIMATE& w, const LineEntryRequest& request) {
        if (auto* dlg = dialogOf<TFDataedit_Dlg>(w, "FDataedit_Dlg")) dlg->openRow(request.sheet, request.row);
    };
    h.OpenCalcEntry = [](TFESTIMATE& w, const CalcEntryRequest& request) {
        auto* dlg = dialogOf<Tfcalctanka_Dlg>(w, "fcalctanka_Dlg");
        if (!dlg) return;
        // Row 0 asks for a new line, as sheet rows start at 1.
        if (request.row == 0)
            dlg->openNew(request.mode, int(request.X_Net_Quantity.truncToInt()),
                         int(request.X_Present_Quantity.truncToInt()));
        else
            dlg->openCorrection(correctionOf(w, request));
    };
    h.ShowCodeTankaSearch = [](TFESTIMATE& w, const QString& text) {
        auto* dlg = dialogOf<Tfcodetanka_Dlg>(w, "fcodetanka_Dlg");
        // The dialog is tested first, so the breakdown list message appears only when a search
        // could have opened.
        if (!dlg || refusedOnBreakdownList(w)) return;
        // Read once, so the search and the line entry after it name the same row even if the
        // selection changes in between.
        const int row = currentSheetRow(w);
        if (!dlg->search(text, QString::number(w.dataSet().Head.DATALEVEL), w.dataSet().CurrentSheet, row)) return;
        openLineEntryWith(w, dlg->line(), row);
    };
    h.ShowTreeTankaSearch = [](TFESTIMATE& w, const QString& item, const QString& size) {
        auto* dlg = dialogOf<Tftreetanka_dlg>(w, "ftreetanka_dlg");
        if (!dlg || refusedOnBreakdownList(w)) return;
        const int row = currentSheetRow(w);
        if (!dlg->search(item, size, QString::number(w.dataSet().Head.DATALEVEL), w.dataSet().CurrentSheet, row))
            return;
        openLineEntryWith(w, dlg->line(), row);
    };
    h.UnitPriceLine = [](TFESTIMATE& w, int group, const QString& id, Money quantity) {
        TankaLibraryDialog* dlg = nullptr;
        if (group == TankaGroup::Registered) dlg = dialogOf<Tfcodetanka_Dlg>(w, "fcodetanka_Dlg");
        else if (group == TankaGroup::Specification) dlg = dialogOf<Tftreetanka_dlg>(w, "ftreetanka_dlg");
        // A group other than the two libraries, or a dialog not yet created, gives an empty line.
        if (!dlg) return QString();
        // The entry ID and sheet number go in through the status panels, so both must be set
        // before Codedata_read; line() is read only after that succeeds.
        dlg->setStatusPanelText(3, id);
        dlg->setStatusPanelText(4, QString::number(w.dataSet().CurrentSheet));
        return dlg->Codedata_read(1, 0, quantity, quantity) ? dlg->line() : QString();
    };
}
