#pragma once
// What the calculation settings, expense and statutory welfare dialogs need of the main window: the estimate in
// work, the page and the grid selection, line entry into the current detail sheet and the refresh of the
// breakdown list. The main window hands an implementation to each dialog when it creates it; the tests hand a
// fake. Grid rows are 1-based and equal item (or breakdown) row numbers.

#include "estimate/data/EstimateDataSet.h"

#include <QString>

class EstimateEntryWindow {
public:
    virtual ~EstimateEntryWindow() = default;

    virtual EstimateDataSet& dataSet() = 0;
    // The breakdown list (tab 0) is shown, not a detail sheet.
    virtual bool breakdownView() const = 0;
    // The StrColGrid1 selection.
    virtual int selectionTop() const = 0;
    virtual int selectionBottom() const = 0;

    // Data_in (line, 1, 1): the line into the bottom row of the selection of the current sheet, recalculation,
    // the selection one row down, the work state written. False when the line was not written.
    virtual bool dataIn(const QString& line) = 0;
    virtual void DATADISP() = 0;

    // The breakdown list's undo snapshot ("UND") and work-state write ("WRK") of the head and breakdown rows.
    virtual bool Saveitem(const QString& kind) = 0;
    // 1: recalculates the breakdown list and shows its totals; 0: the current sheet first.
    virtual void ShowTotals(int a) = 0;
    virtual void UCHIWAKE_DATADISP() = 0;
    virtual void CursorDown() = 0;

    // Whether breakdown row `row` has detail rows of its own (in memory for the loaded sheet, else in its work
    // file). A row that has them is never turned into an expense, welfare or note row: its rows would be lost.
    virtual bool sheetHasRows(int row) const = 0;
};
