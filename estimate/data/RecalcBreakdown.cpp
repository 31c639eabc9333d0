/*
 * Recalculates the breakdown rows and the estimate's totals in place, and takes everything back
 * when a sum leaves the range of Money. RecalcBreakdown keeps copies, then BreakdownRun builds
 * running totals from top to bottom, adds welfare and tax in an order that depends on their lines,
 * fills the subtotal rows and last sets the head. The steps share the Estimate totals of the data
 * set, so a step sees what the earlier ones added. Rows count from 1; element 0 of the list is not
 * calculated.
 */
#include "estimate/data/RecalcBreakdown.h"

#include "estimate/data/EstimateCodes.h"
#include "estimate/data/RecalcCommon.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/Rounding.h"

#include "platform/Prompt.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using recalc::Pair;

class BreakdownRun {
public:
    explicit BreakdownRun(EstimateDataSet& ds) : m_ds(ds), m_rows(ds.Breakdown) {
        m_n = static_cast<int>(m_rows.size()) - 1;
    }

    // The order matters: welfareOrder() needs the tax line mainPass() reached. With order A
    // welfare enters the total before taxStep() takes its percentage, so the tax covers it;
    // otherwise the tax is added first and welfare is computed on a total that includes it. The
    // subtotals wait until both have written their rows.
    void run() {
        start();
        scan();
        const int stop = mainPass();
        const char order = welfareOrder();
        if (order == 'A') welfarePass(order);
        taxStep();
        if (order != 'A') welfarePass(order);
        subtotals(stop);
        results();
    }

private:
    struct Range {
        int first = 1;
        int last = 0;
    };

    void start() {
        m_ds.EstimateNetTotal = Money();
        m_ds.EstimatePresentTotal = Money();
        m_ds.EstimateLabourTotal = Money();
        m_ds.EstimateNetTax = Money();
        m_ds.EstimatePresentTax = Money();
        m_ds.EstimateNetWelfare = Money();
        m_ds.EstimatePresentWelfare = Money();
        if (m_ds.Head.KETA == 0) m_ds.Head.KETA = 1;
        m_ds.Head.Opt2Int = 0;
    }

    void scan() {
        for (int r = 1; r <= m_n; ++r) {
            const qint32 k = m_rows[r].Kind;
            if (k == 93) m_taxLine = r;
            else if (k == 99) m_totalLine = r;
            else if ((k == 101 || k == 102) && m_firstWelfare == 0) m_firstWelfare = r;
        }
    }

    // Returns the row after the last one the pass reached (the tax or total line that ended it, or n + 1).
    int mainPass() {
        for (int r = 1; r <= m_n; ++r) {
            TBreakdownRecord& row = m_rows[r];
            if (row.PresentTax > Money()) m_ds.Head.Opt2Int = 1;
            const qint32 k = row.Kind;
            if (k >= 20 && k <= 29) {
                hierarchyRoot(row);
            } else if (k >= 81 && k <= 84) {
                expense(row);
                addToTotals(row.NetTotal, row.PresentTotal, Money());
            } else if (k == 91) {
                // Kind 91 is subtracted: an amount of 50 lowers a running total of 800 to 750.
                // NetTax is the labour part here, as in ordinary rows.
                m_ds.EstimateNetTotal -= row.NetTotal;
                m_ds.EstimatePresentTotal -= row.PresentTotal;
                m_ds.EstimateLabourTotal -= row.NetTax;
                m_midSum.sub(row.NetTotal, row.PresentTotal);
            } else if (k == 93) {
                m_passEndedAtTax = r;
                return r;
            } else if (k == 95) {
                // Formed after the welfare and tax lines (subtotals()), so it sees this run's amounts.
            } else if (k == 96) {
                row.NetTotal = Money();
                row.PresentTotal = Money();
                row.NetTax = Money();
            } else if (k == 98) {
                // Takes what was gathered since the previous row of kind 98 and starts again: rows
                // of 100 and 200 give 300 here, and a following 50 gives 50 at the next one. The
                // totals hold those rows already, so nothing is added to them.
                row.NetTotal = m_midSum.net;
                row.PresentTotal = m_midSum.present;
                m_midSum = Pair();
            } else if (k == 99) {
                return r;
            } else if (k == 101 || k == 102) {
                // welfare pass
            } else {
                addToTotals(row.NetTotal, row.PresentTotal, row.NetTax);
            }
            if (Money::overflowed() && m_overflowRow == 0) m_overflowRow = r;
        }
        return m_n + 1;
    }

public:
    // The first breakdown row whose sums left the range (0: none, or found after the main pass).
    int overflowRow() const { return m_overflowRow; }

private:

