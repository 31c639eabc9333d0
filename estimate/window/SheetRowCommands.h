#pragma once
// The row actions of the main window and row entry from the sheet: each action looks at the page and the view
// first (the take-off page and the breakdown list hand over to their own commands), then runs the sheet
// command of estimate/editing inside the undo frame (snapshot before, recalculation, work-state write after)
// and shows the result. The dialogs that enter a row are opened through the window.
//
// Plain code over SheetRowWindow, so every command runs in tests on a data set and a work state without a
// window.
#include "estimate/editing/RowTextFile.h"
#include "estimate/editing/SheetRowEntry.h"

#include <QString>

#include <array>
#include <functional>

class QObject;
class WorkState;

// What the row commands need of the main window.
class SheetRowWindow {
public:
    virtual ~SheetRowWindow();

    virtual EstimateDataSet& dataSet() = 0;
    virtual WorkState& workState() = 0;
    // The owner of the boxes shown.
    virtual QObject* owner() { return nullptr; }
    // PageControl1 shows the take-off page.
    virtual bool takeoffPage() const = 0;
    // TabControl1 shows tab 0, the breakdown list.
    virtual bool breakdownView() const = 0;
    // The grid's selection and the window's current row, and setting them.
    virtual SheetEditView view() const = 0;
    virtual void setView(const SheetEditView& view) = 0;

    virtual void ShowTotals(int a) = 0;
    virtual void DATADISP() = 0;
    virtual void Tabdisp() = 0;
    // The sheet caption Uchiwake_name.
    virtual void showSheetName(const QString& name) = 0;
    // Suspends (true) or resumes (false) the drawing of the grid.
    virtual void setDrawingSuspended(bool suspended) = 0;
    // The names of the data groups A to F as the settings hold them now.
    virtual std::array<QString, 6> groupNames() const = 0;

    // What other parts of the program provide; each does nothing while that part is not there.
    // `action` is the action's object name ("ActionInsert", ...).
    virtual void takeoffRowAction(const QString& /*action*/) {}
    virtual void breakdownRowAction(const QString& /*action*/) {}
    virtual void editBreakdownRow() {}
    virtual void openLineEntry(const LineEntryRequest& /*request*/) {}
    virtual void openCalcEntry(const CalcEntryRequest& /*request*/) {}
    virtual void startWelfareEntry() {}
};

class SheetRowCommands {
public:
    explicit SheetRowCommands(SheetRowWindow& window) : m_w(window) {}

    // ---- row actions ----
    void ActionInsertExecute();
    void ActionDeleteExecute();
    void ActionEraseExecute();
    void ActionMoveUpExecute();
    void ActionMoveDownExecute();
    void ActionCopyExecute();
    void ActionCutExecute();
    void Actionpaste1Execute();
    void ActionPaste2Execute();
    void ActionFromClipboardExecute();
    void ActionChangeGroupExecute();

    // ---- row entry ----
    void Act_newdataExecute();
    // A double click on the grid: the breakdown list's row editing, or EditSheetRow.
    void StrColGrid1DblClick();
    void EditSheetRow();
    // 内訳名入力: the current sheet's name through an input box (also the title row's double click).
    void renameSheet();

    // Parts files of the left pane: the selected rows written as a row text file, and a row text file's rows
    // inserted at the selection's top row (the selection shrinks to it) in the undo frame.
    bool SaveRowsFile(const QString& path, QString* error);
    EditOutcome LoadRowsFile(const QString& path);

    // The window-wide entry mode the line entry dialog reads.
    int entryMode() const { return m_entryMode; }

private:
    // Runs a sheet command in the undo frame; a command that answered Done is recalculated (ShowTotals 0) before
    // the work-state write; the view it handed back is shown either way. A refusal's message goes to the default
    // error box.
    EditOutcome runSheetCommand(const std::function<EditOutcome(EstimateDataSet&, SheetEditView&)>& command,
                                bool suspendDrawing = false);
    bool copySelection();
    void openLineEntry(int row);
    void renameRow(int row);
    void reenterWelfare();
    bool askTakeoffRow();

    SheetRowWindow& m_w;
    int m_entryMode = 0;
};
