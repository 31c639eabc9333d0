#pragma once
// The column-width files of the string grids: <folder>/conf/<name>.ini, one "[StringGrid_Colwidths[i]]=width"
// line per column. The widget side (common/ui/module_grid.h) reads and sets the grid's widths through these.

#include <QList>
#include <QString>

// The key of column i: "[StringGrid_Colwidths[i]]".
QString GridColWidthKey(int column);
// Rewrites the file with one line per column, atomically. Nothing is written when the conf folder is missing;
// false then and when the write fails. Nothing is reported here: the grids save their widths as their window
// closes, where a message could not be acted on, and a lost file only brings back the previous widths. A
// command that saves widths on the user's request says what happened itself.
bool SaveGridColWidthFile(const QString& folder, const QString& name, const QList<int>& widths,
                          QString* errorString = nullptr);
// Applies the file to `widths` (one entry per column of the grid): a line of column i < widths.size() sets it
// (50 when the value does not parse, the last line of a column wins); other keys are ignored. False, with
// `widths` untouched, when the file is missing.
bool LoadGridColWidthFile(const QString& folder, const QString& name, QList<int>& widths);
