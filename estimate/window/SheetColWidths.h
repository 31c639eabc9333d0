#pragma once
// The sheet grid's column-width files under conf/: EST_display_1.ini (nine-column sheet), EST_display_2.ini
// (ten-column sheet) and EST_display_3.ini (breakdown list). Each holds "[Version]=2.00", one
// "[StrColGrid1_Colwidths[i]]=<pixels>" line per column and, for the sheets, the two splitter positions of the
// unit-price tabs.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class WidthFile { NineColumns = 1, TenColumns = 2, Breakdown = 3 };

// <data folder>/conf/EST_display_<n>.ini, an existing file found regardless of letter case.
QString WidthFilePath(const QString& dataFolder, WidthFile which);

struct ColumnWidthValues {
    QList<int> widths;                  // one per column; entries the file does not set keep their value
    std::optional<int> splitter2, splitter3;
};

// The lines of a width file for `widths` (columns 0 .. widths.size() − 1), with the splitter lines when given.
QStringList WidthFileLines(const QList<int>& widths, std::optional<int> splitter2, std::optional<int> splitter3);

// Applies the lines to `values`: columns 0 .. `lastColumn` by key (a value that is not an integer gives 50, a
// later line wins), the splitters when `withSplitters`; other lines are ignored.
void ApplyWidthFileLines(ColumnWidthValues& values, const QStringList& lines, int lastColumn, bool withSplitters);

// The proportional widths used without a file, for a grid `gridWidth` pixels wide.
QList<int> DefaultSheetWidths(int gridWidth, bool tenColumns);
// Columns 0..7 of the breakdown list (column 8 keeps its width).
QList<int> DefaultBreakdownWidths(int gridWidth);
