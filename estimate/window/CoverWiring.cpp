/*
 * Makes the window's dialogs on demand and gives the name and note selection its access to the
 * estimate through callbacks. These capture the window by reference and look up its line entry at
 * each call, so the dialog can be made before line entry exists. The window is parent of the
 * dialogs and must outlive the callbacks.
 */
#include "estimate/window/CoverWiring.h"

#include "estimate/dialogs/TFTITLEDATA.h"
#include "estimate/dialogs/TfDATASELECT_Dlg.h"
#include "estimate/dialogs/Tfestcopy.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/CoverSheet.h"
#include "estimate/window/DataIn.h"
#include "estimate/window/TFESTIMATE.h"

namespace {

// The window's line entry (there once the window has been shown).
LineEntryTarget* lineEntry(TFESTIMATE& w) { return w.commandReceiver(); }

NameNoteTarget nameNoteTarget(TFESTIMATE& w) {
    NameNoteTarget t;
    t.estimateDatabase = [&w] { return w.databasePaths().estimate; };
    t.breakdownView = [&w] { return w.isBreakdownView(); };
    t.noteOnSheet = [&w](const QString& line) {
        LineEntryTarget* target = lineEntry(w);
        if (!target) return;
        w.Saveitem(QStringLiteral("UND"));
        // Rd 1 overwrites the bottom selected row without inserting; KD 1 makes the line its own
        // undo level and writes the work state.
        Data_in(*target, line, 1, 1);
        w.DATADISP();
    };
    t.noteOnBreakdown = [&w](const QString& line) {
        LineEntryTarget* target = lineEntry(w);
        return target && ItemNoteWrite(*target, line);
    };
    t.name = [&w](const QString& line) {
        if (LineEntryTarget* target = lineEntry(w)) KeitoWrite(*target, line);
    };
    t.selectedBreakdownName = [&w] {
        const int row = w.grid()->topSelectedRow();
        const EstimateDataSet& ds = w.dataSet();
        // Grid rows count from 1 like Breakdown: with ItemMax 5, rows 0 and 6 give an empty name.
        return row >= 1 && row <= ds.ItemMax ? ds.Breakdown[size_t(row)].Name : QString();
    };
    return t;
}

}  // namespace

void CreateCoverDialogs(TFESTIMATE& w) {
    if (!w.findChild<TFTITLEDATA*>(QStringLiteral("FTITLEDATA"), Qt::FindDirectChildrenOnly)) {
        auto* picker = new TFTITLEDATA(&w);
        // The picker is handed over only when it is made, so the cover sheet must exist before the
        // first call.
        if (CoverSheet* cover = w.coverSheet()) cover->setPicker(picker);
    }
    if (!w.findChild<TfDATASELECT_Dlg*>(QStringLiteral("fDATASELECT_Dlg"), Qt::FindDirectChildrenOnly))
        new TfDATASELECT_Dlg(nameNoteTarget(w), &w);
    if (!w.findChild<Tfestcopy*>(QStringLiteral("festcopy"), Qt::FindDirectChildrenOnly)) new Tfestcopy(&w);
}
