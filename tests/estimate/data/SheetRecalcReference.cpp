/*
 * Recalculates one estimate sheet in place: row amounts, range sums, expenses, welfare, tax and
 * the sheet totals. RecalcSheet builds one Run, which checks and clears the rows, computes them
 * from top to bottom, then settles welfare and tax in an order that depends on the sheet, and may
 * finally insert a title row. The passes share running totals and noted row numbers, so they work
 * only in that order. A bad range or an amount overflow refuses the run, tells the user and
 * restores the saved rows, record and totals.
 */
#include "SheetRecalcReference.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/RecalcCommon.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/Rounding.h"
#include "estimate/data/SheetRanges.h"
#include "platform/Prompt.h"

#include <vector>

namespace reference {

namespace {

using recalc::CutToBytes;
using recalc::Pair;

// The amounts of these rows are subtracted wherever rows are summed; the stored amount itself does
// not have its sign flipped.
bool isReduction(qint32 t) { return t == 11 || t == 21; }
bool isExpense(qint32 t) { return t >= 81 && t <= 84; }
// On an expense row RangeMark holds a digit choice until scan moves it away, so a mark that
// happens to equal kUnlistedMark means nothing there.
bool isUnlisted(const TItemRecord& row) { return row.RangeMark == kUnlistedMark && !isExpense(row.RowType); }

// Each bound is the first key of the next group: 12000 is in group 1, 12001 in group 2, and
// everything from 24001 up in group 6.
int groupOf(Money sortKey) {
    static constexpr qint64 kBounds[] = {12001, 15001, 18001, 21001, 24001};
    int g = 1;
    for (const qint64 b : kBounds) {
        if (sortKey < Money::fromInt(b)) return g;
        ++g;
    }
    return 6;
}

// Group 0 accepts every row. Callers get the group from the last digit of the row type, so type 50
// takes the whole range and type 53 only group 3.
bool inGroup(const TItemRecord& row, int group) { return group == 0 || groupOf(row.SortKey) == group; }

// A type 93 row sets the amounts of its range to zero, so its range may not hold rows that derive
// their amount from others, such as 40 or 81.
bool allowedInHiddenRange(qint32 t) {
    switch (t) {
    case 0: case 10: case 11: case 20: case 21: case 110: case 120: case 145: case 150:
        return true;
    default:
        return false;
    }
}

// Strips only code units up to 0x20. A full-width space stays, which QString::trimmed would
// remove. A text of blanks alone ends with b equal to e and gives an empty string.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

// These are the types for which compute reads the two quantities as first and last row number. A
// type added to one of the two places must be added to the other, or its bounds go unchecked.
bool computesRange(qint32 t) {
    return t == 40 || (t >= 50 && t <= 56) || (t >= 60 && t <= 66) || (t >= 70 && t <= 76) || t == 93 || t == 94 ||
           t == 193 || t == 194;
}

// Good for a single run: the pairs and the noted row numbers accumulate and are not reset by
// start.
class Run {
public:
    explicit Run(EstimateDataSet& ds) : m_ds(ds), m_items(ds.Items) {
        // Items[0] is a sentinel, so the rows are 1 to m_n and a sheet holding just the sentinel
        // has m_n = 0.
        m_n = static_cast<int>(m_items.size()) - 1;
        // Without a breakdown record for the sheet, the results go to m_noRecord and vanish with
        // this object, which spares the passes a null check.
        const bool hasRecord = ds.CurrentSheet >= 1 && ds.CurrentSheet < static_cast<qint32>(ds.Breakdown.size());
        m_record = hasRecord ? &ds.Breakdown[ds.CurrentSheet] : &m_noRecord;
        // Works on a copy, so replacing unusable settings below does not alter those stored with
        // the sheet.
        m_settings = ds.CalcSettings;
        if (!IsCutLevel(m_settings.AmountCut)) m_settings.AmountCut = kCutHalfUp;
        if (!IsCutLevel(m_settings.ExpenseCut)) m_settings.ExpenseCut = kCutHalfUp;
        m_settings.QuantityPrecision = NormalizeQuantityPrecision(m_settings.QuantityPrecision);
        m_precision = m_settings.QuantityPrecision.truncToInt();
    }

