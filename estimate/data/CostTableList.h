#pragma once
// The cost-table list (代価表): the estimate's sorted, duplicate-free list of composite price lines, each
// beginning with its price code "複合単価:0001198;". The printed table puts 15 lines on a page and numbers them
// on across pages; a row of a detail sheet refers to its line by the price code it carries.

#include <QString>
#include <QStringList>

// Lines on one printed page of the table.
constexpr int kCostTableLinesPerPage = 15;

// The position (from 0) of the first line of `table` that names `priceCode` followed by ";", or -1.
int CostTableLineIndex(const QStringList& table, const QString& priceCode);

// The reference text of line `index` (from 0): "代価表 P-<page> No.<index + 1>"; line 15 gives 代価表 P-2 No.16.
QString CostTableReference(int index);

// Adds `line` to the table in text order (the price code leads, so the order is the key order); a line
// already held is not added again. True when it was added.
bool AddCostTableLine(QStringList& table, const QString& line);

// The price code a line begins with: its text before the first ";" ("複合単価:0001198").
QString CostTableLineCode(const QString& line);

// Whether `table` already holds a line with the price code of `line` but another composition (another text).
// Such a line is kept as a second line of that code, yet the numbering and the rows' references only ever find
// the first one: the estimator is to be told.
bool CostTableCodeClashes(const QStringList& table, const QString& line);
