#pragma once
// The rows of the breakdown list (内訳) as commands over the data set: a row and its sheet's work files move
// together, because the files are named by the row number (WITEM<n>.WRK the detail rows, WITEM<n>.PUP the
// take-off rows, DATASORT<n>.WRK the aggregation settings). The commands neither ask, recalculate nor redraw:
// the window asks its questions first, takes the breakdown undo snapshot (Saveitem "UND"), runs the command
// and then refreshes the list. Every command keeps the files it moves, replaces or deletes with that snapshot
// (BreakdownUndoFiles.h), so undoing it brings them back.
//
// The rows of one sheet are in memory (the window's work state knows which). A command that moves rows also
// moves that number, through `loadedSheet`: the rows keep belonging to the same section, under its new number,
// and become no sheet's (0) when their row is deleted, so no later write can put them into another sheet's file.

#include "estimate/data/EstimateDataSet.h"
#include "estimate/editing/SheetRowEditing.h"

#include <QList>
#include <QString>

// Settings of an appended or pasted-past-the-end empty sheet row: the defaults of a breakdown row read without
// settings (cuts 0.5, digit mode 1, total cut 0; the quantity precision as every reader takes an unset one).
SheetCalcSettings DefaultBreakdownSheetSettings();

// Appends empty detail-sheet rows (kind 10) carrying `settings` until breakdown row `row` exists, without
// loading any sheet: the rows in memory stay with the sheet they belong to.
void AppendSheetRowsUpTo(EstimateDataSet& ds, int row, const SheetCalcSettings& settings);

// Range rows of the breakdown list: hierarchy roots (20 to 29) and subtotals (95), whose AmountCut and
// ExpenseCut hold the first and the last row of their range as whole numbers.
bool IsBreakdownRangeKind(qint32 kind);
// Renumbers every range after an empty row was inserted at row t: a range after t moves down; one that
// contains t or ends on it grows by one; one entirely above t stays.
void RenumberBreakdownRangesAfterInsert(std::vector<TBreakdownRecord>& rows, int t);
// The same after row r was removed: a range after r moves up; one that reaches r or beyond loses one row.
void RenumberBreakdownRangesAfterRemoval(std::vector<TBreakdownRecord>& rows, int r);

// The sheet files of rows `from`..`to`, for keeping them before a command changes them.
QList<qint32> SheetRange(int from, int to);

// ---- insertion ---------------------------------------------------------------------------------------------
// InsertBreakdownRow (a): the row that gets the new empty row — the selection's bottom row + 1 when a is 2
// (below the selection), else its top row.
int BreakdownInsertTarget(const SheetEditView& view, int a);
// The question of InsertBreakdownRow with 0: the first ";" part of row t's name + "以降１つずらしますか？".
QString InsertBreakdownQuestion(const EstimateDataSet& ds, int t);
// Inserts an empty detail-sheet row (kind 10, every total and setting 0) at row t: rows t..m and their files
// move down one place, the new row gets an empty take-off file and no other, ranges are renumbered and the
// current sheet number becomes t. Refused with "ここに割込することはできません。" when t lies beyond the last
// row, and with a message when the files could not be kept for undo (nothing changed then).
EditOutcome InsertBreakdownRowAt(EstimateDataSet& ds, int t, qint32& loadedSheet);

// ---- deletion ----------------------------------------------------------------------------------------------
// Refused with "ここには削除する工種がありません。" when r lies beyond the last row.
EditOutcome CheckDeleteBreakdownRow(const EstimateDataSet& ds, int r);
// The question: row r's name + " を削除しますか？".
QString DeleteBreakdownQuestion(const EstimateDataSet& ds, int r);
// Deletes row r with its files; rows r+1..m and their files move up one place; ranges are renumbered. The only
// row is replaced by an empty sheet row. A hierarchy root takes one level off the hierarchy rows of its range
// (levels 30..39 and nested roots 20..29; a level or root that would leave the hierarchy becomes a plain sheet,
// kind 10); every other row of the range keeps its kind. The current sheet number becomes r, or the last row
// when r was the last.
EditOutcome DeleteBreakdownRowAt(EstimateDataSet& ds, int r, qint32& loadedSheet);
