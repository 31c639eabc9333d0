#pragma once
// Range rows of a detail sheet: the rows whose NetQuantity and PresentQuantity hold the first and the last row
// of a range (whole row numbers stored as Money), and the routines the computed-row commands and the totals
// engine share about them.

#include "estimate/data/EstimateDataSet.h"

#include <QString>

#include <limits>
#include <optional>
#include <vector>

// Row types that keep a range: 40, 50 to 79, 93, 94, 193 and 194.
bool IsRangeRowType(qint32 rowType);

// A range bound as a row number: nullopt when it has a fraction or lies outside Int32 (it is not a row number).
inline std::optional<qint32> RangeBound(Money bound) {
    // Inline: the sheet engine asks for every bound of every range row.
    if (!bound.isWhole()) return std::nullopt;
    const qint64 v = bound.truncToInt();
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return std::nullopt;
    return static_cast<qint32>(v);
}
// The message with which such a bound refuses a run: "'2.5' は有効な整数値ではありません。".
QString RangeBoundErrorText(Money bound);

// Renumbers every range row of `items` (rows 1..m, element 0 the sentinel) after an empty row was inserted at
// row r: a range at or below r moves down by one; a range that contains r, or ends just above it, grows by one.
// With `count` rows inserted together at r, the same as `count` single insertions at r, in one walk.
void RenumberRangesAfterInsert(std::vector<TItemRecord>& items, int r, int count = 1);
// The same after row r was removed: a range below r moves up by one; a range that contained r shrinks by one row
// at its end (a range of that row alone then ends before it starts and covers no row). With `count` rows removed
// together at r, the same as `count` single removals at r, in one walk.
void RenumberRangesAfterRemoval(std::vector<TItemRecord>& items, int r, int count = 1);

// The row that a new range calculation placed at `row` starts from: one past the last range calculation
// (RowType 50 to 79) among rows 1 .. row − 1, or 1 when there is none.
int FindRangeStart(const EstimateDataSet& ds, int row);

// Whether `row` lies inside the range of a hidden-amount range sum (RowType 93) of the current sheet. Every such
// range that contains it is reported to the user ("範囲計(金額非表示)に計算項目を含める事はできません。" and the
// range row's number); the caller decides what to refuse.
bool RowInHiddenRangeSum(const EstimateDataSet& ds, int row);

// The text of that report for the range row `rangeRow`; the sheet recalculation refuses with the same text.
QString HiddenRangeSumMessage(int rangeRow);
