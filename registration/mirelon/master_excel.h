#pragma once
// The duct master's Excel output. The tool first writes a command file (temp/excelout.txt under the data
// folder, one command a line, fields ended by ";"), then executes it into a new workbook:
//   DATA;row;column;text;          the cell (from 1) gets the text as its value (numbers become numbers)
//   MergeCells;A3;A4;              the range is merged and set to wrap text
//   xlEdgeBottom;A4;K4;            thick black line under the range
//   xlEdgeTop;A3;K3;               thick black line over the range
//   AutoFit;1;                     the column is fitted to its contents
// Any other first field does nothing. A DATA text is everything between its column field and the line's
// last ";", so a name that holds ";" arrives whole.

#include <QString>
#include <QStringList>

#include <functional>

namespace mirelon {

// The command lines of the workbook: for every category 1..16 a title row, the category name, two header
// rows and one row per `dact` row of the category ordered by grp and id; AutoFit of column 1 at the end.
// Empty when the rows could not be read (reported by the database layer).
QStringList BuildExcelCommands(const QString& databasePath);

// Progress of ExcelOutFromCommandFile: the line index (from 0), the number of lines and the text of a DATA
// line ("" for the others).
using ExcelProgress = std::function<void(int line, int lines, const QString& text)>;

// Executes the command file into a new workbook saved as `workbookPath`. False with `error` when a command
// cannot be carried out (a cell outside the sheet, a bad range) or the workbook cannot be written; nothing is
// left at `workbookPath` then.
bool ExcelOutFromCommandFile(const QString& commandFile, const QString& workbookPath, QString* error,
                             const ExcelProgress& progress = {});
// The same on command lines already in memory.
bool ExcelOutFromCommands(const QStringList& commands, const QString& workbookPath, QString* error,
                          const ExcelProgress& progress = {});

}  // namespace mirelon
