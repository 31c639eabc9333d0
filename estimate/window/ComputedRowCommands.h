#pragma once
// The computed-row commands of the main window: range sums, subtotals, mid sums, total lines, consumption tax,
// reductions, remarks and hierarchies, the property box, and the openers of the dialogs that write such rows
// themselves (expenses, statutory welfare, calculation settings, calculated lines, breakdown names and notes).
// Each command looks at the view, makes its refusals, asks its questions through the prompt seam and runs the
// transform of estimate/editing/ComputedRows inside the undo frame (snapshot before, recalculation, work-state
// write after).
//
// Plain code over ComputedRowWindow, so every command runs in tests on a data set and a work state without a
// window.
#include "estimate/editing/ComputedRows.h"
#include "estimate/editing/SheetRowEntry.h"
#include "estimate/window/EditCommand.h"

#include <QString>

#include <functional>

class QObject;
class WorkState;

// What the computed-row commands need of the main window.
class ComputedRowWindow {
public:
    virtual ~ComputedRowWindow();

    virtual EstimateDataSet& dataSet() = 0;
    virtual WorkState& workState() = 0;
    // The owner of the boxes shown.
    virtual QObject* owner() { return nullptr; }
    // TabControl1 shows tab 0, the breakdown list.
    virtual bool breakdownView() const = 0;
    // The grid's selection and the window's current row, and setting them.
    virtual SheetEditView view() const = 0;
    virtual void setView(const SheetEditView& view) = 0;
    // The window caption (the title of some input boxes).
    virtual QString caption() const { return QString(); }
    // The sheet caption Uchiwake_name.
    virtual QString sheetCaption() const { return QString(); }
    // The text of the grid's column 0 for `row` (the row number as the sheet shows it).
    virtual QString rowCaption(int row) const { return QString::number(row); }
    // The default names of sum rows as the settings hold them now.
    virtual SumRowNames sumRowNames() const { return {}; }

    virtual void ShowTotals(int a) = 0;
    virtual void DATADISP() = 0;
    virtual void UCHIWAKE_DATADISP() = 0;
    virtual void Tabdisp() = 0;
    virtual void setTabIndex(int index) = 0;
    virtual void CursorDown() = 0;

    // The dialogs of other parts of the program; each does nothing while that part is not there.
    virtual void showKEIHI_Dlg(bool /*breakdownMode*/) {}
    virtual void showHouteifukuri() {}
    virtual void showPlan_Dlg(bool /*breakdownMode*/) {}
    virtual void openCalcEntry(const CalcEntryRequest& /*request*/) {}
    // The name and note selection (TfDATASELECT_Dlg): the breakdown-name library with the current name, or the
    // note library.
    virtual void selectName(const QString& /*currentName*/) {}
    virtual void selectNote() {}
    // 内訳名入力 on a detail sheet: the current sheet renamed through the row commands' own rename.
    virtual void renameSheet() {}
    // Whether the dialogs are there: an opener whose dialog is missing changes nothing.
    virtual bool hasKEIHI_Dlg() const { return false; }
    virtual bool hasHouteifukuri() const { return false; }
    virtual bool hasPlan_Dlg() const { return false; }
};

class ComputedRowCommands {
public:
    explicit ComputedRowCommands(ComputedRowWindow& window) : m_w(window) {}

    // ---- detail sheet ----
    void Rangesum(qint32 Rd);
    void ActionSmallSumExecute();
    void ActionMidSUmExecute();
    void ActionPropertyExecute();

    // ---- both views ----
    void ActionSumlineExecute();
    void ActionTaxExecute();
    void ActionKeihiExecute();
    void ActionhouteiExecute();
    void ActionKetainExecute();
    void CalcTankaDialog(int mode);
    void ActioncalcTankaExecute();
    void ActionCommentExecute();
    void ActionItemnameExecute();
    void ActionItemNameInExecute();

    // ---- breakdown list ----
    void ActionItemcommentExecute();
    void ActionStructureExecute();
    void ActionSeparateItemExecute();
    void ActionItemMidsumExecute();
    void ActionGengaguExecute();
    void ActionBikouExecute();

private:
    // Runs a detail-sheet transform in the undo frame; a Done is recalculated (ShowTotals 0) before the work-state
    // write, redrawn, and its view shown. A refusal's message goes to the confirmation box.
    EditOutcome runSheet(const std::function<EditOutcome(EstimateDataSet&, SheetEditView&)>& command);
    void refuse(const EditOutcome& outcome);
    bool askYesNo(const QString& question);
    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial);
    // Runs a breakdown transform in the breakdown undo frame (`options`): the rows in memory follow the sheet
    // they belong to when rows moved, the list is recalculated (ShowTotals 1) before the write, then the sheet
    // tabs are rebuilt, tab 0 selected and the list redrawn with the view handed back.
    bool runBreakdown(const EditCommandOptions& options,
                      const std::function<EditOutcome(EstimateDataSet&, SheetEditView&, qint32& loadedSheet)>& command);
    void sheetTotalLine();
    void sheetTax();
    void breakdownTotalLine();
    void breakdownTax();

    ComputedRowWindow& m_w;
};
