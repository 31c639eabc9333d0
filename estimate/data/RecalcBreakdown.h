#pragma once
// The totals engine of the breakdown list (内訳).

#include "estimate/data/EstimateDataSet.h"

// Recomputes the breakdown list of `ds` in place from the sheet totals that RecalcSheet left in the detail-sheet
// rows: hierarchy roots, expenses, reductions, subtotals, notes, mid sums, statutory welfare and its total, and
// the consumption-tax line; then the estimate totals of the data set and the head's ALLGTOTAL, ALLNTOTAL,
// TAXGTOTAL, TAXNTOTAL and Opt2Int (1 when the estimate carries tax). The head's KETA becomes 1 when it is 0.
//
// Ranges of hierarchy roots and subtotals are limited to the rows of the list (a range past the end sums the
// rows that exist; an empty range sums nothing). Subtotals are formed after the welfare and tax lines, so they
// see this run's amounts, and they leave out welfare total lines (their rows are counted already). Running it
// twice gives the same records. Reads and writes no file.
//
// A run whose sums leave the range of the records is refused: the list, the totals and the head stay as the last
// good run left them, BreakdownOverflowMessage naming the first row concerned is shown, and false is returned.
bool RecalcBreakdown(EstimateDataSet& ds);

// The refusal of a breakdown run whose sums leave the range, naming the breakdown row.
QString BreakdownOverflowMessage(int row);

// The estimate's consumption tax as the head records it (TAXGTOTAL, TAXNTOTAL), one rule for every writer of the
// head: the breakdown's tax line when the estimate has one that the pass reaches (above any total line); else, when the
// estimate has a single detail sheet, that sheet's tax; else none. Whichever routine writes the head last, the
// saved estimate, its database copy and the printed cover then carry the same tax.
void ApplyEstimateTaxToHead(EstimateDataSet& ds);
