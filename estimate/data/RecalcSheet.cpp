#include "estimate/data/RecalcSheet.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/RecalcCommon.h"
#include "estimate/data/Rounding.h"
#include "estimate/data/SheetRanges.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Prompt.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace {

using recalc::CutToBytes;
using recalc::Pair;

bool isReduction(qint32 t) { return t == 11 || t == 21; }
bool isExpense(qint32 t) { return t >= 81 && t <= 84; }
// IsUnlistedRow, inline for the engine's loops.
inline bool isUnlisted(const TItemRecord& row) { return row.RangeMark == kUnlistedMark && !isExpense(row.RowType); }

// The data group of a row by its sort key (the group buttons give 11999, 14999 .. 26999).
int groupOf(Money sortKey) {
    const qint64 k = sortKey.raw();
    return 1 + int(k >= Money::fromInt(12001).raw()) + int(k >= Money::fromInt(15001).raw()) +
           int(k >= Money::fromInt(18001).raw()) + int(k >= Money::fromInt(21001).raw()) +
           int(k >= Money::fromInt(24001).raw());
}

// The group a range row restricts itself to by the last digit of its type: 0 takes every row.
bool inGroup(const TItemRecord& row, int group) { return group == 0 || groupOf(row.SortKey) == group; }

// Rows a hidden-amount range may hold: plain quantity rows and empty rows, so that hiding their amounts hides
// nothing computed.
bool allowedInHiddenRange(qint32 t) {
    switch (t) {
    case 0: case 10: case 11: case 20: case 21: case 110: case 120: case 145: case 150:
        return true;
    default:
        return false;
    }
}

// Trim as the sheet has always trimmed names: control characters and half-width blanks only; a full-width
// blank is part of the text.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

// The labour factor a row brings to a labour range before the pass reaches it: an expense row's digit choice
// arrives in RangeMark and is moved to Construction as the pass reaches the row (where RangeMark becomes 0, so
// this is the row's Construction from then on).
inline Money constructionBefore(const TItemRecord& row) {
    if ((row.RowType == 81 || row.RowType == 82) && row.RangeMark >= 1 && row.RangeMark <= 9)
        return Money::fromInt(row.RangeMark);
    return row.Construction;
}

// The longest range walked row by row; longer ones are summed from running sums.
int g_rangeWalkLimit = 32;

// Raw sums of both sides. Running sums are formed with wrapping arithmetic: a difference of two of them is the
// exact sum of the rows between whenever the rows' absolute values add up to less than 2^63, which is checked
// before one is used.
struct Raw2 {
    qint64 net = 0;
    qint64 present = 0;
};
inline qint64 wrapAdd(qint64 a, qint64 b) {
    return static_cast<qint64>(static_cast<quint64>(a) + static_cast<quint64>(b));
}
inline qint64 wrapSub(qint64 a, qint64 b) {
    return static_cast<qint64>(static_cast<quint64>(a) - static_cast<quint64>(b));
}
inline Raw2 operator+(Raw2 a, Raw2 b) { return {wrapAdd(a.net, b.net), wrapAdd(a.present, b.present)}; }
inline Raw2 operator-(Raw2 a, Raw2 b) { return {wrapSub(a.net, b.net), wrapSub(a.present, b.present)}; }
inline quint64 magnitude(qint64 v) { return v < 0 ? 0ULL - static_cast<quint64>(v) : static_cast<quint64>(v); }

// What a range row sums of each row: its amounts (range sums and rates), its quantity × labour factor (labour
// ranges) or its ancillary amount (ancillary ranges).
enum class Term { Amount, Labour, Ancillary };

// The running sums of one term over one group of rows: at[j] is the sum of the terms of rows from+1 .. j.
// Amounts also keep the terms a hidden-amount range cleared after they were summed here, in a Fenwick tree.
struct RunningSums {
    std::vector<Raw2> at;
    std::vector<Raw2> cleared;
    int from = 0;
    int upTo = -1;   // -1: not formed in this run
    bool anyCleared = false;
    bool unsafe = false;   // a term left the range, or the terms' magnitudes reach 2^63: walk instead
    quint64 magnitudeNet = 0, magnitudePresent = 0;

    bool active() const { return upTo >= 0; }
    void start(int n, int first) {
        if (at.size() < size_t(n) + 1) at.resize(size_t(n) + 1);
        at[size_t(first)] = Raw2();
        from = upTo = first;
        anyCleared = false;
        unsafe = false;
        magnitudeNet = magnitudePresent = 0;
    }
    void add(int j, Raw2 term) {
        at[size_t(j)] = at[size_t(j) - 1] + term;
        if (__builtin_add_overflow(magnitudeNet, magnitude(term.net), &magnitudeNet) ||
            __builtin_add_overflow(magnitudePresent, magnitude(term.present), &magnitudePresent))
            unsafe = true;
        if (magnitudeNet > quint64(std::numeric_limits<qint64>::max()) ||
            magnitudePresent > quint64(std::numeric_limits<qint64>::max()))
            unsafe = true;
    }
    Raw2 between(int first, int last) const { return at[size_t(last)] - at[size_t(first) - 1]; }

    void clear(int n, int j, Raw2 term) {
        if (!anyCleared) {
            cleared.assign(size_t(n) + 1, Raw2());
            anyCleared = true;
        }
        for (int i = j; i <= n; i += i & -i) cleared[size_t(i)] = cleared[size_t(i)] + term;
    }
    Raw2 clearedUpTo(int j) const {
        Raw2 s;
        for (int i = j; i > 0; i -= i & -i) s = s + cleared[size_t(i)];
        return s;
    }
};

// Every buffer of a run, kept by the thread between runs so that a run does not allocate them again.
struct RunBuffers {
    // [term][group]: the running sums of the terms of rows already reached (Amount: the rows above the range row,
    // Labour and Ancillary: up to the range row itself), and, for Labour and Ancillary, of the rows below it as
    // they stand before the pass reaches them.
    RunningSums reached[3][7];
    RunningSums ahead[3][7];
    std::vector<int> activeAmountGroups;
    std::vector<int> nextUncleared;   // rows a long hidden-amount range has not yet cleared, as a skip list
    bool unclearedReady = false;
    std::vector<int> refusedInHidden;   // rows 1..j a hidden-amount range may not hold
    bool refusedReady = false;
    struct Mark {
        int row, first, last;
        qint32 type;
    };
    std::vector<Mark> marks;
    std::vector<int> nextUnmarked;

    void reset() {
        for (auto& term : reached)
            for (RunningSums& s : term) s.upTo = -1;
        for (auto& term : ahead)
            for (RunningSums& s : term) s.upTo = -1;
        activeAmountGroups.clear();
        unclearedReady = false;
        refusedReady = false;
        marks.clear();
    }
};

// Follows a skip list to the first row at or after j still in it, shortening the path on the way.
inline int findNext(std::vector<int>& next, int j) {
    while (next[size_t(j)] != j) {
        next[size_t(j)] = next[size_t(next[size_t(j)])];
        j = next[size_t(j)];
    }
    return j;
}

