#pragma once
// 諸経費 (TFKEIHI_Dlg) and its patterns (Tkeihiplan) without their widgets: the expense-name file, the pattern
// files, the lines and breakdown rows an entry writes, and the commands themselves over the main window.
//
// Expense kinds (row type on a sheet, kind on the breakdown list): 81 + the item of 計算対象, that is 81
// "経費対象内(端数処理無)", 82 "経費対象外(端数処理無)", 83 "経費全て含(端数処理有)", 84 "経費外抜(端数処理有)".

#include "common/Money.h"
#include "estimate/data/EstimateDataSet.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class EstimateEntryWindow;

// ---- expense names ---------------------------------------------------------------------------------------------
struct ExpenseName {
    QString caption;
    int target = 0;   // the 計算対象 item the button selects
    bool operator==(const ExpenseName&) const = default;
};
using ExpenseNames = std::array<ExpenseName, 16>;

// The design captions: "消耗品雑材料", "運搬交通費", "現場管理費", "現場調査費", then "諸 経 費"; targets 0.
ExpenseNames DefaultExpenseNames();
// data/KEIHI_name.DAT as found on disk in any letter case (the program has always read it as "KEIHI_name.DAT"
// and written it as "keihi_name.dat": one file); when none exists, the writer's spelling.
QString ExpenseNamesPath(const QString& dataFolder);
// Line i sets button i: field 1 the caption, field 2 the target (0 when no whole number). A missing file, and
// the buttons beyond its last line, keep what they had.
void ReadExpenseNames(const QString& dataFolder, ExpenseNames& names);
// Sixteen lines "caption;target;". False when the file could not be written, with the reason in `error`.
bool WriteExpenseNames(const QString& dataFolder, const ExpenseNames& names, QString* error = nullptr);
// A name typed for a button or a pattern row stands in a ";"-separated line of its file and of the estimate:
// the refusal text for ";" or a line break, else empty.
QString ExpenseTextRefusal(const QString& text);

// ---- one expense -------------------------------------------------------------------------------------------------
struct ExpenseChoice {
    QString name;          // cut to 40 bytes when the button is clicked
    int target = 0;        // 0..3
    int cut = 0;           // 計算後の有効桁: 0..6 the unit 10^n, 7..9 keep 2..4 significant digits
    QString unit;          // "％" or "式"
    Money netRate;         // percent
    Money presentRate;     // percent
};
// The unit code a breakdown expense row keeps: 1 "％", 2 "式".
int ExpenseUnitCode(const QString& unit);
// "掛け率が入力されていません。" when a rate box shows no rate, else empty. The boxes show nothing for 0, so a
// rate of 0 counts as not entered.
QString ExpenseRateRefusal(const ExpenseChoice& e);

// The sheet line: "WM_DATAWRITE", the name, no specification, the unit, four "0", the net and submitted rates
// (they stand in the quantities), "0", "0", the kind, the sort key 99993 + target, four empty fields and the
// digit choice in field 19. Field 17 stays empty: the sheet's totals engine takes the digit choice from field
// 19 into the labour-factor place, where it rounds the submitted amount of kinds 81 and 82. The name and the unit
// are written as FieldText makes them (so are they on the breakdown list): a name reaches here from the
// expense-name file as well as from a typed caption.
QString ExpenseSheetLine(const ExpenseChoice& e);

// Breakdown row `row` becomes the expense: kind, name (100 bytes), empty note, amounts 0, the net and submitted
// rates, the digit choice, the unit code and the breakdown expense cut. Rows missing up to it are appended as
// empty sheets, without loading any.
void WriteBreakdownExpense(EstimateDataSet& ds, int row, const ExpenseChoice& e);

// ---- the rows an entry writes ------------------------------------------------------------------------------------
// The breakdown refusals, tested on every row about to be written: `firstRowText` when the selection starts at
// row 1; "すでに積算データが存在しますので経費にはできません" when an existing row holds amounts (other than a
// reduction or expense row, which are entered again) or has detail rows. Empty when the rows may be written.
QString BreakdownEntryRefusal(const EstimateDataSet& ds, const EstimateEntryWindow& w, int top, int first, int count,
                              const QString& firstRowText);
// Whether a detail row holds anything (a name, a type, a unit, a remark or a number).
bool ItemRowHoldsData(const TItemRecord& row);
// On a detail sheet: rows first .. first + count - 1 that hold data are only overwritten after the question
// "書き込み先の行にデータがあります。\r\n上書きしますか？" was answered Yes. Also refuses (with the report of
// RowInHiddenRangeSum) when one of them lies inside a hidden-amount range sum. True when the lines may be written.
bool SheetRowsMayBeWritten(const EstimateDataSet& ds, int first, int count);
// Hands the lines to Data_in one after the other, from the selection's bottom row down. False when a line was
// not written (the rest are then left out).
bool WriteSheetLines(EstimateEntryWindow& w, const QStringList& lines);

// ---- expense patterns --------------------------------------------------------------------------------------------
struct ExpensePatternRow {
    QString name;          // A: expense name
    QString shortName;     // B: shown on the pattern button
    QString unit = QStringLiteral("式");   // C
    Money netRate;         // D
    Money presentRate;     // E
    int kind = 81;         // F: 81..84
    bool operator==(const ExpensePatternRow&) const = default;
};
constexpr int kExpensePatterns = 7;
constexpr int kExpensePatternRows = 10;
// data/keihi_0<n>.dat, n = 1..7.
QString ExpensePatternPath(const QString& dataFolder, int n);
// The editor's ten rows: empty rows, then line i of the file (i <= 10) fills row i; rates that do not parse read
// as 0, a kind that is not 81..84 as 81.
std::array<ExpensePatternRow, kExpensePatternRows> ReadExpensePattern(const QString& path);
// Ten lines "name;short;unit;net;submitted;kind;", rates in plain decimal form with "." and empty for 0.
QStringList ExpensePatternLines(const std::array<ExpensePatternRow, kExpensePatternRows>& rows);
// False when the file could not be written, with the reason in `error`.
bool WriteExpensePattern(const QString& path, const std::array<ExpensePatternRow, kExpensePatternRows>& rows,
                         QString* error = nullptr);
// The refusal text when a name, short name or unit of the rows holds ";" or a line break, else empty.
QString ExpensePatternRefusal(const std::array<ExpensePatternRow, kExpensePatternRows>& rows);
// The pattern button's caption: for every line with a short name, short name + "(" + field 5 as written + "%) ".
QString ExpensePatternCaption(const QString& path);
// The lines the pattern writes on a sheet: one "WM_MULTIWRITE" line per file line whose submitted rate is not 0
// (fields 1, 3, 4, 5 and 6 of the file line as written, the name and the unit as FieldText makes them; sort key
// 99994), then the total row "【合　　計】" (row type 99, sort key 99993). Empty when the file is missing.
QStringList ExpensePatternSheetLines(const QString& path);

// ---- the commands ------------------------------------------------------------------------------------------------
// 計　算: the expense at the bottom row of the selection, on the sheet through Data_in, on the breakdown list
// into the breakdown row (undo snapshot first, then the breakdown refreshed and the cursor moved down). Every
// refusal is tested against the row about to be written. True when the row was written.
bool EnterExpense(EstimateEntryWindow& w, const ExpenseChoice& e);
// A pattern button on a sheet: its lines from the cursor down. True when they were written (the dialog then
// closes); false when the file is missing or the user kept the rows.
bool EnterExpensePattern(EstimateEntryWindow& w, const QString& path);