    void addToTotals(Money net, Money present, Money labour) {
        m_ds.EstimateNetTotal += net;
        m_ds.EstimatePresentTotal += present;
        m_ds.EstimateLabourTotal += labour;
        m_midSum.add(net, present);
    }

    // The stored bounds limited to the rows of the list; empty when the last lies before the first.
    Range rangeOf(const TBreakdownRecord& row) const {
        // Both ends are limited as 64-bit values before they are narrowed to int: with 20 rows,
        // stored bounds 0 and 50 become 1 and 20, while 25 and 30 give an empty range.
        const qint64 first = std::max<qint64>(row.AmountCut.truncToInt(), 1);
        const qint64 last = std::min<qint64>(row.ExpenseCut.truncToInt(), m_n);
        if (last < first) return Range{};
        return Range{static_cast<int>(first), static_cast<int>(last)};
    }

    // The summed rows may lie below this one, since the main pass does not change the amounts of
    // kinds 30 to 39. The result stays out of the estimate's totals, because those rows are added
    // themselves when the pass reaches them.
    void hierarchyRoot(TBreakdownRecord& row) {
        Pair s;
        const Range range = rangeOf(row);
        for (int j = range.first; j <= range.last; ++j) {
            const TBreakdownRecord& item = m_rows[j];
            if (item.Kind >= 30 && item.Kind <= 39) s.add(item.NetTotal, item.PresentTotal);
        }
        row.NetTotal = s.net;
        row.PresentTotal = s.present;
    }

    void expense(TBreakdownRecord& row) {
        const Money cut = m_ds.Head.CUTLEVEL;
        // The base is the running total above this row, so moving an expense row can change its
        // amount. Kind 84 leaves out the kind 82 amounts so far: with 1,100 in the total, 100 of
        // it from kind 82, its base is 1,000.
        Pair base{m_ds.EstimateNetTotal, m_ds.EstimatePresentTotal};
        if (row.Kind == 84) base.sub(m_expenses82.net, m_expenses82.present);
        row.NetTotal = RateAmount(row.AmountCut, base.net, cut);
        row.PresentTotal = RateAmount(row.ExpenseCut, base.present, cut);
        if (row.Kind == 81 || row.Kind == 82) {
            row.PresentTotal = RoundByMode(row.PresentTotal, row.QuantityPrecision, m_ds.BreakdownExpenseCut);
        } else {
            // Kinds 83 and 84 shift their own present amount so that the running total including
            // them comes out rounded: with 10,000 above and an amount of 234, rounding 10,234 to
            // 10,200 makes the amount 200. The net amount is not adjusted.
            const Money t = m_ds.EstimatePresentTotal + row.PresentTotal;
            if (!t.isZero()) {
                const Money keta = DigitModeFromValueForm(Money::fromInt(m_ds.Head.KETA));
                row.PresentTotal -= t - RoundByMode(t, keta, cut);
            }
        }
        row.NetTax = Money();
        if (row.Kind == 82) m_expenses82.add(row.NetTotal, row.PresentTotal);
    }

    char welfareOrder() const {
        return recalc::WelfareOrder(m_firstWelfare, m_totalLine, m_taxLine, m_passEndedAtTax);
    }

