#pragma once
// The totals engine of one detail sheet.

#include "estimate/data/EstimateDataSet.h"

#include <functional>
#include <vector>

// The mark the gather-as-unlisted command sets in RangeMark: the row is summed by the 100 % range row put below
// it and is not counted by itself. The sheet recalculation keeps it.
inline constexpr qint32 kUnlistedMark = 1;

// Whether a row is gathered as unlisted. On expense rows 81 and 82 RangeMark carries the digit choice of the
// expense dialog instead, so they are never unlisted.
bool IsUnlistedRow(const TItemRecord& row);

// Recomputes the current sheet of `ds` in place: every row's amounts from its quantities and prices, range
// calculations, expenses, subtotals, consumption tax and statutory welfare; then the sheet totals of the data
// set and the current breakdown row's NetTotal, PresentTotal, NetTax (the labour total) and PresentTax. When
// the sheet's section has a name, the title switch is on and the sheet has no title row, a title row is
// inserted as row 1 and the stored ranges follow it.
//
// Also writes: truncated quantities (RowType 10-29), labour factors cut to three decimals, RangeMark of rows in
// a 93/94/193/194 range, the labour quantities of rows 60-66, the formula texts of welfare rows, the tax row's
// net rate, and the digit choice of expense rows 81/82 moved from RangeMark into Construction (where files and
// sheet loading keep it).
//
// Refuses, before changing anything, a sheet where a hidden-amount range (93) holds a row of another kind than
// 0, 10, 11, 20, 21, 110, 120, 145 or 150, or a range bound is not a whole row number: the reason is shown
// through the prompt and false returned; rows and totals keep their last good values.
//
// Refuses too, after the fact, a run in which an amount or a total leaves the range of the records (a sum or a
// product beyond ±922,337,203,685,477.5807): every row and total is put back as the last good run left it, the
// message AmountOverflowMessage names the first row concerned, and false is returned. No wrapped or clamped
// amount is ever kept.
bool RecalcSheet(EstimateDataSet& ds);

// The longest range the engine sums by walking its rows (32); a longer range is summed from running sums formed
// once per run, so a sheet costs the same per row whatever the number and length of its ranges. Both ways give
// the same amounts; the tests lower the limit (0: every range from running sums, and the range sums' marks written
// the way long ranges are) to check that.
int SheetRangeWalkLimit();
void SetSheetRangeWalkLimit(int rows);

// The refusal of a run whose amounts leave the range, naming the sheet row where it happened.
QString AmountOverflowMessage(int row);

// The rule of every command that changes the rows of the current sheet (a line, the line-entry and
// calculated-line dialogs, a paste, a bulk conversion, an aggregation): the change stands only when the sheet,
// and the estimate with it, can still be computed. Made before the change, a guard keeps the rows as they
// stand; while it exists, a sheet or breakdown run whose amounts leave the range shows no message (the run
// itself puts back its amounts and totals, as always) and the guard notes the row instead. After the change has been recalculated, a command
// whose guard overflowed() calls putBack(), so that the rows are exactly those before the change, tells its
// user why with RefusalText() and writes no work state. Guards may nest: the innermost one is told.
class SheetChangeGuard {
public:
    explicit SheetChangeGuard(EstimateDataSet& ds);
    ~SheetChangeGuard();
    SheetChangeGuard(const SheetChangeGuard&) = delete;
    SheetChangeGuard& operator=(const SheetChangeGuard&) = delete;

    // Whether a run since the guard was made left the range, and the first row named by such a run.
    bool overflowed() const { return m_overflowRow != 0; }
    int overflowRow() const { return m_overflowRow; }
    // The rows as they stood when the guard was made (the amounts and totals are those the put-back run left).
    void putBack();
    // SheetChangeRefusedText of the row ("内訳 no:" for a breakdown row).
    QString RefusalText() const;

    // A check that only looks: the engine's refusals (range bounds, hidden-amount ranges) are not shown either.
    bool silentRefusals = false;

    // Called by the engines: the sheet's row, or the breakdown row whose estimate sums left the range (the
    // change made the sheet's total too large for the estimate).
    void noteOverflow(int row) {
        if (m_overflowRow == 0) m_overflowRow = row;
    }
    void noteBreakdownOverflow(int row) {
        if (m_overflowRow != 0) return;
        m_overflowRow = row;
        m_inBreakdown = true;
    }
    static SheetChangeGuard* current();

private:
    EstimateDataSet& m_ds;
    std::vector<TItemRecord> m_rows;
    qint32 m_sheet;
    int m_overflowRow = 0;
    bool m_inBreakdown = false;
    SheetChangeGuard* m_outer;
};

// "金額が計算できる範囲を超えるため、データは変更されていません。" naming the sheet row where it happened.
QString SheetChangeRefusedText(int row);

// The first row of the breakdown list whose amounts cannot be computed (0 when everything computes): a detail
// sheet that cannot be computed, else the row where the estimate's sums, with every sheet's totals as its rows
// give them, leave the range. The rows in memory stand for `loadedSheet`, every other sheet is read from its
// work file. Neither `ds` nor any file is changed, and nothing is shown. (An estimate written before amounts
// were checked may hold such a sheet, or sheets whose sum is too large.)
qint32 FirstBreakdownRowBeyondRange(const EstimateDataSet& ds, qint32 loadedSheet);

// The same rule for the commands that rewrite a sheet's work file themselves (the aggregations): runs
// `rewrite`; when it answers true but the sheet, or the estimate with the sheet's new totals, cannot be
// computed with the rows it wrote, or the command's own arithmetic left the range of amounts, the sheet's work
// file and its aggregation settings file get back what they held before, `refusal` says why (as
// SheetChangeGuard::RefusalText, "内訳 no:" naming the breakdown row when the estimate's sums left the range)
// and false is returned.
// False too when `rewrite` answers false. Nothing is shown.
bool RewriteSheetFileIfComputable(const EstimateDataSet& ds, qint32 sheet, const std::function<bool()>& rewrite,
                                  QString* refusal);