// How the pass takes a row by its kind. Most rows of a sheet are plain: quantity, take-off, rate, price and
// empty rows (no range, expense, subtotal, tax, welfare, total or title row). The pass takes them a short way
// (SheetRun::plainRow) that does what the general way does for them, with the running totals in registers.
struct PlainKind {
    enum Way : quint8 { General, None, Product, Rate, Price, Percent };
    enum Quantity : quint8 { Kept, Whole, Precision };
    Way way = General;
    Quantity quantity = Kept;
    bool reduction = false;
};
constexpr std::array<PlainKind, 256> plainKinds() {
    std::array<PlainKind, 256> kinds{};
    for (int t = 0; t < 256; ++t) {
        PlainKind& k = kinds[size_t(t)];
        const bool general = t == 40 || (t >= 50 && t <= 56) || (t >= 60 && t <= 66) || (t >= 70 && t <= 76) ||
                             (t >= 81 && t <= 84) || t == 90 || (t >= 93 && t <= 100) || t == 193 || t == 194;
        if (general) continue;
        switch (t) {
        case 10: case 11: case 12: case 20: case 21: case 22: case 110: case 120: case 145: case 150: case 170:
            k.way = PlainKind::Product;
            break;
        case 140: k.way = PlainKind::Rate; break;
        case 160: k.way = PlainKind::Price; break;
        case 180: k.way = PlainKind::Percent; break;
        default: k.way = PlainKind::None; break;
        }
        if (t >= 10 && t <= 19) k.quantity = PlainKind::Whole;
        else if (t >= 20 && t <= 29) k.quantity = PlainKind::Precision;
        k.reduction = t == 11 || t == 21;
    }
    return kinds;
}
constexpr std::array<PlainKind, 256> kPlainKinds = plainKinds();

class SheetRun {
public:
    explicit SheetRun(EstimateDataSet& ds) : m_ds(ds), m_items(ds.Items), m_b(buffers()) {
        m_n = static_cast<int>(m_items.size()) - 1;
        const bool hasRecord = ds.CurrentSheet >= 1 && ds.CurrentSheet < static_cast<qint32>(ds.Breakdown.size());
        m_record = hasRecord ? &ds.Breakdown[ds.CurrentSheet] : &m_noRecord;
        m_settings = ds.CalcSettings;
        if (!IsCutLevel(m_settings.AmountCut)) m_settings.AmountCut = kCutHalfUp;
        if (!IsCutLevel(m_settings.ExpenseCut)) m_settings.ExpenseCut = kCutHalfUp;
        m_settings.QuantityPrecision = NormalizeQuantityPrecision(m_settings.QuantityPrecision);
        m_precision = m_settings.QuantityPrecision.truncToInt();
        m_walkLimit = g_rangeWalkLimit;
        m_b.reset();
    }

    bool run() {
        keepLastGoodTotals();
        Money::clearOverflow();
        start();
        // One pass takes each row in turn: it keeps the row's last good values, clears its amounts and computes
        // it. A refusal (a range bound that is no row number, a hidden-amount range holding a computed row) is
        // found in the order the rows stand, before any amount beyond the range is reported, as if every row
        // had been checked first; a refused run puts back what it changed, so the rows and the last good totals
        // stay as they were (the breakdown would otherwise drop this sheet from the estimate total, and the next
        // save would keep that).
        const Outcome outcome = mainPass();
        if (outcome == Outcome::Refused) {
            putBackLastGood();
            return false;
        }
        if (outcome == Outcome::Done) {
            rowsBelowThePass();
            const char order = welfareOrder();
            if (order == 'A') welfarePass(order);
            if (m_overflowRow == 0) taxStep();
            if (order != 'A') welfarePass(order);
            if (m_overflowRow == 0 && Money::overflowed()) m_overflowRow = m_n > 0 ? m_n : 1;
        }
        if (m_overflowRow != 0) {
            // An amount left the range of the records: nothing of this run may be shown or stored.
            putBackLastGood();
            Money::clearOverflow();
            if (SheetChangeGuard* guard = SheetChangeGuard::current()) {
                guard->noteOverflow(m_overflowRow);
                return false;
            }
            platform::prompt().message(platform::applicationTitle(), AmountOverflowMessage(m_overflowRow),
                                       platform::PromptIcon::Warning, platform::PromptButtons::Ok,
                                       platform::PromptAnswer::Ok);
            return false;
        }
        markRanges();
        results();
        titleRow();
        return true;
    }

private:
    enum class Outcome { Done, Overflow, Refused };

    struct Range {
        int first = 1;
        int last = 0;
        int size() const { return last - first + 1; }
    };

    static RunBuffers& buffers() {
        static thread_local RunBuffers b;
        return b;
    }

    static bool computesRange(qint32 t) {
        return t == 40 || (t >= 50 && t <= 56) || (t >= 60 && t <= 66) || (t >= 70 && t <= 76) || t == 93 ||
               t == 94 || t == 193 || t == 194;
    }

    static bool refusalsSilenced() {
        const SheetChangeGuard* guard = SheetChangeGuard::current();
        return guard && guard->silentRefusals;
    }