    // The rows of kind 101 all work from the same totals, since their sums are added only after
    // the loop; kind 102 shows the sum of the 101 rows above it. The loop runs to the end of the
    // list, so welfare rows below the tax or total line are computed too. With order C the sums
    // stay out of the estimate's total.
    void welfarePass(char order) {
        if (m_firstWelfare == 0) return;
        Pair sums;
        for (int r = m_firstWelfare; r <= m_n; ++r) {
            TBreakdownRecord& row = m_rows[r];
            if (row.Kind == 101) {
                const Money r1 = row.AmountCut, r2 = row.ExpenseCut, r3 = row.TotalCut;
                row.NetTotal = rounding::TruncWelfare(m_ds.EstimateNetTotal, r1, r2, r3, kCutHalfUp);
                row.PresentTotal = rounding::TruncWelfare(m_ds.EstimatePresentTotal, r1, r2, r3, kCutHalfUp);
                row.Note = recalc::CutToBytes(recalc::WelfareFormula(m_ds.EstimatePresentTotal, r1, r2, r3), 40);
                sums.add(row.NetTotal, row.PresentTotal);
            } else if (row.Kind == 102) {
                row.NetTotal = sums.net;
                row.PresentTotal = sums.present;
            }
        }
        m_ds.EstimateNetWelfare = sums.net;
        m_ds.EstimatePresentWelfare = sums.present;
        if (order != 'C') {
            m_ds.EstimateNetTotal += sums.net;
            m_ds.EstimatePresentTotal += sums.present;
        }
    }

    void taxStep() {
        if (m_passEndedAtTax == 0) return;
        TBreakdownRecord& row = m_rows[m_passEndedAtTax];
        // In a tax row QuantityPrecision is the percentage: 10 on a total of 12,345 is 1,234.5
        // before TaxOpt decides the cut. The net tax is this same amount or zero, not a percentage
        // of the net total.
        row.PresentTotal = rounding::TruncProductDiv(row.QuantityPrecision, m_ds.EstimatePresentTotal, 100,
                                                     m_ds.TaxOpt);
        row.NetTotal = row.AmountCut == Money::fromInt(1) ? row.PresentTotal : Money();
        m_ds.EstimateNetTotal += row.NetTotal;
        m_ds.EstimatePresentTotal += row.PresentTotal;
        m_ds.EstimatePresentTax = row.PresentTotal;
        m_ds.EstimateNetTax = row.NetTotal;
        row.NetTax = Money();
        m_ds.Head.Opt2Int = 1;
    }

    // Subtotals of the rows the main pass reached. Sums and notes inside the range are skipped, and so is a
    // welfare total line: the welfare rows it adds up are in the range themselves or not at all.
    void subtotals(int stop) {
        for (int r = 1; r < stop; ++r) {
            TBreakdownRecord& row = m_rows[r];
            if (row.Kind != 95) continue;
            Money net, present, tax;
            const Range range = rangeOf(row);
            for (int j = range.first; j <= range.last; ++j) {
                const TBreakdownRecord& item = m_rows[j];
                const qint32 k = item.Kind;
                // Counting a nested subtotal as well as its rows would add them twice. Rows of 500
                // and 300, a subtotal of 800 and a kind 91 of 50 give 750.
                if ((k >= 11 && k <= 29) || k == 95 || k == 96 || k == 98 || k == 102) continue;
                if (k == 91) {
                    net -= item.NetTotal;
                    present -= item.PresentTotal;
                    tax -= item.NetTax;
                } else {
                    net += item.NetTotal;
                    present += item.PresentTotal;
                    tax += item.NetTax;
                }
            }
            row.NetTotal = net;
            row.PresentTotal = present;
            row.NetTax = tax;
        }
    }

    void results() {
        m_ds.Head.ALLGTOTAL = m_ds.EstimatePresentTotal;
        m_ds.Head.ALLNTOTAL = m_ds.EstimateNetTotal;
        ApplyEstimateTaxToHead(m_ds);
    }

