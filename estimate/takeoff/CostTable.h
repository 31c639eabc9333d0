#pragma once
// The cost breakdown table (代価表): its grid of 28 columns (the line's number and line fields 2 to 28), the
// numbering that keeps only the lines the estimate uses, the CSV and Excel exports and the print files of
// the outside cost-table print program.

#include <QSet>
#include <QString>
#include <QStringList>

class XlsxWorkbook;

constexpr int kCostTableColumns = 28;
// Rows the grid shows at least once filled.
constexpr int kCostTableMinRows = 30;

// The 28 headings, "No" first.
QStringList CostTableHeadings();
// The grid row of line `index` (from 0): its number index + 1, then line fields 2 to 28.
QStringList CostTableRow(const QStringList& table, int index);

// The CSV: the headings of columns 1 to 27, then one line per table line, each cell followed by ",", quoted
// where it must be.
QStringList CostTableCsvLines(const QStringList& table);
bool WriteCostTableCsv(const QString& path, const QStringList& table, QString* error = nullptr);

// The Excel sheet: "代価表" in A1, the headings in row 3, the lines from row 4, every value as text, every
// column fitted.
void FillCostTableWorkbook(XlsxWorkbook& book, const QStringList& table);

// The price codes in use: every non-empty PriceCode of the detail rows in temp/WITEM<e>.WRK and of the take-off
// records in temp/WITEM<e>.PUP, e = 1..lastSheet (take-off not yet aggregated keeps its lines too).
QSet<QString> CostTableCodesInUse(int lastSheet);
// The table renumbered: for each code in order, the first line naming it; lines no code names leave.
QStringList RenumberedCostTable(const QStringList& table, const QSet<QString>& codes);

// printdata/Print.conf and printdata/print_Data.dat under `dataFolder`. `version` is the release-version text.
QStringList CostTablePrintConfLines(const QString& dataFolder, const QString& programFolder, const QString& version);
QStringList CostTablePrintDataLines(const QStringList& table);
bool WriteCostTablePrintFiles(const QString& dataFolder, const QString& programFolder, const QString& version,
                              const QStringList& table, QString* error = nullptr);