    bool run() {
        // Everything a run may change, to put back when it is refused.
        const std::vector<TItemRecord> items = m_items;
        const TBreakdownRecord record = *m_record;
        const Money totals[5] = {m_ds.SheetNetTotal, m_ds.SheetPresentTotal, m_ds.SheetNetTax, m_ds.SheetPresentTax,
                                 m_ds.SheetLabourTotal};
        auto putBack = [&] {
            m_items = items;
            *m_record = record;
            m_ds.SheetNetTotal = totals[0];
            m_ds.SheetPresentTotal = totals[1];
            m_ds.SheetNetTax = totals[2];
            m_ds.SheetPresentTax = totals[3];
            m_ds.SheetLabourTotal = totals[4];
        };
        // The overflow flag belongs to Money as a whole, not to this run; one left over from
        // earlier arithmetic would be blamed on the first row computed here.
        Money::clearOverflow();
        start();
        // By the time scan refuses, start has cleared the totals and scan has zeroed some rows, so
        // the restore is needed even though nothing was computed.
        if (!scan()) {
            putBack();
            return false;
        }
        mainPass();
        // Order A adds welfare to the totals before the tax is taken from them; in the other
        // orders the tax comes first. With a total of 100000, welfare of 3000 and a 10% tax, A
        // gives a tax of 10300 and the others 10000.
        const char order = recalc::WelfareOrder(m_firstWelfare, m_totalLine, m_taxRow, m_passEndedAtTax);
        if (order == 'A') welfarePass(order);
        if (m_overflowRow == 0) taxStep();
        if (order != 'A') welfarePass(order);
        // Catches an overflow raised after the last row was noted, as when welfarePass adds its
        // sums to the totals. It is reported on the last row, or on row 1 if the sheet has none.
        if (m_overflowRow == 0 && Money::overflowed()) m_overflowRow = m_n > 0 ? m_n : 1;
        if (m_overflowRow != 0) {
            putBack();
            Money::clearOverflow();
            platform::prompt().message(platform::applicationTitle(), AmountOverflowMessage(m_overflowRow),
                                       platform::PromptIcon::Warning, platform::PromptButtons::Ok,
                                       platform::PromptAnswer::Ok);
            return false;
        }
        m_record->NetTotal = m_ds.SheetNetTotal;
        m_record->PresentTotal = m_ds.SheetPresentTotal;
        // The record's NetTax field receives the labour total, not a tax. The tax itself was put
        // into PresentTax by taxStep.
        m_record->NetTax = m_ds.SheetLabourTotal;
        // Must stay last: the inserted row shifts all others, and m_n and the noted row numbers
        // would no longer fit.
        titleRow();
        return true;
    }

private:
    // Both ends are inclusive, and a last row before the first makes the range empty.
    struct Range {
        int first = 1;
        int last = 0;
    };

    // The flag stays raised once set, so only the first call that sees it may record a row.
    void noteOverflowAt(int r) {
        if (m_overflowRow == 0 && Money::overflowed()) m_overflowRow = r;
    }

    void start() {
        m_record->NetTotal = Money();
        m_record->PresentTotal = Money();
        m_record->NetTax = Money();
        m_record->PresentTax = Money();
        m_ds.SheetNetTotal = Money();
        m_ds.SheetPresentTotal = Money();
        m_ds.SheetNetTax = Money();
        m_ds.SheetPresentTax = Money();
        m_ds.SheetLabourTotal = Money();
    }

    // Refuses fractional bounds such as 2.5, but not row numbers outside the sheet; rangeOf deals
    // with those.
    bool validateRow(int r) {
        const TItemRecord& row = m_items[r];
        for (const Money bound : {row.NetQuantity, row.PresentQuantity}) {
            if (!RangeBound(bound)) {
                platform::prompt().errorBox(RangeBoundErrorText(bound));
                return false;
            }
        }
        if (row.RowType != 93) return true;
        const Range range = rangeOf(row);
        for (int j = range.first; j <= range.last; ++j) {
            if (!allowedInHiddenRange(m_items[j].RowType)) {
                platform::prompt().message(platform::applicationTitle(), HiddenRangeSumMessage(r),
                                           platform::PromptIcon::None, platform::PromptButtons::Ok,
                                           platform::PromptAnswer::Ok);
                return false;
            }
        }
        return true;
    }