    EstimateDataSet& m_ds;
    // The meaning of a field depends on the row's kind: AmountCut and ExpenseCut are the first and
    // last row number in kinds 20 to 29 and 95, but the net and present rates in kinds 81 to 84.
    std::vector<TBreakdownRecord>& m_rows;
    int m_n = 0;
    Pair m_midSum, m_expenses82;
    int m_taxLine = 0, m_totalLine = 0, m_firstWelfare = 0, m_passEndedAtTax = 0;
    int m_overflowRow = 0;
};

}  // namespace

QString BreakdownOverflowMessage(int row) {
    return QStringLiteral("金額が計算できる範囲を超えました。計算結果は反映されません。\r\n内訳 no:") +
           QString::number(row);
}

bool RecalcBreakdown(EstimateDataSet& ds) {
    if (ds.Breakdown.empty()) return true;
    // What the run changes, kept so that a run whose sums leave the range changes nothing.
    const std::vector<TBreakdownRecord> rows = ds.Breakdown;
    const THeadRecord head = ds.Head;
    const std::array<Money, 7> totals = {ds.EstimateNetTotal, ds.EstimatePresentTotal, ds.EstimateLabourTotal,
                                         ds.EstimateNetTax, ds.EstimatePresentTax, ds.EstimateNetWelfare,
                                         ds.EstimatePresentWelfare};
    Money::clearOverflow();
    BreakdownRun run(ds);
    run.run();
    if (!Money::overflowed()) return true;
    // Cleared so that this failed run does not make later work look overflowed. The head goes back
    // as a whole, because start() may already have changed its KETA and Opt2Int.
    Money::clearOverflow();
    ds.Breakdown = rows;
    ds.Head = head;
    ds.EstimateNetTotal = totals[0];
    ds.EstimatePresentTotal = totals[1];
    ds.EstimateLabourTotal = totals[2];
    ds.EstimateNetTax = totals[3];
    ds.EstimatePresentTax = totals[4];
    ds.EstimateNetWelfare = totals[5];
    ds.EstimatePresentWelfare = totals[6];
    // An overflow that first shows in the welfare, tax or subtotal steps has no row recorded, so
    // the last row is named.
    const int row = run.overflowRow() > 0 ? run.overflowRow() : int(ds.Breakdown.size()) - 1;
    // A command that changed a sheet takes its change back and says why itself.
    if (SheetChangeGuard* guard = SheetChangeGuard::current()) {
        guard->noteBreakdownOverflow(row);
        return false;
    }
    platform::prompt().message(platform::applicationTitle(), BreakdownOverflowMessage(row),
                               platform::PromptIcon::Warning, platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
    return false;
}

void ApplyEstimateTaxToHead(EstimateDataSet& ds) {
    // The main pass stops at the first tax line or total line; only a tax line it reaches is the estimate's.
    // (Opt2Int cannot tell: a sheet that carries its own tax sets it too.)
    bool taxLine = false;
    for (size_t i = 1; i < ds.Breakdown.size(); ++i) {
        const qint32 kind = ds.Breakdown[i].Kind;
        if (kind == 93) taxLine = true;
        if (kind == 93 || kind == 99) break;
    }
    if (taxLine) {
        ds.Head.TAXGTOTAL = ds.EstimatePresentTax;
        ds.Head.TAXNTOTAL = ds.EstimateNetTax;
        return;
    }
    // Without a tax line the head takes the sheet's own tax only when exactly one row counts as
    // having a sheet. With none or several, one sheet's tax could not stand for the whole
    // estimate, and both fields become zero.
    int sheets = 0;
    for (size_t i = 1; i < ds.Breakdown.size(); ++i) {
        const qint32 kind = ds.Breakdown[i].Kind;
        if (!BreakdownKindHasNoSheet(kind) && kind != BreakdownKind::MidSum && kind != BreakdownKind::Welfare &&
            kind != BreakdownKind::WelfareTotal)
            ++sheets;
    }
    ds.Head.TAXGTOTAL = sheets == 1 ? ds.SheetPresentTax : Money();
    ds.Head.TAXNTOTAL = sheets == 1 ? ds.SheetNetTax : Money();
}
