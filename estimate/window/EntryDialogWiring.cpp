/*
 * Links the three entry dialogs to the main window. CreateEntryDialogs makes one holder and the
 * dialogs as children of the window, and each dialog gets the holder's LineEntryDialogWindow,
 * which forwards its calls to the window's current line-entry target. The hooks find a dialog
 * again by type and object name, set its status panel and run it modally, so CreateEntryDialogs
 * has to come before a hook can show anything.
 */
#include "estimate/window/EntryDialogWiring.h"

#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/ExpenseEntry.h"
#include "estimate/dialogs/TFKEIHI_Dlg.h"
#include "estimate/dialogs/TFPlan_Dlg.h"
#include "estimate/dialogs/Tfhouteifukuri.h"
#include "estimate/editing/SheetRowEditing.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/DataIn.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WindowHooks.h"

#include <memory>

// Without a target the caller still gets a valid reference, to this object's own data set, and
// what it writes there reaches no estimate.
EstimateDataSet& LineEntryDialogWindow::dataSet() {
    LineEntryTarget* t = m_target();
    return t ? t->dataSet() : m_none;
}

bool LineEntryDialogWindow::breakdownView() const {
    LineEntryTarget* t = m_target();
    return t && t->breakdownView();
}

// With no target, top and bottom both answer 1, a selection of one row.
int LineEntryDialogWindow::selectionTop() const {
    LineEntryTarget* t = m_target();
    return t ? t->selectionTop() : 1;
}

int LineEntryDialogWindow::selectionBottom() const {
    LineEntryTarget* t = m_target();
    return t ? t->selectionBottom() : 1;
}

bool LineEntryDialogWindow::dataIn(const QString& line) {
    LineEntryTarget* t = m_target();
    return t && Data_in(*t, line, 1, 1);
}

void LineEntryDialogWindow::DATADISP() {
    if (LineEntryTarget* t = m_target()) t->DATADISP();
}

bool LineEntryDialogWindow::Saveitem(const QString& kind) {
    LineEntryTarget* t = m_target();
    return t && t->Saveitem(kind);
}

void LineEntryDialogWindow::ShowTotals(int a) {
    if (LineEntryTarget* t = m_target()) t->ShowTotals(a);
}

void LineEntryDialogWindow::UCHIWAKE_DATADISP() {
    if (LineEntryTarget* t = m_target()) t->UCHIWAKE_DATADISP();
}

void LineEntryDialogWindow::CursorDown() {
    if (LineEntryTarget* t = m_target()) t->CursorDown();
}

bool LineEntryDialogWindow::sheetHasRows(int row) const {
    LineEntryTarget* t = m_target();
    if (!t) return false;
    const EstimateDataSet& ds = t->dataSet();
    std::vector<TItemRecord> items;
    if (row == t->loadedSheet()) {
        items = ds.Items;
        // The list in memory has an entry at index 0 that is not tested as a row, so it is dropped
        // from the copy; a work file's records are tested from the first.
        if (!items.empty()) items.erase(items.begin());
    } else {
        items = ReadRecordFile<TItemRecord>(ItemWorkPath(row));
    }
    for (const TItemRecord& r : items)
        if (ItemRowHoldsData(r)) return true;
    return false;
}

namespace {

// Keeps the dialogs' window with the main window.
class EntryDialogHolder : public QObject {
public:
    // The target is asked for at each call, so a command receiver the window gets later is picked
    // up without making the dialogs again.
    explicit EntryDialogHolder(TFESTIMATE& w)
        : QObject(&w), side([&w]() -> LineEntryTarget* { return w.commandReceiver(); }) {
        setObjectName(QStringLiteral("EntryDialogHolder"));
    }
    LineEntryDialogWindow side;
};

template <class Dialog>
Dialog* findDialog(TFESTIMATE& w, const char* name) {
    return w.findChild<Dialog*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

void CreateEntryDialogs(TFESTIMATE& w) {
    auto* holder = w.findChild<EntryDialogHolder*>(QStringLiteral("EntryDialogHolder"), Qt::FindDirectChildrenOnly);
    if (!holder) holder = new EntryDialogHolder(w);
    if (!findDialog<TFKEIHI_Dlg>(w, "FKEIHI_Dlg")) new TFKEIHI_Dlg(&holder->side, &w);
    if (!findDialog<TFPlan_Dlg>(w, "FPlan_Dlg")) new TFPlan_Dlg(&holder->side, &w);
    if (!findDialog<Tfhouteifukuri>(w, "fhouteifukuri")) new Tfhouteifukuri(&holder->side, &w);
}

TFPlan_Dlg* PlanDialogOf(TFESTIMATE& w) { return findDialog<TFPlan_Dlg>(w, "FPlan_Dlg"); }
TFKEIHI_Dlg* ExpenseDialogOf(TFESTIMATE& w) { return findDialog<TFKEIHI_Dlg>(w, "FKEIHI_Dlg"); }
Tfhouteifukuri* WelfareDialogOf(TFESTIMATE& w) { return findDialog<Tfhouteifukuri>(w, "fhouteifukuri"); }

void InstallEntryDialogHooks() {
    EstimateWindowHooks& h = windowHooks();
    h.ShowKEIHI_Dlg = [](TFESTIMATE& w, bool breakdownMode) {
        TFKEIHI_Dlg* dlg = ExpenseDialogOf(w);
        if (!dlg) return;
        // Written before each showing, also when empty, so a "1" from an earlier breakdown showing
        // does not carry over to a sheet.
        dlg->setStatusPanelText(0, breakdownMode ? QStringLiteral("1") : QString());
        dlg->exec();
    };
    h.ShowHouteifukuri = [](TFESTIMATE& w) {
        if (Tfhouteifukuri* dlg = WelfareDialogOf(w)) dlg->exec();
    };
    h.ShowPlan_Dlg = [](TFESTIMATE& w, bool breakdownMode) {
        TFPlan_Dlg* dlg = PlanDialogOf(w);
        if (!dlg) return;
        dlg->setStatusPanelText(1, breakdownMode ? QStringLiteral("1") : QString());
        dlg->exec();
    };
}