    // Every row starts from zero amounts; an expense row's digit choice moves from RangeMark to Construction;
    // the range rows the main pass will reach are checked, in the order it would reach them.
    bool scan() {
        // Once the first type 97 row is found, later 90 and 99 rows are not noted. m_taxRow and
        // m_totalLine thus name the last such rows above it, and WelfareOrder decides from these
        // positions.
        bool welfareSeen = false;
        bool stopRowSeen = false;
        for (int r = 1; r <= m_n; ++r) {
            TItemRecord& row = m_items[r];
            row.NetAmount = Money();
            row.PresentAmount = Money();
            if (isExpense(row.RowType)) {
                // Only marks 1 to 9 are a digit choice. With any other mark Construction keeps its
                // value, so a second run, which finds the mark cleared, still rounds the same way.
                if ((row.RowType == 81 || row.RowType == 82) && row.RangeMark >= 1 && row.RangeMark <= 9)
                    row.Construction = Money::fromInt(row.RangeMark);
                row.RangeMark = 0;
            }
            // mainPass stops at the first 90 or 99, so a faulty range further down is never
            // computed and must not refuse the run.
            if (!stopRowSeen) {
                if (row.RowType == 90 || row.RowType == 99) stopRowSeen = true;
                else if (computesRange(row.RowType) && !validateRow(r)) return false;
            }
            if (welfareSeen) continue;
            if (row.RowType == 90) m_taxRow = r;
            else if (row.RowType == 99) m_totalLine = r;
            else if (row.RowType == 97) {
                m_firstWelfare = r;
                welfareSeen = true;
            }
        }
        return true;
    }

    // Rows see only what has been computed above them. A range reaching below its own row adds
    // zeros there, because scan cleared those amounts.
    void mainPass() {
        for (int r = 1; r <= m_n; ++r) {
            TItemRecord& row = m_items[r];
            // Drops the fourth decimal: 0.1239 is raw 1239, which becomes 1230, or 0.123.
            row.Construction = Money::fromRaw(row.Construction.raw() / 10 * 10);
            // Clears the marks of an earlier run; rangeSum sets them again for the rows its ranges
            // cover.
            if (!isUnlisted(row)) row.RangeMark = 0;
            const qint32 t = row.RowType;
            if (t >= 10 && t <= 19) {
                // These types count in whole pieces, so 2.75 becomes 2. Types 20 to 29 keep the
                // decimals of the precision instead: 2.75 at precision 10 becomes 2.7.
                row.NetQuantity = row.NetQuantity.truncated();
                row.PresentQuantity = row.PresentQuantity.truncated();
            } else if (t >= 20 && t <= 29) {
                row.NetQuantity = rounding::TruncToPrecision(row.NetQuantity, m_precision, Money());
                row.PresentQuantity = rounding::TruncToPrecision(row.PresentQuantity, m_precision, Money());
            } else if (t == 100) {
                row.Name = m_record->Name;
                m_titleSeen = true;
            }
            // The tax row ends the pass without being computed, since welfare may still have to
            // enter the total it is based on. A type 99 row ends it too but leaves
            // m_passEndedAtTax at 0, so taxStep then does nothing.
            if (t == 90) {
                m_passEndedAtTax = r;
                return;
            }
            if (t == 99) return;
            // compute must come before count: a subtotal row reads its running pair in compute,
            // and count then resets that pair.
            compute(r);
            if (row.Opt2 == Money::fromInt(1)) m_ds.SheetLabourTotal += row.PresentAmount;
            count(row);
            if (Money::overflowed()) {
                noteOverflowAt(r);
                return;
            }
        }
    }

    void count(const TItemRecord& row) {
        if (isUnlisted(row)) return;
        switch (row.RowType) {
        case 11: case 21:
            m_ds.SheetNetTotal -= row.NetAmount;
            m_ds.SheetPresentTotal -= row.PresentAmount;
            m_pair95.sub(row.NetAmount, row.PresentAmount);
            m_pair96.sub(row.NetAmount, row.PresentAmount);
            break;
        // The rows under a range sum entered the totals when the pass reached them, so counting
        // the sum would add them twice. Type 98 is filled in later by welfarePass.
        case 93: case 94: case 98: case 193: case 194:
            break;
        // Starts the next 95 subtotal from zero but leaves m_pair96 running, so one 96 subtotal
        // can span several 95 sections.
        case 95:
            m_pair95 = Pair();
            break;
        case 96:
            m_pair96 = Pair();
            break;
        default:
            m_ds.SheetNetTotal += row.NetAmount;
            m_ds.SheetPresentTotal += row.PresentAmount;
            m_pair95.add(row.NetAmount, row.PresentAmount);
            m_pair96.add(row.NetAmount, row.PresentAmount);
            break;
        }
    }

