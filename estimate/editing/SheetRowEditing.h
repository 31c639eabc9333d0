#pragma once
// The row commands of a detail sheet as transforms over the data set and the sheet's view state: insertion
// (EINSERT), deletion, erasing, moving and regrouping rows. They neither recalculate, save nor redraw; the
// window runs each inside its undo frame, recalculates when a command answers Done and then shows the view
// state it was handed back.
//
// Rows are the item rows 1..n of the current sheet (element 0 the sentinel); grid row r shows item row r, so a
// selection can reach past the last row.

#include "estimate/data/EstimateDataSet.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What a sheet command works on besides the rows: the grid's whole-row selection and the window's current row.
struct SheetEditView {
    int top = 1;
    int bottom = 1;
    int currentRow = 1;

    // The selection collapsed to row r alone.
    void selectRow(int r) { top = bottom = r; }
};

// What a command did. Refused: nothing changed (with a message to show, or silently when it is empty).
// Cancelled: the user answered Cancel. Done: the data set changed and the caller recalculates and saves.
struct EditOutcome {
    enum class Status { Done, Refused, Cancelled };
    Status status = Status::Refused;
    QString message;

    bool done() const { return status == Status::Done; }
    static EditOutcome Done() { return {Status::Done, {}}; }
    static EditOutcome Refused(const QString& message = QString()) { return {Status::Refused, message}; }
    static EditOutcome Cancelled() { return {Status::Cancelled, {}}; }
};

// The last row of the current sheet (0 when it has none).
int LastSheetRow(const EstimateDataSet& ds);

// ---- insertion and removal -----------------------------------------------------------------------------------
// SpareAmount belongs to the row position, not to the row: inserting, removing and moving rows leave it where it
// stands, and a row added at the end of the list starts with 0. Every other field travels with its row.

// Inserts k empty rows at `row` (ranges renumbered after each); nothing when the row lies beyond the last row or
// k < 1.
void InsertEmptyItemRows(EstimateDataSet& ds, int row, int k);
// Removes k rows at `row` (the rows below move up each time; ranges renumbered after each); rows past the last
// row are not counted.
void RemoveItemRows(EstimateDataSet& ds, int row, int k);
// Appends empty rows until `row` exists.
void AppendEmptyItemRowsUpTo(EstimateDataSet& ds, int row);

// EINSERT: inserts as many empty rows as the selection has at the current row; Rd 0 first makes the selection's
// top row the current row. Nothing when the current row lies beyond the last row. The current row keeps its
// number, so the new rows stand together at it.
void EINSERT(EstimateDataSet& ds, SheetEditView& view, int Rd);

// ---- the commands ----------------------------------------------------------------------------------------------
// Each refuses silently (nothing changed) when the selection's top row lies beyond the last row.

// 割込: empty rows at the selection's top, as many as are selected. The selection stays.
EditOutcome InsertRows(EstimateDataSet& ds, SheetEditView& view);
// 削除: the selected rows up to the last row go; the selection collapses to its top row.
EditOutcome DeleteRows(EstimateDataSet& ds, SheetEditView& view);
// 消去: the selected rows up to the last row are blanked in place (SpareAmount kept, no range renumbered);
// refused silently when any of them has a RowType of 100 or more (the title row, rows from the take-off).
EditOutcome EraseRows(EstimateDataSet& ds, SheetEditView& view);
// 上移動 / 下移動: the selection's top row changes places with the row above or below (ranges are not
// renumbered); the moved row becomes the current row and the selection.
EditOutcome MoveRowUp(EstimateDataSet& ds, SheetEditView& view);
EditOutcome MoveRowDown(EstimateDataSet& ds, SheetEditView& view);

// The sort key of data group `group` (0 = A .. 5 = F): 11999, 14999, .. 26999.
Money GroupSortKey(int group);
// The choices of the group question: "[A]" + the name of group A, .. "[F]" + the name of group F.
QStringList GroupChoiceTexts(const std::array<QString, 6>& groupNames);
// The title of that question.
QString GroupQuestionTitle();
// 選択中のグループを変更する: the chosen group's sort key on every selected row up to the last row; Cancelled
// when no group was chosen.
EditOutcome ChangeGroup(EstimateDataSet& ds, const SheetEditView& view, std::optional<int> group);