    // A range row the pass reaches that it refuses: a range bound that is no whole row number, or a
    // hidden-amount range holding a computed row. Shown through the prompt.
    bool validateRow(int r) {
        const TItemRecord& row = m_items[r];
        for (const Money bound : {row.NetQuantity, row.PresentQuantity}) {
            if (!RangeBound(bound)) {
                if (!refusalsSilenced()) platform::prompt().errorBox(RangeBoundErrorText(bound));
                return false;
            }
        }
        if (row.RowType != 93 || holdsOnlyPlainRows(rangeOf(row))) return true;
        if (refusalsSilenced()) return false;
        platform::prompt().message(platform::applicationTitle(), HiddenRangeSumMessage(r), platform::PromptIcon::None,
                                   platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
        return false;
    }

    // Row kinds do not change during a run: a long range is checked against counts formed once.
    bool holdsOnlyPlainRows(Range range) {
        if (range.size() <= m_walkLimit) {
            for (int j = range.first; j <= range.last; ++j)
                if (!allowedInHiddenRange(m_items[j].RowType)) return false;
            return true;
        }
        std::vector<int>& refused = m_b.refusedInHidden;
        if (!m_b.refusedReady) {
            refused.resize(size_t(m_n) + 1);
            refused[0] = 0;
            for (int j = 1; j <= m_n; ++j) refused[j] = refused[j - 1] + (allowedInHiddenRange(m_items[j].RowType) ? 0 : 1);
            m_b.refusedReady = true;
        }
        return refused[range.last] == refused[range.first - 1];
    }

    // What the run changes, kept so that a refused run can leave the rows and the totals as the last good run
    // left them. Plain rows change their amounts and range mark (kept for every row) and, the first time they
    // are computed, their quantities and labour factor (kept when they change); labour range rows change their
    // labour quantities; the few rows that change more are kept whole.
    struct KeptRow {
        Money netAmount, presentAmount;
        qint32 rangeMark;
    };
    // A quantity or labour factor the run changed (cut to its decimals), with its value before.
    struct KeptField {
        int row;
        Money TItemRecord::*field;
        Money value;
    };
    [[gnu::always_inline]] void set(int r, Money TItemRecord::*field, Money value) {
        Money& f = m_items[r].*field;
        if (f != value) change(r, field, f, value);
    }
    [[gnu::noinline]] void change(int r, Money TItemRecord::*field, Money& f, Money value) {
        m_keptFields.push_back({r, field, f});
        f = value;
    }
    // Rows whose texts or prices the run changes too (tax, welfare and title rows: a few per sheet).
    static bool changesMoreThanAmounts(qint32 t) { return t == 90 || t == 97 || t == 100; }
    void keepLastGoodRow(int r, const TItemRecord& row) {
        KeptRow& kept = m_keptRows[r];   // field by field: a whole struct built on the stack first costs a stall
        kept.netAmount = row.NetAmount;
        kept.presentAmount = row.PresentAmount;
        kept.rangeMark = row.RangeMark;
        if (changesMoreThanAmounts(row.RowType)) m_keptWhole.emplace_back(r, row);
        else if (row.RowType >= 60 && row.RowType <= 66) m_keptLabour.push_back({r, row.NetAdditional, row.PresentAdditional});
    }
    void keepLastGoodTotals() {
        // One buffer for every run of the thread: a run neither allocates nor clears it.
        static thread_local std::vector<KeptRow> buffer;
        if (buffer.size() < size_t(m_n) + 1) buffer.resize(size_t(m_n) + 1);
        m_keptRows = buffer.data();
        m_keptRecord = *m_record;
        m_keptTotals = {m_ds.SheetNetTotal, m_ds.SheetPresentTotal, m_ds.SheetNetTax, m_ds.SheetPresentTax,
                        m_ds.SheetLabourTotal};
    }
    void putBackLastGood() {
        for (int r = 1; r <= m_keptUpTo; ++r) {
            TItemRecord& row = m_items[r];
            const KeptRow& k = m_keptRows[r];
            row.NetAmount = k.netAmount;
            row.PresentAmount = k.presentAmount;
            row.RangeMark = k.rangeMark;
        }
        for (auto it = m_keptFields.rbegin(); it != m_keptFields.rend(); ++it) m_items[it->row].*(it->field) = it->value;
        for (const KeptLabour& k : m_keptLabour) {
            m_items[k.row].NetAdditional = k.net;
            m_items[k.row].PresentAdditional = k.present;
        }
        for (auto& [r, row] : m_keptWhole) m_items[r] = std::move(row);
        *m_record = m_keptRecord;
        m_ds.SheetNetTotal = m_keptTotals[0];
        m_ds.SheetPresentTotal = m_keptTotals[1];
        m_ds.SheetNetTax = m_keptTotals[2];
        m_ds.SheetPresentTax = m_keptTotals[3];
        m_ds.SheetLabourTotal = m_keptTotals[4];
    }
    // The first row whose arithmetic left the range.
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

    // Every row starts from zero amounts, so a second run over the same rows gives the same totals whatever
    // stands below a welfare row. The expense dialog's digit choice arrives in RangeMark, which sheet loading
    // clears; it moves to Construction, the digit mode that rounds the expense, where the files keep it.
    void enter(int r, TItemRecord& row) {
        keepLastGoodRow(r, row);
        m_keptUpTo = r;
        row.NetAmount = Money();
        row.PresentAmount = Money();
        if (isExpense(row.RowType)) {
            if ((row.RowType == 81 || row.RowType == 82) && row.RangeMark >= 1 && row.RangeMark <= 9)
                set(r, &TItemRecord::Construction, Money::fromInt(row.RangeMark));
            row.RangeMark = 0;
        }
        if (m_welfareSeen) return;
        if (row.RowType == 90) m_taxRow = r;
        else if (row.RowType == 99) m_totalLine = r;
        else if (row.RowType == 97) {
            m_firstWelfare = r;
            m_welfareSeen = true;
        }
    }

    // The pass's running totals, held in registers while it takes plain rows and stored in the data set (and the
    // subtotal sums) before any other row.
    struct Totals {
        qint64 net, present, net95, present95, net96, present96, labour;
    };
    Totals loadTotals() const {
        return {m_ds.SheetNetTotal.raw(), m_ds.SheetPresentTotal.raw(), m_pair95.net.raw(), m_pair95.present.raw(),
                m_pair96.net.raw(), m_pair96.present.raw(), m_ds.SheetLabourTotal.raw()};
    }
    void storeTotals(const Totals& s) {
        m_ds.SheetNetTotal = Money::fromRaw(s.net);
        m_ds.SheetPresentTotal = Money::fromRaw(s.present);
        m_pair95 = Pair{Money::fromRaw(s.net95), Money::fromRaw(s.present95)};
        m_pair96 = Pair{Money::fromRaw(s.net96), Money::fromRaw(s.present96)};
        m_ds.SheetLabourTotal = Money::fromRaw(s.labour);
    }

    // A plain row (see PlainKind): kept, its labour factor and quantities cut, its amounts computed and counted,
    // as the general way does it. False when an amount or a sum left the range; the run then ends at this row.
    [[gnu::always_inline]] bool plainRow(int r, TItemRecord& row, PlainKind kind, Totals& s) {
        KeptRow& kept = m_keptRows[r];
        kept.netAmount = row.NetAmount;
        kept.presentAmount = row.PresentAmount;
        kept.rangeMark = row.RangeMark;
        m_keptUpTo = r;
        set(r, &TItemRecord::Construction, Money::fromRaw(row.Construction.raw() / 10 * 10));   // 3 decimals
        const bool unlisted = row.RangeMark == kUnlistedMark;   // never an expense row here
        if (!unlisted) row.RangeMark = 0;
        if (kind.quantity == PlainKind::Whole) {
            set(r, &TItemRecord::NetQuantity, row.NetQuantity.truncated());
            set(r, &TItemRecord::PresentQuantity, row.PresentQuantity.truncated());
        } else if (kind.quantity == PlainKind::Precision) {
            set(r, &TItemRecord::NetQuantity, rounding::TruncToPrecisionFast(row.NetQuantity, m_precision, Money()));
            set(r, &TItemRecord::PresentQuantity,
                rounding::TruncToPrecisionFast(row.PresentQuantity, m_precision, Money()));
        }
        const Money cut = m_settings.AmountCut;
        Money net, present;
        switch (kind.way) {
        case PlainKind::Product:
            net = rounding::TruncProductFast(row.NetPrice, row.NetQuantity, cut);
            present = rounding::TruncProductFast(row.PresentPrice, row.PresentQuantity, cut);
            break;
        case PlainKind::Rate:
            net = rounding::RateAmountFast(row.NetQuantity, row.NetPrice, cut);
            present = rounding::RateAmountFast(row.PresentQuantity, row.PresentPrice, cut);
            break;
        case PlainKind::Price:
            net = row.NetPrice;
            present = row.PresentPrice;
            break;
        case PlainKind::Percent:
            net = rounding::TruncPercentFast(row.NetQuantity, row.NetPrice, cut);
            present = rounding::TruncPercentFast(row.PresentQuantity, row.PresentPrice, cut);
            break;
        default:
            break;
        }
        row.NetAmount = net;
        row.PresentAmount = present;
        bool over = false;
        if (row.Opt2 == Money::fromInt(1)) over |= __builtin_add_overflow(s.labour, present.raw(), &s.labour);
        if (!unlisted) {
            const qint64 n = net.raw(), p = present.raw();
            if (kind.reduction) {
                over |= __builtin_sub_overflow(s.net, n, &s.net);
                over |= __builtin_sub_overflow(s.present, p, &s.present);
                over |= __builtin_sub_overflow(s.net95, n, &s.net95);
                over |= __builtin_sub_overflow(s.present95, p, &s.present95);
                over |= __builtin_sub_overflow(s.net96, n, &s.net96);
                over |= __builtin_sub_overflow(s.present96, p, &s.present96);
            } else {
                over |= __builtin_add_overflow(s.net, n, &s.net);
                over |= __builtin_add_overflow(s.present, p, &s.present);
                over |= __builtin_add_overflow(s.net95, n, &s.net95);
                over |= __builtin_add_overflow(s.present95, p, &s.present95);
                over |= __builtin_add_overflow(s.net96, n, &s.net96);
                over |= __builtin_add_overflow(s.present96, p, &s.present96);
            }
        }
        return !over && !Money::overflowed();
    }

    // The pass reads a row's fields from Construction to Opt2, three cache lines of the record (64 bytes apart
    // from Construction, whatever the record's place): they are asked for some rows ahead, so that the pass does
    // not wait for each row's lines in turn.
    static constexpr int kPrefetchDistance = 6;
    void prefetchRow(int r) const {
        if (r > m_n) return;
        static_assert(offsetof(TItemRecord, NetPrice) - offsetof(TItemRecord, Construction) == 64 &&
                      offsetof(TItemRecord, Opt2) - offsetof(TItemRecord, Construction) == 128);
        const TItemRecord* p = m_items.data() + r;
        __builtin_prefetch(&p->Construction);
        __builtin_prefetch(&p->NetPrice);
        __builtin_prefetch(&p->Opt2);
    }

    Outcome mainPass() {
        Totals s = loadTotals();
        for (int r = 1; r <= m_n; ++r) {
            prefetchRow(r + kPrefetchDistance);
            TItemRecord& row = m_items[r];
            const qint32 t = row.RowType;
            if (static_cast<quint32>(t) < kPlainKinds.size() && kPlainKinds[size_t(t)].way != PlainKind::General) {
                if (plainRow(r, row, kPlainKinds[size_t(t)], s)) continue;
                Money::noteOverflow();
                storeTotals(s);
                return overflowAt(r);
            }
            storeTotals(s);
            enter(r, row);
            if (t != 90 && t != 99 && computesRange(t) && !validateRow(r)) return Outcome::Refused;
            set(r, &TItemRecord::Construction, Money::fromRaw(row.Construction.raw() / 10 * 10));   // 3 decimals
            if (!isUnlisted(row)) row.RangeMark = 0;
            if (t >= 10 && t <= 19) {
                set(r, &TItemRecord::NetQuantity, row.NetQuantity.truncated());
                set(r, &TItemRecord::PresentQuantity, row.PresentQuantity.truncated());
            } else if (t >= 20 && t <= 29) {
                set(r, &TItemRecord::NetQuantity, rounding::TruncToPrecisionFast(row.NetQuantity, m_precision, Money()));
                set(r, &TItemRecord::PresentQuantity,
                    rounding::TruncToPrecisionFast(row.PresentQuantity, m_precision, Money()));
            } else if (t == 100) {
                row.Name = m_record->Name;
                m_titleSeen = true;
            }
            if (t == 90 || t == 99) {
                if (t == 90) m_passEndedAtTax = r;
                m_stopRow = r;
                return Outcome::Done;
            }
            compute(r);
            if (row.Opt2 == Money::fromInt(1)) m_ds.SheetLabourTotal += row.PresentAmount;
            count(row);
            if (Money::overflowed()) return overflowAt(r);
            s = loadTotals();
        }
        storeTotals(s);
        m_stopRow = m_n;
        return Outcome::Done;
    }

    // An amount left the range at row r: the run ends there. A refusal further down the pass comes first, as if
    // every row had been checked before.
    Outcome overflowAt(int r) {
        noteOverflowAt(r);
        for (int j = r + 1; j <= m_n; ++j) {
            const qint32 tj = m_items[j].RowType;
            if (tj == 90 || tj == 99) break;
            if (computesRange(tj) && !validateRow(j)) return Outcome::Refused;
        }
        return Outcome::Overflow;
    }

    // The rows below the one that ended the pass: cleared, kept, and searched for the welfare rows.
    void rowsBelowThePass() {
        for (int r = m_stopRow + 1; r <= m_n; ++r) enter(r, m_items[r]);
    }

    void count(const TItemRecord& row) {
        if (isUnlisted(row)) return;  // its range row counts it
        switch (row.RowType) {
        case 11: case 21:
            m_ds.SheetNetTotal -= row.NetAmount;
            m_ds.SheetPresentTotal -= row.PresentAmount;
            m_pair95.sub(row.NetAmount, row.PresentAmount);
            m_pair96.sub(row.NetAmount, row.PresentAmount);
            break;
        case 93: case 94: case 98: case 193: case 194:
            break;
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
            row.NetAmount = rounding::TruncProductFast(row.NetPrice, row.NetQuantity, cut);
            row.PresentAmount = rounding::TruncProductFast(row.PresentPrice, row.PresentQuantity, cut);
            break;
        case 40: {
            const Pair s = amountSums(rangeOf(row), 0, r);
            row.NetAmount = s.net;
            row.PresentAmount = s.present;
            break;
        }
        case 50: case 51: case 52: case 53: case 54: case 55: case 56: {
            const Pair s = amountSums(rangeOf(row), row.RowType - 50, r);
            row.NetAmount = rounding::RateAmountFast(row.NetPrice, s.net, cut);
            row.PresentAmount = roundSubmitted(row, rounding::RateAmountFast(row.PresentPrice, s.present, cut));
            break;
        }
        case 60: case 61: case 62: case 63: case 64: case 65: case 66:
            labourRange(r, row);
            break;
        case 70: case 71: case 72: case 73: case 74: case 75: case 76:
            ancillaryRange(r, row);
            break;
        case 81: case 82: case 83: case 84:
            expense(row);
            break;
        case 93: case 94: case 193: case 194:
            rangeSum(r, row);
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
            row.NetAmount = rounding::RateAmountFast(row.NetQuantity, row.NetPrice, cut);
            row.PresentAmount = rounding::RateAmountFast(row.PresentQuantity, row.PresentPrice, cut);
            break;
        case 160:
            row.NetAmount = row.NetPrice;
            row.PresentAmount = row.PresentPrice;
            break;
        case 180:
            row.NetAmount = rounding::TruncPercentFast(row.NetQuantity, row.NetPrice, cut);
            row.PresentAmount = rounding::TruncPercentFast(row.PresentQuantity, row.PresentPrice, cut);
            break;
        default:
            break;
        }
    }

    // The submitted amount of a range calculation rounded by the row's digit mode (index form in Construction).
    Money roundSubmitted(const TItemRecord& row, Money amount) const {
        return RoundByMode(amount, row.Construction, m_settings.ExpenseCut);
    }

    // Bounds outside the sheet count as row 1; the bounds are whole numbers (checked before the row is reached).
    Range rangeOf(const TItemRecord& row) const {
        auto clamp = [this](Money bound) {
            const qint64 v = bound.truncToInt();
            return (v > m_n || v < 1) ? 1 : static_cast<int>(v);
        };
        return Range{clamp(row.NetQuantity), clamp(row.PresentQuantity)};
    }

    // ---- range sums ---------------------------------------------------------------------------------------
    //
    // A range row r sums its rows as they stand when the pass reaches r: the rows above it computed (and
    // cleared again if a hidden-amount range took them in), itself and the rows below with no amount yet, and
    // the quantities and labour factors of the rows below not yet cut. A short range is walked row by row. A long
    // one is summed from running sums of the same terms, formed once per run as far as the ranges reach: the
    // difference of two of them is the walk's sum exactly, as long as the magnitudes of the terms add up to
    // less than 2^63 (no partial sum of the walk can then leave the range either); otherwise the range is walked,
    // so an amount beyond the range is noted at the same row as the walk notes it.

    // The term of one row in a range of `group`, from what the row holds now; false when it leaves the range.
    bool termOf(Term term, int group, const TItemRecord& row, Raw2& out) const {
        const qint32 t = row.RowType;
        out = Raw2();
        if (!inGroup(row, group) || t == 95) return true;
        Money net, present;
        bool fits = true;
        switch (term) {
        case Term::Amount:
            net = row.NetAmount;
            present = row.PresentAmount;
            break;
        case Term::Labour: {
            const Money c = constructionBefore(row);
            fits = productFits(row.NetQuantity, c, net) && productFits(row.PresentQuantity, c, present);
            break;
        }
        case Term::Ancillary:
            if (t >= 60 && t <= 66) return true;
            fits = ancillaryFits(row.NetAdditional, row.NetQuantity, net) &&
                   ancillaryFits(row.PresentAdditional, row.PresentQuantity, present);
            break;
        }
        if (isReduction(t)) out = {wrapSub(0, net.raw()), wrapSub(0, present.raw())};
        else out = {net.raw(), present.raw()};
        return fits;
    }
    // A product as the walk forms it, without noting an overflow (the walk notes it, if it gets there).
    static bool productFits(Money a, Money b, Money& out) {
        if (money_detail::smallOperands(a.raw(), b.raw())) {
            out = a * b;
            return true;
        }
        const bool before = Money::overflowed();
        out = a * b;
        if (!before && Money::overflowed()) {
            Money::clearOverflow();
            return false;
        }
        return !before;
    }
    bool ancillaryFits(Money additional, Money quantity, Money& out) const {
        const bool before = Money::overflowed();
        out = rounding::TruncProductFast(additional, quantity, m_settings.AmountCut);
        if (!before && Money::overflowed()) {
            Money::clearOverflow();
            return false;
        }
        return !before;
    }

    void extend(RunningSums& sums, Term term, int group, int to) {
        for (int j = sums.upTo + 1; j <= to; ++j) {
            Raw2 t;
            if (!termOf(term, group, m_items[j], t)) sums.unsafe = true;
            sums.add(j, t);
        }
        if (to > sums.upTo) sums.upTo = to;
    }
    RunningSums& reachedSums(Term term, int group) {
        RunningSums& sums = m_b.reached[int(term)][group];
        if (!sums.active()) {
            sums.start(m_n, 0);
            if (term == Term::Amount) m_b.activeAmountGroups.push_back(group);
        }
        return sums;
    }
    // The rows below r as they stand before the pass reaches them, formed once: rows the pass reaches later
    // keep their values until then.
    RunningSums& aheadSums(Term term, int group, int r) {
        RunningSums& sums = m_b.ahead[int(term)][group];
        if (!sums.active()) {
            sums.start(m_n, r);
            extend(sums, term, group, m_n);
        }
        return sums;
    }

    static Pair pairOf(Raw2 s) { return Pair{Money::fromRaw(s.net), Money::fromRaw(s.present)}; }
    static bool withinRange(quint64 a, quint64 b) {
        quint64 sum = 0;
        return !__builtin_add_overflow(a, b, &sum) && sum <= quint64(std::numeric_limits<qint64>::max());
    }

    // The amounts of the range's rows above r (the rows from r down have none yet).
    Pair amountSums(Range range, int group, int r) {
        const int last = std::min(range.last, r - 1);
        if (last < range.first) return Pair();
        if (last - range.first + 1 > m_walkLimit) {
            RunningSums& sums = reachedSums(Term::Amount, group);
            extend(sums, Term::Amount, group, last);
            if (!sums.unsafe) {
                Raw2 s = sums.between(range.first, last);
                if (sums.anyCleared) s = s - (sums.clearedUpTo(last) - sums.clearedUpTo(range.first - 1));
                return pairOf(s);
            }
        }
        Pair s;
        if (walkAmounts(range.first, last, group, s)) return s;
        for (int j = range.first; j <= last; ++j) {
            const TItemRecord& row = m_items[j];
            if (!inGroup(row, group) || row.RowType == 95) continue;
            if (isReduction(row.RowType)) s.sub(row.NetAmount, row.PresentAmount);
            else s.add(row.NetAmount, row.PresentAmount);
        }
        return s;
    }

    // The walks below sum in 64 bits with the overflow checked once at the end: while no sum leaves the range
    // they give what the walks in Money give step by step (which saturate and note the overflow). When one
    // leaves it, or a product needs more than 64 bits, they answer false and the walk in Money is done instead,
    // so an amount beyond the range is noted as before.
    struct WalkSum {
        qint64 net = 0, present = 0;
        bool over = false;
        void add(qint32 type, qint64 n, qint64 p) {
            if (isReduction(type))
                over |= __builtin_sub_overflow(net, n, &net) | __builtin_sub_overflow(present, p, &present);
            else
                over |= __builtin_add_overflow(net, n, &net) | __builtin_add_overflow(present, p, &present);
        }
        bool exact() const { return !over; }
        Pair pair() const { return Pair{Money::fromRaw(net), Money::fromRaw(present)}; }
    };
    bool walkAmounts(int first, int last, int group, Pair& out) const {
        return group == 0 ? walkAmountsIn<false>(first, last, group, out) : walkAmountsIn<true>(first, last, group, out);
    }
    template <bool grouped>
    bool walkAmountsIn(int first, int last, int group, Pair& out) const {
        WalkSum sum;
        const TItemRecord* items = m_items.data();
        for (int j = first; j <= last; ++j) {
            const TItemRecord& row = items[j];
            if (row.RowType == 95 || (grouped && groupOf(row.SortKey) != group)) continue;
            sum.add(row.RowType, row.NetAmount.raw(), row.PresentAmount.raw());
        }
        if (!sum.exact()) return false;
        out = sum.pair();
        return true;
    }
    template <Term term>
    bool walkTerms(Range range, int group, Pair& out) const {
        const qint64 cut = m_settings.AmountCut.raw();
        if (cut <= -Money::kScale || cut >= Money::kScale) return false;
        return group == 0 ? walkTermsIn<term, false>(range, group, cut, out)
                          : walkTermsIn<term, true>(range, group, cut, out);
    }
    template <Term term, bool grouped>
    bool walkTermsIn(Range range, int group, qint64 cut, Pair& out) const {
        static_assert(term != Term::Amount);
        WalkSum sum;
        const TItemRecord* items = m_items.data();
        for (int j = range.first; j <= range.last; ++j) {
            const TItemRecord& item = items[j];
            const qint32 t = item.RowType;
            if (t == 95 || (grouped && groupOf(item.SortKey) != group)) continue;
            const qint64 x = item.NetQuantity.raw(), y = item.PresentQuantity.raw();
            qint64 termNet, termPresent;
            if constexpr (term == Term::Labour) {
                // Money's product, nearest, ties to even; both sides share the labour factor, and most rows
                // their quantity too.
                const qint64 c = constructionBefore(item).raw();
                if (c == 0) continue;   // no labour factor: both products are 0
                qint64 p = 0, q = 0;
                if (__builtin_mul_overflow(x, c, &p) || __builtin_mul_overflow(y, c, &q)) return false;
                termNet = money_detail::divRoundHalfEvenBy<Money::kScale>(p);
                termPresent = y == x ? termNet : money_detail::divRoundHalfEvenBy<Money::kScale>(q);
            } else {
                // TruncProductFast.
                if (t >= 60 && t <= 66) continue;
                const qint64 a = item.NetAdditional.raw(), b = item.PresentAdditional.raw();
                if ((a | b) == 0) continue;   // no ancillary price: both amounts are 0 (the cut is below one unit)
                qint64 p = 0, q = 0;
                if (__builtin_mul_overflow(a, x, &p) || __builtin_mul_overflow(b, y, &q) ||
                    __builtin_add_overflow(p, cut * Money::kScale, &p) || __builtin_add_overflow(q, cut * Money::kScale, &q))
                    return false;
                constexpr qint64 k2 = Money::kScale * Money::kScale;
                termNet = p / k2 * Money::kScale;
                termPresent = q / k2 * Money::kScale;
            }
            sum.add(t, termNet, termPresent);
        }
        if (!sum.exact()) return false;
        out = sum.pair();
        return true;
    }

    // Labour (quantity × labour factor) or ancillary amounts of the whole range: rows above r and r itself as
    // the pass left them, rows below as they came in.
    Pair termSums(Term term, Range range, int group, int r) {
        if (range.size() > m_walkLimit) {
            Raw2 s;
            bool safe = true;
            quint64 net = 0, present = 0;
            if (range.first <= r) {
                RunningSums& above = reachedSums(term, group);
                const int last = std::min(range.last, r);
                extend(above, term, group, last);
                s = above.between(range.first, last);
                safe = !above.unsafe;
                net = above.magnitudeNet;
                present = above.magnitudePresent;
            }
            if (safe && range.last > r) {
                RunningSums& below = aheadSums(term, group, r);
                s = s + below.between(std::max(range.first, r + 1), range.last);
                safe = !below.unsafe && withinRange(net, below.magnitudeNet) && withinRange(present, below.magnitudePresent);
            }
            if (safe) return pairOf(s);
        }
        if (term == Term::Labour) return walk<Term::Labour>(range, group);
        return walk<Term::Ancillary>(range, group);
    }

    template <Term term>
    Pair walk(Range range, int group) const {
        Pair s;
        if (walkTerms<term>(range, group, s)) return s;
        const Money cut = m_settings.AmountCut;
        for (int j = range.first; j <= range.last; ++j) {
            const TItemRecord& item = m_items[j];
            if ((group != 0 && !inGroup(item, group)) || item.RowType == 95) continue;
            Money net, present;
            if constexpr (term == Term::Labour) {
                const Money c = constructionBefore(item);
                net = item.NetQuantity * c;
                present = item.PresentQuantity * c;
            } else {
                if (item.RowType >= 60 && item.RowType <= 66) continue;
                net = rounding::TruncProductFast(item.NetAdditional, item.NetQuantity, cut);
                present = rounding::TruncProductFast(item.PresentAdditional, item.PresentQuantity, cut);
            }
            if (isReduction(item.RowType)) s.sub(net, present);
            else s.add(net, present);
        }
        return s;
    }

    void labourRange(int r, TItemRecord& row) {
        const Pair labour = termSums(Term::Labour, rangeOf(row), row.RowType - 60, r);
        row.NetAdditional = rounding::TruncToPrecisionFast(labour.net, m_precision, m_settings.LabourCut);
        row.PresentAdditional = rounding::TruncToPrecisionFast(labour.present, m_precision, m_settings.LabourCut);
        row.NetAmount = rounding::TruncProductFast(row.NetAdditional, row.NetPrice, m_settings.AmountCut);
        row.PresentAmount = roundSubmitted(row, rounding::TruncProductFast(row.PresentAdditional, row.PresentPrice,
                                                             m_settings.AmountCut));
    }

    void ancillaryRange(int r, TItemRecord& row) {
        const Pair s = termSums(Term::Ancillary, rangeOf(row), row.RowType - 70, r);
        const Money cut = m_settings.AmountCut;
        row.NetAmount = rounding::RateAmountFast(row.NetPrice, s.net, cut);
        row.PresentAmount = roundSubmitted(row, rounding::RateAmountFast(row.PresentPrice, s.present, cut));
    }

    // A range sum marks the rows of its range (done once the pass is over, see markRanges), sums their amounts
    // and, when it hides them, clears the amounts of the rows above it (the rows from it down have none yet, and
    // a subtotal row keeps its amounts).
    void rangeSum(int r, TItemRecord& row) {
        const Range range = rangeOf(row);
        m_b.marks.push_back({r, range.first, range.last, row.RowType});
        const Pair s = amountSums(range, 0, r);
        if (row.RowType == 93 || row.RowType == 193) {
            const int last = std::min(range.last, r - 1);
            if (last - range.first + 1 <= m_walkLimit) {
                for (int j = range.first; j <= last; ++j) clearAmounts(j);
            } else {
                std::vector<int>& next = m_b.nextUncleared;
                if (!m_b.unclearedReady) {
                    next.resize(size_t(m_n) + 2);
                    for (int j = 0; j <= m_n + 1; ++j) next[size_t(j)] = j;
                    m_b.unclearedReady = true;
                }
                // A row once cleared stays so (it is never computed again): each row is cleared at most once.
                for (int j = findNext(next, range.first); j <= last; j = findNext(next, j)) {
                    clearAmounts(j);
                    next[size_t(j)] = j + 1;
                }
            }
        }
        row.NetAmount = s.net;
        row.PresentAmount = s.present;
    }

    void clearAmounts(int j) {
        TItemRecord& item = m_items[j];
        if (item.RowType == 95 || (item.NetAmount.isZero() && item.PresentAmount.isZero())) return;
        // Running sums that already hold the row's amounts take them out again.
        for (const int group : m_b.activeAmountGroups) {
            RunningSums& sums = m_b.reached[int(Term::Amount)][group];
            if (j > sums.upTo) continue;
            Raw2 t;
            termOf(Term::Amount, group, item, t);
            sums.clear(m_n, j, t);
        }
        item.NetAmount = Money();
        item.PresentAmount = Money();
    }

    // The marks of the range sums. A row takes the type of the last range sum (in the pass's order) that covers
    // it after the pass reset the row's mark; the pass resets each row it reaches, a range sum marks its rows at
    // once, so a row is left with the mark of the lowest range sum at or below it that covers it, and a row below
    // the end of the pass with that of the lowest of all. Unlisted rows keep their mark.
    void markRanges() {
        if (m_b.marks.empty()) return;
        // Short ranges: each range sum writes its rows in the pass's order, so the last one wins; unlisted rows
        // are never written, and a written row never becomes unlisted (a mark is never 1). A walk limit of 0 (the
        // tests') takes the other way.
        qint64 covered = m_walkLimit > 0 ? 0 : std::numeric_limits<qint64>::max() / 2;
        for (const RunBuffers::Mark& m : m_b.marks) {
            covered += std::max(0, std::min(m.last, m.row) - m.first + 1);
            if (m.last > m_stopRow) covered += std::max(0, m.last - std::max(m.first, m_stopRow + 1) + 1);
        }
        if (covered <= 4 * qint64(m_n)) {
            TItemRecord* items = m_items.data();
            auto mark = [&](int first, int last, qint32 type) {
                for (int j = first; j <= last; ++j)
                    if (!isUnlisted(items[j])) items[j].RangeMark = type;
            };
            for (const RunBuffers::Mark& m : m_b.marks) {
                mark(m.first, std::min(m.last, m.row), m.type);
                if (m.last > m_stopRow) mark(std::max(m.first, m_stopRow + 1), m.last, m.type);
            }
            return;
        }
        // Long ones: the range sums from the last to the first, each row written once, by the first that
        // reaches it.
        std::vector<int>& next = m_b.nextUnmarked;
        next.resize(size_t(m_n) + 2);
        for (int j = 0; j <= m_n + 1; ++j) next[size_t(j)] = j;
        auto mark = [&](int first, int last, qint32 type) {
            for (int j = findNext(next, first); j <= last; j = findNext(next, j)) {
                TItemRecord& item = m_items[j];
                if (!isUnlisted(item)) item.RangeMark = type;
                next[size_t(j)] = j + 1;
            }
        };
        for (auto it = m_b.marks.rbegin(); it != m_b.marks.rend(); ++it) {
            mark(it->first, std::min(it->last, it->row), it->type);
            if (it->last > m_stopRow) mark(std::max(it->first, m_stopRow + 1), it->last, it->type);
        }
    }

    // ---- expenses, welfare, tax ---------------------------------------------------------------------------

    void expense(TItemRecord& row) {
        const Money expenseCut = m_settings.ExpenseCut;
        Pair base{m_ds.SheetNetTotal, m_ds.SheetPresentTotal};
        if (row.RowType == 82) base.sub(m_expenses.net, m_expenses.present);
        if (row.RowType == 84) {
            base.sub(m_expenses82.net, m_expenses82.present);
            base.sub(m_expenses.net, m_expenses.present);
        }
        row.NetAmount = rounding::RateAmountFast(row.NetQuantity, base.net, expenseCut);
        row.PresentAmount = rounding::RateAmountFast(row.PresentQuantity, base.present, expenseCut);
        if (row.RowType == 81 || row.RowType == 82) {
            // The digit choice lives in Construction; whole yen follow with the same cut.
            row.PresentAmount = RoundByMode(row.PresentAmount, row.Construction, expenseCut);
            row.PresentAmount = RoundByMode(row.PresentAmount, Money(), expenseCut);
            if (row.RowType == 82) m_expenses82.add(row.NetAmount, row.PresentAmount);
        } else {
            // Rounding-in: the submitted running total after this row lands on the sheet's total unit.
            const Money t = m_ds.SheetPresentTotal + row.PresentAmount;
            if (!t.isZero()) {
                const Money rounded = RoundByMode(t, DigitModeFromValueForm(m_settings.TotalDigitMode),
                                                  m_settings.TotalCut);
                row.PresentAmount -= t - rounded;
            }
        }
        m_expenses.add(row.NetAmount, row.PresentAmount);
    }

    char welfareOrder() const {
        return recalc::WelfareOrder(m_firstWelfare, m_totalLine, m_taxRow, m_passEndedAtTax);
    }

    void welfarePass(char order) {
        if (m_firstWelfare == 0) return;
        Pair sums;
        for (int r = m_firstWelfare; r <= m_n; ++r) {
            TItemRecord& row = m_items[r];
            if (row.RowType == 97) {
                const Money r1 = row.NetQuantity, r2 = row.PresentQuantity, r3 = row.PresentAdditional;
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
            row.PresentAmount = rounding::TruncPercentFast(rate, m_ds.SheetPresentTotal, m_ds.TaxOpt);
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
        m_ds.SheetNetTotal += row.NetAmount;
        m_ds.SheetPresentTotal += row.PresentAmount;
        m_record->PresentTax = row.PresentAmount;
        noteOverflowAt(m_passEndedAtTax);
    }

    void results() {
        m_record->NetTotal = m_ds.SheetNetTotal;
        m_record->PresentTotal = m_ds.SheetPresentTotal;
        m_record->NetTax = m_ds.SheetLabourTotal;
    }

    // The title row takes row 1; every stored range moves with the rows, as for any insertion at row 1.
    void titleRow() {
        if (m_titleSeen || m_record->Name.isEmpty() || !m_ds.SheetTitleSwitch || m_record == &m_noRecord) return;
        InsertItemRow(m_ds);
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
    RunBuffers& m_b;
    int m_walkLimit = 32;
    Pair m_pair95, m_pair96, m_expenses, m_expenses82;
    int m_taxRow = 0, m_totalLine = 0, m_firstWelfare = 0, m_passEndedAtTax = 0;
    int m_stopRow = 0;   // the row that ended the pass (its mark was reset), or the last row
    bool m_welfareSeen = false;
    bool m_titleSeen = false;
    int m_overflowRow = 0;
    KeptRow* m_keptRows = nullptr;
    int m_keptUpTo = 0;   // rows 1..m_keptUpTo are kept
    struct KeptLabour {
        int row;
        Money net, present;
    };
    std::vector<KeptLabour> m_keptLabour;
    std::vector<KeptField> m_keptFields;
    std::vector<std::pair<int, TItemRecord>> m_keptWhole;
    TBreakdownRecord m_keptRecord;
    std::array<Money, 5> m_keptTotals;
};

}  // namespace

QString AmountOverflowMessage(int row) {
    return QStringLiteral("金額が計算できる範囲を超えました。計算結果は反映されません。\r\nno:") + QString::number(row);
}

bool IsUnlistedRow(const TItemRecord& row) { return isUnlisted(row); }

int SheetRangeWalkLimit() { return g_rangeWalkLimit; }
void SetSheetRangeWalkLimit(int rows) { g_rangeWalkLimit = std::max(0, rows); }

bool RecalcSheet(EstimateDataSet& ds) {
    if (ds.Items.empty()) ds.Items.push_back(ItemSentinel(ds.CurrentSheet));
    return SheetRun(ds).run();
}

namespace {
thread_local SheetChangeGuard* t_guard = nullptr;
}

SheetChangeGuard::SheetChangeGuard(EstimateDataSet& ds)
    : m_ds(ds), m_rows(ds.Items), m_sheet(ds.CurrentSheet), m_outer(t_guard) {
    t_guard = this;
}

SheetChangeGuard::~SheetChangeGuard() { t_guard = m_outer; }

SheetChangeGuard* SheetChangeGuard::current() { return t_guard; }

void SheetChangeGuard::putBack() {
    m_ds.Items = m_rows;
    m_ds.CurrentSheet = m_sheet;
}

namespace {
// The refusal, naming the row as "no:" on a sheet and "内訳 no:" on the breakdown list.
QString changeRefusedText(const QString& rowLabel, int row) {
    return QStringLiteral("金額が計算できる範囲を超えるため、データは変更されていません。\r\n") + rowLabel +
           QString::number(row);
}
}  // namespace

QString SheetChangeGuard::RefusalText() const {
    return changeRefusedText(m_inBreakdown ? QStringLiteral("内訳 no:") : QStringLiteral("no:"), m_overflowRow);
}

QString SheetChangeRefusedText(int row) { return changeRefusedText(QStringLiteral("no:"), row); }

namespace {
// What a check on a scratch copy found: the row named by the first amount that left the range (0 when every
// amount was computed) and the refusal a change would be given for it (SheetChangeGuard::RefusalText).
struct BeyondRange {
    int row = 0;
    QString refusal;
};

BeyondRange noted(const SheetChangeGuard& guard) {
    if (!guard.overflowed()) return {};
    return {guard.overflowRow(), guard.RefusalText()};
}

// Computes `sheet` of a scratch copy with the rows of its work file (or `rows` when given). The sheet's totals
// go into the scratch's breakdown row, as the window's own run puts them.
BeyondRange sheetBeyondRange(EstimateDataSet& scratch, qint32 sheet, const EstimateDataSet* rowsFrom) {
    // The rows are replaced below and never put back: the guard, which keeps a copy, only listens.
    scratch.Items.clear();
    SheetChangeGuard guard(scratch);
    guard.silentRefusals = true;
    if (rowsFrom) {
        scratch.Items = rowsFrom->Items;
        scratch.CalcSettings = rowsFrom->CalcSettings;
    } else {
        ClearItemLists(scratch);
        if (LoadSheetItems(scratch, sheet) == 0) return {};
    }
    scratch.CurrentSheet = sheet;
    RecalcSheet(scratch);
    return noted(guard);
}

// Computes the breakdown of a scratch copy with the sheet totals its rows hold: a sheet that computes on its own
// can still take the estimate's sums beyond the range when another sheet is near the limit.
BeyondRange breakdownBeyondRange(EstimateDataSet& scratch) {
    scratch.Items.clear();   // nothing here changes the rows: the guard need not copy them
    SheetChangeGuard guard(scratch);
    guard.silentRefusals = true;
    RecalcBreakdown(scratch);
    return noted(guard);
}

// A work file's bytes as they stood, to be put back byte for byte (or removed when there was none).
struct KeptWorkFile {
    explicit KeptWorkFile(const QString& path) : path(path) { bytes = workfiles_detail::readBytes(path, &existed); }
    void putBack() const {
        if (existed) workfiles_detail::writeBytes(path, bytes, nullptr);
        else QFile::remove(path);
    }
    QString path;
    QByteArray bytes;
    bool existed = false;
};
}  // namespace

qint32 FirstBreakdownRowBeyondRange(const EstimateDataSet& ds, qint32 loadedSheet) {
    EstimateDataSet scratch = ds;
    const qint32 last = std::min<qint32>(ds.ItemMax, static_cast<qint32>(ds.Breakdown.size()) - 1);
    for (qint32 s = 1; s <= last; ++s)
        if (sheetBeyondRange(scratch, s, s == loadedSheet ? &ds : nullptr).row != 0) return s;
    return breakdownBeyondRange(scratch).row;
}

bool RewriteSheetFileIfComputable(const EstimateDataSet& ds, qint32 sheet, const std::function<bool()>& rewrite,
                                  QString* refusal) {
    // Everything the command rewrites, so that a refused change leaves the sheet's files as they were.
    const KeptWorkFile rows(ItemWorkPath(sheet));
    const KeptWorkFile settings(DataSortWorkPath(sheet));
    Money::clearOverflow();
    const bool written = rewrite();
    // The command's own arithmetic may have left the range too: a clamped amount below the sheet's total line,
    // which the engine leaves as it is, would be shown as a real one.
    const bool clamped = Money::overflowed();
    Money::clearOverflow();
    if (!written) return false;
    EstimateDataSet scratch = ds;
    BeyondRange beyond = sheetBeyondRange(scratch, sheet, nullptr);
    if (beyond.row == 0 && clamped) {
        const std::vector<TItemRecord> after = ReadRecordFile<TItemRecord>(ItemWorkPath(sheet));
        int row = std::max<int>(1, static_cast<int>(after.size()));
        for (size_t i = 0; i < after.size(); ++i) {
            const TItemRecord& r = after[i];
            const auto atEnd = [](Money m) {
                return m.raw() == std::numeric_limits<qint64>::max() || m.raw() == std::numeric_limits<qint64>::min();
            };
            if (atEnd(r.NetAmount) || atEnd(r.PresentAmount) || atEnd(r.NetPrice) || atEnd(r.PresentPrice) ||
                atEnd(r.NetQuantity) || atEnd(r.PresentQuantity)) {
                row = static_cast<int>(i) + 1;
                break;
            }
        }
        beyond = {row, SheetChangeRefusedText(row)};
    }
    // The sheet computes with its new rows: the estimate must too, as for a line.
    if (beyond.row == 0) beyond = breakdownBeyondRange(scratch);
    if (beyond.row == 0) return true;
    rows.putBack();
    settings.putBack();
    if (refusal) *refusal = beyond.refusal;
    return false;
}