    void compute(int r) {
        TItemRecord& row = m_items[r];
        const Money cut = m_settings.AmountCut;
        switch (row.RowType) {
        case 10: case 11: case 12: case 20: case 21: case 22: case 110: case 120: case 145: case 150: case 170:
            row.NetAmount = rounding::TruncProduct(row.NetPrice, row.NetQuantity, cut);
            row.PresentAmount = rounding::TruncProduct(row.PresentPrice, row.PresentQuantity, cut);
            break;
        case 40: {
            const Pair s = rangeSums(rangeOf(row), 0);
            row.NetAmount = s.net;
            row.PresentAmount = s.present;
            break;
        }
        case 50: case 51: case 52: case 53: case 54: case 55: case 56: {
            const Pair s = rangeSums(rangeOf(row), row.RowType - 50);
            row.NetAmount = RateAmount(row.NetPrice, s.net, cut);
            // Only the present side is rounded to the row's digit choice; the net side keeps the
            // plain percentage.
            row.PresentAmount = roundSubmitted(row, RateAmount(row.PresentPrice, s.present, cut));
            break;
        }
        case 60: case 61: case 62: case 63: case 64: case 65: case 66:
            labourRange(row);
            break;
        case 70: case 71: case 72: case 73: case 74: case 75: case 76:
            ancillaryRange(row);
            break;
        case 81: case 82: case 83: case 84:
            expense(row);
            break;
        case 93: case 94: case 193: case 194:
            rangeSum(row);
            break;
        case 95:
            row.NetAmount = m_pair95.net;
            row.PresentAmount = m_pair95.present;
            break;
        case 96:
            row.NetAmount = m_pair96.net;
            row.PresentAmount = m_pair96.present;
            break;
        case 140:
            row.NetAmount = RateAmount(row.NetQuantity, row.NetPrice, cut);
            row.PresentAmount = RateAmount(row.PresentQuantity, row.PresentPrice, cut);
            break;
        case 160:
            row.NetAmount = row.NetPrice;
            row.PresentAmount = row.PresentPrice;
            break;
        case 180:
            row.NetAmount = rounding::TruncProductDiv(row.NetQuantity, row.NetPrice, 100, cut);
            row.PresentAmount = rounding::TruncProductDiv(row.PresentQuantity, row.PresentPrice, 100, cut);
            break;
        default:
            break;
        }
    }

    // Construction serves as the digit mode on these rows, and the cut is ExpenseCut, not
    // AmountCut. With mode 2 and cut 0.5, 12345 becomes 12300.
    Money roundSubmitted(const TItemRecord& row, Money amount) const {
        return RoundByMode(amount, row.Construction, m_settings.ExpenseCut);
    }

    // A bound outside the sheet becomes 1, not the nearest row. With ten rows, 3 to 12 turns into
    // 3 to 1 and covers nothing, while 0 to 0 covers row 1.
    Range rangeOf(const TItemRecord& row) const {
        auto clamp = [this](Money bound) {
            const qint64 v = bound.truncToInt();
            return (v > m_n || v < 1) ? 1 : static_cast<int>(v);
        };
        return Range{clamp(row.NetQuantity), clamp(row.PresentQuantity)};
    }

    Pair rangeSums(Range range, int group) const {
        Pair s;
        for (int j = range.first; j <= range.last; ++j) {
            const TItemRecord& row = m_items[j];
            // A type 95 row repeats amounts of rows above it, so including it would count them
            // twice.
            if (!inGroup(row, group) || row.RowType == 95) continue;
            if (isReduction(row.RowType)) s.sub(row.NetAmount, row.PresentAmount);
            else s.add(row.NetAmount, row.PresentAmount);
        }
        return s;
    }

    void labourRange(TItemRecord& row) {
        const Range range = rangeOf(row);
        const int group = row.RowType - 60;
        Pair labour;
        for (int j = range.first; j <= range.last; ++j) {
            const TItemRecord& item = m_items[j];
            if (!inGroup(item, group) || item.RowType == 95) continue;
            const Money net = item.NetQuantity * item.Construction;
            const Money present = item.PresentQuantity * item.Construction;
            if (isReduction(item.RowType)) labour.sub(net, present);
            else labour.add(net, present);
        }
        // The labour is summed first and cut once. Quantities 3 and 2 with Construction 0.125 and
        // 0.2 give 0.775; at precision 100 with cut 0.5 that is 0.78, and a price of 20000 makes
        // 15600.
        row.NetAdditional = rounding::TruncToPrecision(labour.net, m_precision, m_settings.LabourCut);
        row.PresentAdditional = rounding::TruncToPrecision(labour.present, m_precision, m_settings.LabourCut);
        row.NetAmount = rounding::TruncProduct(row.NetAdditional, row.NetPrice, m_settings.AmountCut);
        row.PresentAmount = roundSubmitted(
            row, rounding::TruncProduct(row.PresentAdditional, row.PresentPrice, m_settings.AmountCut));
    }

