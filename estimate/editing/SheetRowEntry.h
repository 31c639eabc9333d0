#pragma once
// Entering or changing a detail row from the sheet: what 新規データ入力 and a double click open for the row under
// the selection's top row, what the calculated-line dialog is given to correct a range row, the renames of the
// sum and name rows, and the removal of the statutory welfare rows before they are entered again.

#include "estimate/editing/SheetRowEditing.h"

#include <optional>
#include <vector>

enum class SheetEntryAction {
    BreakdownMode,     // new data on the breakdown list: "現在は内訳モードです。"
    TaxRow,            // "このデータはここでは修正できません"
    RenameSheet,       // the title row: the sheet's name ("内訳名入力")
    TakeoffRow,        // a row generated from the take-off: asked first, then the line entry dialog
    LineEntry,         // the line entry dialog at the row (a new row when it lies past the last row)
    CalcEntry,         // the calculated-line dialog correcting a range calculation row in place
    RenameRow,         // a sum, name or total row: its name ("名称を入力してください")
    WelfareReentry,    // the statutory welfare rows, entered again
};

// 新規データ入力 at `row`.
SheetEntryAction NewDataAction(const EstimateDataSet& ds, int row, bool breakdownView);
// A double click on `row` of a detail sheet.
SheetEntryAction EditRowAction(const EstimateDataSet& ds, int row);

// The messages and questions of row entry.
QString BreakdownModeText();
QString TaxRowText();
QString TakeoffRowQuestion();
QString RenameRowLabel();
QString RenameSheetLabel();
QString WelfareReentryQuestion();

// The line entry dialog's call: the sheet and the row (as panels 0 and 1 show them) and the window-wide entry mode.
struct LineEntryRequest {
    qint32 sheet = 1;
    int row = 1;
    int entryMode = 0;
};

// The calculated-line dialog prepared from a range calculation row, to correct that row in place: the dialog
// writes its line into `row` itself (the line entry with the selection on that row, no EINSERT), so the sheet
// never holds the old and the new calculation at once.
// With row 0 the request is a new calculated line (単価計算 and its three neighbours): the dialog takes the mode
// and the range (X_Net_Quantity, X_Present_Quantity) and inserts its line at the selection's bottom row.
struct CalcEntryRequest {
    int row = 0;
    int mode = 1;              // status panel 2: 1 rate × unit prices, 2 labour factors × price, 3 rate × ancillary
    QString panel1;            // "50", "60" or "70"
    QString X_Appellation;     // the name part of Name
    QString X_Specificaion;    // the specification part
    QString X_Ci;              // Unit
    QString COMMENTin;         // Note
    Money X_Net_Price, X_Present_Price;
    Money X_Net_Number, X_Present_Number;   // NetAmount, PresentAmount
    qint64 x_opt2 = 0;         // the whole part of Opt2
    Money X_Net_Quantity, X_Present_Quantity;   // the first and the last row of the range
};

// The calculation mode of a range calculation row type: 1 for 50-56, 2 for 60-66, 3 for 70-76, else 0.
int CalcModeOfRowType(qint32 rowType);
CalcEntryRequest CalcEntryFor(const EstimateDataSet& ds, int row);

// The name part of a row's Name (what the rename box shows).
QString NamePart(const QString& name);
// The renamed row's Name: the typed text made ";"-safe, followed by ";" (no specification), cut to 100 bytes.
QString RenamedRowName(const QString& typed);
// The renamed sheet's breakdown Name: the typed text made ";"-safe, cut to 100 bytes.
QString RenamedSheetName(const QString& typed);

// The rows of the statutory welfare line and total (RowType 97 and 98), top down.
std::vector<int> WelfareRows(const EstimateDataSet& ds);
// Removes the welfare rows alone (ranges renumbered); the rows between them stay. The selection becomes the
// first welfare row's place. Refused when there is none.
EditOutcome RemoveWelfareRows(EstimateDataSet& ds, SheetEditView& view);