    void ancillaryRange(TItemRecord& row) {
        const Range range = rangeOf(row);
        const int group = row.RowType - 70;
        const Money cut = m_settings.AmountCut;
        Pair s;
        for (int j = range.first; j <= range.last; ++j) {
            const TItemRecord& item = m_items[j];
            // Types 60 to 66 are left out because labourRange has stored labour quantities in
            // their Additional fields, which must not be multiplied as if they were unit amounts.
            if (!inGroup(item, group) || item.RowType == 95 || (item.RowType >= 60 && item.RowType <= 66)) continue;
            // Each row's product is truncated before it is summed, unlike in labourRange, so the
            // result depends on how the work is split into rows.
            const Money net = rounding::TruncProduct(item.NetAdditional, item.NetQuantity, cut);
            const Money present = rounding::TruncProduct(item.PresentAdditional, item.PresentQuantity, cut);
            if (isReduction(item.RowType)) s.sub(net, present);
            else s.add(net, present);
        }
        row.NetAmount = RateAmount(row.NetPrice, s.net, cut);
        row.PresentAmount = roundSubmitted(row, RateAmount(row.PresentPrice, s.present, cut));
    }

    void expense(TItemRecord& row) {
        const Money expenseCut = m_settings.ExpenseCut;
        // The base is the running total of the rows above. Type 82 first takes off the expenses
        // already computed, while 81 and 83 use the total with those expenses in it.
        Pair base{m_ds.SheetNetTotal, m_ds.SheetPresentTotal};
        if (row.RowType == 82) base.sub(m_expenses.net, m_expenses.present);
        if (row.RowType == 84) {
            base.sub(m_expenses82.net, m_expenses82.present);
            base.sub(m_expenses.net, m_expenses.present);
        }
        row.NetAmount = RateAmount(row.NetQuantity, base.net, expenseCut);
        row.PresentAmount = RateAmount(row.PresentQuantity, base.present, expenseCut);
        if (row.RowType == 81 || row.RowType == 82) {
            row.PresentAmount = RoundByMode(row.PresentAmount, row.Construction, expenseCut);
            // Mode 0 leaves a positive whole amount as it is, but adds the cut to a negative one:
            // -5 with cut 0.5 becomes -4. Dropping this step would change negative expenses.
            row.PresentAmount = RoundByMode(row.PresentAmount, Money(), expenseCut);
            if (row.RowType == 82) m_expenses82.add(row.NetAmount, row.PresentAmount);
        } else {
            const Money t = m_ds.SheetPresentTotal + row.PresentAmount;
            if (!t.isZero()) {
                // The row absorbs the difference that brings the present total to the chosen unit.
                // With 98765 above, an amount of 5000, unit 10 and cut 0, the total 103765 becomes
                // 103760 and the amount 4995.
                const Money rounded = RoundByMode(t, DigitModeFromValueForm(m_settings.TotalDigitMode),
                                                  m_settings.TotalCut);
                row.PresentAmount -= t - rounded;
            }
        }
        // Added after the base was used, so that a row never takes its own amount off.
        m_expenses.add(row.NetAmount, row.PresentAmount);
    }

    void rangeSum(TItemRecord& row) {
        const Range range = rangeOf(row);
        const bool hidden = row.RowType == 93 || row.RowType == 193;
        Pair s;
        for (int j = range.first; j <= range.last; ++j) {
            TItemRecord& item = m_items[j];
            if (!isUnlisted(item)) item.RangeMark = row.RowType;
            if (item.RowType == 95) continue;
            if (isReduction(item.RowType)) s.sub(item.NetAmount, item.PresentAmount);
            else s.add(item.NetAmount, item.PresentAmount);
            if (hidden) {
                // Zeroed only after it was added: the amount moves to the sum row, and a later
                // range covering both rows still finds it once.
                item.NetAmount = Money();
                item.PresentAmount = Money();
            }
        }
        row.NetAmount = s.net;
        row.PresentAmount = s.present;
    }

    void welfarePass(char order) {
        if (m_firstWelfare == 0) return;
        Pair sums;
        // Runs to the end of the sheet, past the row where mainPass stopped. Every type 97 row
        // works from the same totals, since the sums are added only after the loop, and a 98 row
        // shows the sum of the 97 rows above it.
        for (int r = m_firstWelfare; r <= m_n; ++r) {
            TItemRecord& row = m_items[r];
            if (row.RowType == 97) {
                const Money r1 = row.NetQuantity, r2 = row.PresentQuantity, r3 = row.PresentAdditional;
                // The three quantities are percentages multiplied together: 100000 at 15%, 20% and
                // 100% gives 3000. The cut is fixed at half up, whatever the sheet's settings say.
                row.NetAmount = rounding::TruncWelfare(m_ds.SheetNetTotal, r1, r2, r3, kCutHalfUp);
                row.PresentAmount = rounding::TruncWelfare(m_ds.SheetPresentTotal, r1, r2, r3, kCutHalfUp);
                const QString formula = recalc::WelfareFormula(m_ds.SheetPresentTotal, r1, r2, r3);
                if (row.Opt3 != QLatin1String("False")) {
                    row.Name = CutToBytes(trimBlanks(GetDelimitedField(row.Name, 1)) + QStringLiteral(" ;") +
                                              formula + QStringLiteral(";"),
                                          100);
                } else {
                    row.Note = CutToBytes(formula, 40);
                }
                sums.add(row.NetAmount, row.PresentAmount);
            } else if (row.RowType == 98) {
                row.NetAmount = sums.net;
                row.PresentAmount = sums.present;
            }
            noteOverflowAt(r);
        }
        // In order C the welfare amounts appear on their rows but stay out of the sheet totals.
        if (order != 'C') {
            m_ds.SheetNetTotal += sums.net;
            m_ds.SheetPresentTotal += sums.present;
        }
    }

    void taxStep() {
        if (m_passEndedAtTax == 0) return;
        TItemRecord& row = m_items[m_passEndedAtTax];
        const Money rate = row.PresentQuantity;
        if (!rate.isZero()) {
            row.PresentAmount = rounding::TruncProductDiv(rate, m_ds.SheetPresentTotal, 100, m_ds.TaxOpt);
            // A nonzero net quantity acts as a switch: the net side then takes the same rate and
            // the same tax as the present side, not a tax worked out from the net total. Otherwise
            // the net amount stays at the zero set by scan.
            if (!row.NetQuantity.isZero()) {
                row.NetQuantity = rate;
                row.NetAmount = row.PresentAmount;
            } else {
                row.NetQuantity = Money();
                row.NetPrice = Money();
            }
            m_ds.SheetNetTax = row.NetAmount;
            m_ds.SheetPresentTax = row.PresentAmount;
        }
        // With a rate of zero both amounts are still zero from scan, so the totals do not change.
        m_ds.SheetNetTotal += row.NetAmount;
        m_ds.SheetPresentTotal += row.PresentAmount;
        m_record->PresentTax = row.PresentAmount;
        noteOverflowAt(m_passEndedAtTax);
    }

    void titleRow() {
        if (m_titleSeen || m_record->Name.isEmpty() || !m_ds.SheetTitleSwitch || m_record == &m_noRecord) return;
        InsertItemRow(m_ds);
        // Every row has moved down by one, so ranges must follow: one over rows 2 to 5 now covers
        // 3 to 6.
        RenumberRangesAfterInsert(m_ds.Items, 1);
        m_ds.Items[1].Name = m_record->Name;
        m_ds.Items[1].RowType = 100;
    }

    EstimateDataSet& m_ds;
    std::vector<TItemRecord>& m_items;
    TBreakdownRecord* m_record = nullptr;
    TBreakdownRecord m_noRecord;
    SheetCalcSettings m_settings;
    qint64 m_precision = 100;
    int m_n = 0;
    Pair m_pair95, m_pair96, m_expenses, m_expenses82;
    // Zero means that no such row was found, which works because row 0 is the sentinel.
    int m_taxRow = 0, m_totalLine = 0, m_firstWelfare = 0, m_passEndedAtTax = 0;
    bool m_titleSeen = false;
    int m_overflowRow = 0;
};

}  // namespace

bool RecalcSheet(EstimateDataSet& ds) {
    // Run counts rows as size minus one and needs the sentinel to be there. It is added before the
    // rows are saved, so it remains even if the run is refused.
    if (ds.Items.empty()) ds.Items.push_back(ItemSentinel(ds.CurrentSheet));
    return Run(ds).run();
}

}  // namespace reference
