/*
 * Turns the take-off records of a piping sheet into its item rows. PipingRun copies the take-off,
 * merges equal records into a work list, adds lines for fittings, supports, labour and the like
 * from sums per group and system, converts the list to item rows, and sorts these together with
 * the rows kept from the previous sheet. The sort key carries most of the control: its whole part
 * tells pipes from accessories and gives the group, its first decimal the system, and the digits
 * below that the place of an added line. The steps share the work list and must run in the order
 * run() gives them. SortExeucute wraps this with reading and writing the work files.
 */
#include "estimate/aggregation/PipingAggregation.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/Rounding.h"
#include "estimate/data/WorkFiles.h"

namespace {

using datasort::kAccessoryElements;
using datasort::kPipeElements;

constexpr qint64 kScale = Money::kScale;
const Money kPipeBand = Money::fromInt(12000);   // keys below: pipe materials; from here on: accessories

QString u(const char* text) { return QString::fromUtf8(text); }

// ---- exact arithmetic ----

// a × b × c, formed exactly and stored back to four decimals (nearest, ties to even).
Money product3(Money a, Money b, Money c) {
    // The raw values carry four decimals, so 1,000,000 × 1,000,000 is 10^10 × 10^10 = 10^20 in raw
    // form, beyond 64 bits; hence the 128-bit products. a × b is brought back to four decimals
    // before c multiplies it.
    const __int128 ab = static_cast<__int128>(a.raw()) * b.raw();
    const __int128 abc = money_detail::divRoundHalfEven(ab, kScale) * c.raw();
    return Money::fromRaw(money_detail::saturate(money_detail::divRoundHalfEven(abc, kScale)));
}

// rate % of q, formed exactly and stored back to four decimals.
Money percentOf(Money rate, Money q) {
    // A rate of 5 on 12.5 is 50,000 × 125,000 in raw form; divided by 1,000,000 that gives raw
    // 6,250, or 0.625. The divisor takes out one scale and the 100 of the percentage together.
    const __int128 p = static_cast<__int128>(rate.raw()) * q.raw();
    return Money::fromRaw(money_detail::saturate(money_detail::divRoundHalfEven(p, kScale * 100)));
}

// Int(v × 10^d + cut) / 10^d, toward zero.
Money roundDecimals(Money v, int decimals, Money cut) {
    qint64 p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    // 2.345 to two decimals with a cut of 0.5: 23,450 × 100 + 5,000 = 2,350,000, whole part 235,
    // times 100 gives raw 23,500, or 2.35. The power of ten must divide kScale, so more than four
    // decimals would not work here.
    const __int128 x = static_cast<__int128>(v.raw()) * p + cut.raw();
    const __int128 whole = x / kScale;
    return Money::fromRaw(money_detail::saturate(whole * (kScale / p)));
}

// The cut of a group of three buttons 四捨五入, 切り上げ, 切り捨て (button 1..3); none checked counts as 四捨五入.
Money cutOfButton(int button) {
    // Callers whose button groups are numbered on from an earlier group subtract 3 or 6 first. A
    // number that still falls outside 1..3 rounds half up.
    switch (button) {
    case 2: return kCutRaise;
    case 3: return kCutDown;
    default: return kCutHalfUp;
    }
}

// Trim as the old string routine did: blanks and control characters at both ends.
QString trimBlanks(const QString& text) {
    // An ideographic space (U+3000) lies above 0x20 and therefore stays; QString::trimmed() would
    // remove it, so the two are not interchangeable.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20) ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
    return text.mid(first, last - first);
}

// Trunc(key), the first decimal digit of the key, and the part below it.
qint64 wholeOf(Money key) { return key.truncToInt(); }
// For key 1300.2 the raw value 13,002,000 gives 13,002 - 13,000 = 2, so systemOfKey returns 3. A
// key without decimals belongs to system 1.
qint64 firstDecimal(Money key) { return key.raw() / 1000 - 10 * (key.raw() / kScale); }
// The system 1..10 the first decimal digit carries.
int systemOfKey(Money key) { return static_cast<int>(firstDecimal(key)) + 1; }
// The pipe group of a pipe key: Int((key + 1200) / 1200).
int pipeGroupOfKey(Money key) { return static_cast<int>((key.raw() + 1200 * kScale) / (1200 * kScale)); }
// The accessory group 1..5 of an accessory key, 0 outside 12001..27000.
int accessoryGroupOfKey(Money key) {
    // 12001..15000 is group 1, 15001..18000 group 2, and so on up to 27000 in group 5. Callers
    // must test for 0 before building an index from the result.
    const qint64 t0 = wholeOf(key);
    if (t0 < 12001 || t0 > 27000) return 0;
    return static_cast<int>((t0 - 12001) / 3000) + 1;
}

// The cut at 100 characters can take off part of the added text, its closing ";" included.
QString appendToName(const QString& name, const QString& text) { return (name + text).left(100); }

// Sums of one pipe element.
struct PipeSums {
    Money labourN, labourS;
    Money materialN, materialS;
    Money fittingsN, fittingsS;
    Money joiningN, joiningS;
    Money supportsN, supportsS;
    Money baseN, baseS;
    Money chippingN, chippingS;
    Money othersN, othersS;

    // Every sum but the labour units moves into `t`.
    void moveAmountsInto(PipeSums& t) {
        // Each amount is cleared at the source as it moves, so the grand total stays the same and
        // an emptied element makes no line later. The target must be another element: moved into
        // itself, a sum would be doubled and then cleared.
        for (auto m : {&PipeSums::materialN, &PipeSums::materialS, &PipeSums::fittingsN, &PipeSums::fittingsS,
                       &PipeSums::joiningN, &PipeSums::joiningS, &PipeSums::supportsN, &PipeSums::supportsS,
                       &PipeSums::baseN, &PipeSums::baseS, &PipeSums::chippingN, &PipeSums::chippingS,
                       &PipeSums::othersN, &PipeSums::othersS}) {
            t.*m += this->*m;
            this->*m = Money();
        }
    }
    void moveLabourInto(PipeSums& t) {
        t.labourN += labourN;
        t.labourS += labourS;
        labourN = labourS = Money();
    }
};

struct AccessorySums {
    Money labourN, labourS;
    Money ancillary1N, ancillary1S;
    Money ancillary2N, ancillary2S;
    Money installN, installS;
    Money othersN, othersS;

    // Moves the labour along with the amounts, unlike PipeSums, which splits the two. Here too the
    // target must not be the element itself.
    void moveInto(AccessorySums& t) {
        for (auto m : {&AccessorySums::labourN, &AccessorySums::labourS, &AccessorySums::ancillary1N,
                       &AccessorySums::ancillary1S, &AccessorySums::ancillary2N, &AccessorySums::ancillary2S,
                       &AccessorySums::installN, &AccessorySums::installS, &AccessorySums::othersN,
                       &AccessorySums::othersS}) {
            t.*m += this->*m;
            this->*m = Money();
        }
    }
};

// A row of the output list and whether the user wrote it by hand. The mark, not the sign of the key, tells a
// kept row from a generated one, so a kept row above every generated row is never re-keyed or rounded.
struct OutputRow {
    TItemRecord row;
    bool handMade = false;
};

// Holds references into the input it is built from, so the PipingRunInput must outlive it.
class PipingRun {
public:
    explicit PipingRun(const PipingRunInput& in) : m_in(in), s(in.settings), d(in.digits), names(in.names) {}

    std::vector<TItemRecord> run() {
        // Slot 0 of the three lists is an empty record, the loops over them start at 1, and run()
        // leaves it out of the result. Row positions in m_out thus count from 1, which the
        // subtotals rely on.
        m_takeoff.assign(1, TPickupRecord());
        m_takeoff.insert(m_takeoff.end(), m_in.takeoff.begin(), m_in.takeoff.end());
        m_work.assign(1, TPickupRecord());

        // The titles go in first. The composite prices must be in place before merging, because
        // sameLine compares prices: two records that differ only in the replaced price become one
        // line, and two that differ in the composite price stay apart.
        if (s.CheckBox1 && s.sortOpt(3)) KeitoNameAdd();
        if (s.fukugo_check == 1 || s.kfukugo_check == 1) ApplyCompositePrices();
        MergeTakeoffRecords();
        SortWorkList();
        // A fukugo_check of 1 skips the derived pipe lines and goes to RoundCompositeQuantities
        // instead. Both steps append the system name when CheckBox2 is set, so running both would
        // append it twice.
        if (s.fukugo_check != 1) AddPipeDerivedLines();
        if (!s.fz_opt7) AddAccessoryLines();
        // Must follow AddPipeDerivedLines, since it gathers the labour lines made there.
        if (s.fukugo_check == 0 && s.calcOpt(2)) AddSingleLabourLine();
        if (s.fukugo_check == 1) RoundCompositeQuantities();
        SortWorkList();
        LoadHandMadeLines();
        ConvertToItemRecords();
        FinishItemOrder();

        std::vector<TItemRecord> rows;
        rows.reserve(m_out.size());
        for (size_t r = 1; r < m_out.size(); ++r) {
            rows.push_back(m_out[r].row);
            // Stamps the sheet number on kept and generated rows alike; ConvertToItemRecords
            // leaves it at 0.
            rows.back().SheetNo = m_in.sheet;
        }
        return rows;
    }

private:
    // ---- rounding of the run ----
    Money RI(Money x) const { return RoundByMode(x, Money::fromInt(s.FITEM_Effective_1), cutOfButton(s.Fitem_Process)); }
    // RI takes step and cut from the item settings and RT both from the price settings. RIT joins
    // the item step with the price cut, and RA the price step with the item cut, so swapping one
    // for another changes submitted amounts.
    Money RT(Money x) const {
        return RoundByMode(x, Money::fromInt(s.FTANKA_Effective_1), cutOfButton(s.FTANKA_Process));
    }
    Money RIT(Money x) const {
        return RoundByMode(x, Money::fromInt(s.FITEM_Effective_1), cutOfButton(s.FTANKA_Process));
    }
    Money RA(Money x) const {
        return RoundByMode(x, Money::fromInt(s.FTANKA_Effective_1), cutOfButton(s.Fitem_Process));
    }

    QString systemName(int system) const {
        return system >= 1 && system <= datasort::kSystems ? names.systems[system - 1] : QString();
    }

    TPickupRecord generated() const {
        // Callers replace 110 by 130 for a title, 140 for a rate line, 150 for labour or 160 for a
        // lump sum. These types lie above 100, which is how LoadHandMadeLines knows at the next
        // run that the rows are to be made afresh.
        TPickupRecord r;
        r.RowType = 110;
        return r;
    }

    // ---- step 1 ----
    void KeitoNameAdd() {
        std::array<bool, datasort::kSystems> present{};
        for (size_t r = 1; r < m_takeoff.size(); ++r) {
            // SystemNo counts from 0 here, while systemOfKey and systemName count from 1.
            const qint32 t = m_takeoff[r].SystemNo;
            if (t >= 0 && t < datasort::kSystems) present[t] = true;
        }
        for (int t = 0; t < datasort::kSystems; ++t) {
            if (!present[t]) continue;
            TPickupRecord h = generated();
            h.RowType = 130;
            h.Opt1 = 15;
            h.Name = u("■") + names.systems[t] + QStringLiteral(";;");
            // The fourth system gets 0.3. Under calcOpt(5) and sortOpt(3) finalKey makes that
            // 300000.1, while a pipe line of the same system at 1300.3 becomes 301300.1, so the
            // title heads its system.
            h.SortKey = Money::fromRaw(1000 * t);
            m_work.push_back(h);
        }
    }

    // ---- step 2: on the run's own copy of the take-off ----
    void ApplyCompositePrices() {
        Money lower, upper;
        if (s.fukugo_check == 1 && s.kfukugo_check != 1) {
            lower = Money();
            upper = kPipeBand;
        } else if (s.fukugo_check != 1 && s.kfukugo_check == 1) {
            lower = kPipeBand;
            upper = Money::fromInt(9999999);
        } else {
            // Both switches are 1 here, since run() calls this step when at least one of them is.
            // The upper limit then lies above pipes and accessories alike.
            lower = Money();
            upper = Money::fromInt(999999);
        }
        for (size_t r = 1; r < m_takeoff.size(); ++r) {
            TPickupRecord& p = m_takeoff[r];
            if (p.SortKey > lower && p.SortKey < upper) {
                p.NetPrice = p.NetAmount;
                p.PresentPrice = p.PresentAmount;
            }
        }
    }

    // ---- step 3 ----
    // Records merge only when nothing the user can set differs: besides the name, prices and mode 2 of the
    // line, the labour factor, base costs, rates, location and modes, so no record's values are dropped.
    static bool sameLine(const TPickupRecord& a, const TPickupRecord& b) {
        // Quantities are left out because merging adds them up. The sort key is compared by the
        // caller, which may have to drop its decimals first.
        return a.RowType == b.RowType && a.Name == b.Name && a.NetPrice == b.NetPrice &&
               a.PresentPrice == b.PresentPrice && a.AuxFlag5 == b.AuxFlag5 && a.Construction == b.Construction &&
               a.AuxValue1 == b.AuxValue1 && a.AuxValue2 == b.AuxValue2 && a.AuxValue3 == b.AuxValue3 &&
               a.AuxValue4 == b.AuxValue4 && a.AuxFlag4 == b.AuxFlag4 && a.AuxFlag6 == b.AuxFlag6 &&
               a.PipeLocation == b.PipeLocation && a.AuxAmount1 == b.AuxAmount1 && a.AuxAmount2 == b.AuxAmount2 &&
               a.AuxAmount3 == b.AuxAmount3 && a.AuxAmount4 == b.AuxAmount4 && a.AuxAmount5 == b.AuxAmount5 &&
               a.AuxAmount6 == b.AuxAmount6 && a.AuxAmount7 == b.AuxAmount7 && a.AuxAmount8 == b.AuxAmount8 &&
               a.AuxAmount9 == b.AuxAmount9 && a.AuxAmount10 == b.AuxAmount10;
    }

    void MergeTakeoffRecords() {
        for (size_t r = 1; r < m_takeoff.size(); ++r) {
            const TPickupRecord& in = m_takeoff[r];
            // Under sortOpt(1) pipe keys lose their decimals, so 1300.2 and 1300.5 meet at 1300
            // and can merge across systems. From then on such a line counts as system 1 when its
            // element and rates are looked up.
            const bool cut = s.sortOpt(1) && in.SortKey < kPipeBand;
            const Money inKey = cut ? in.SortKey.truncated() : in.SortKey;
            bool found = false;
            for (size_t w = 1; w < m_work.size(); ++w) {
                TPickupRecord& rec = m_work[w];
                const Money key = cut ? rec.SortKey.truncated() : rec.SortKey;
                if (key == inKey && sameLine(rec, in)) {
                    rec.NetQuantity += in.NetQuantity;
                    rec.PresentQuantity += in.PresentQuantity;
                    found = true;
                    break;
                }
            }
            if (!found) {
                // The first record of a line supplies its fields; later equal ones add just their
                // quantities.
                m_work.push_back(in);
                if (cut) m_work.back().SortKey = inKey;
            }
        }
    }

    void SortWorkList() {
        ExchangeSort(m_work, [](const TPickupRecord& r) { return r.SortKey; });
    }

    // ---- step 5 ----
    void gatherPipe(std::array<PipeSums, 101>& sums, bool labour) const {
        // Element i is 10 × (group - 1) + system, so 23 is group 3, system 3. It goes to 3 under
        // calcOpt(1) (systems kept), to 21 under calcOpt(3) (groups kept) and to 1 under
        // calcOpt(2). A target itself does not move on, so one pass is enough.
        for (int i = 1; i <= kPipeElements; ++i) {
            int target = i;
            if (s.calcOpt(1) && i >= 11) target = (i - 1) % 10 + 1;
            else if (s.calcOpt(3) && (i - 1) % 10 >= 1) target = 10 * ((i - 1) / 10) + 1;
            else if (s.calcOpt(2) && i >= 2) target = 1;
            if (target == i) continue;
            if (labour) sums[i].moveLabourInto(sums[target]);
            else sums[i].moveAmountsInto(sums[target]);
        }
    }

    void AddPipeDerivedLines() {
        // When expand is set, the extra costs become lump sums worked out record by record.
        // Otherwise the lines carry the rates and labour prices from the settings.
        const bool expand = s.fukugo_check == 2;
        std::array<PipeSums, 101> sums{};
        const size_t count = m_work.size();
        for (size_t w = 1; w < count; ++w) {
            TPickupRecord& r = m_work[w];
            if (r.RowType == 130 || !(r.SortKey < kPipeBand)) continue;
            // Marks the pipe lines; FinishItemOrder finds the runs that get a subtotal by this
            // value.
            r.Opt1 = 10;
            const int g = pipeGroupOfKey(r.SortKey);
            const int sys = systemOfKey(r.SortKey);
            const int i = 10 * (g - 1) + sys;
            const bool inRange = g >= 1 && g <= datasort::kPipeGroups && sys >= 1 && sys <= datasort::kSystems;
            if (s.CheckBox2) r.Name = appendToName(r.Name, QStringLiteral(" [") + systemName(sys) + QStringLiteral("];"));

            Money pN, pS, uN, uS;
            if (expand) {
                // The plain price is kept before the row's price is multiplied by AuxAmount5. With
                // a price of 1,000, AuxAmount5 of 1.1 and AuxAmount6 of 0.5, the row shows 1,100
                // but the fittings are 500, not 550.
                pN = r.NetPrice;
                pS = r.PresentPrice;
                r.NetPrice = pN * r.AuxAmount5;
                r.PresentPrice = RI(pS * r.AuxAmount5);
                uN = r.NetPrice;
                uS = r.PresentPrice;
            } else if (inRange) {
                // A rate of 5 on 12.5 adds 0.625, rounded by the tally settings. The quantities
                // used below are read after this, so labour and material include the surcharge.
                if (!s.Keito_NET_Opt1[i].isZero())
                    r.NetQuantity += RoundTallyQuantity(percentOf(s.Keito_NET_Opt1[i], r.NetQuantity), s);
                if (!s.Keito_GROSS_Opt1[i].isZero())
                    r.PresentQuantity += RoundTallyQuantity(percentOf(s.Keito_GROSS_Opt1[i], r.PresentQuantity), s);
            }
            const Money qN = r.NetQuantity, qS = r.PresentQuantity;

            const Money fN = r.AuxAmount6 * pN, fS = RI(r.AuxAmount6 * pS);
            const Money jN = r.AuxAmount7 * pN, jS = RI(r.AuxAmount7 * pS);
            const Money bN = r.Construction * r.AuxValue1, bS = RI(r.Construction * r.AuxValue2);
            Money sN, sS, cN, cS;
            if (r.AuxFlag6 == 1) {
                // 冷媒: supports from the record's own fittings and joining per unit, so the amount grows with
                // the quantity alone; the element's chipping is left as the other records made it.
                sN = ((fN + jN) * r.AuxAmount8).truncated();
                sS = RI((fS + jS) * r.AuxAmount8);
            } else {
                sN = r.AuxAmount8 * pN;
                sS = RI(r.AuxAmount8 * pS);
                cN = (r.AuxAmount9 * bN).truncated();
                cS = RIT(r.AuxAmount9 * bS);
            }

            // Keys outside the groups keep their row in the list but feed no sum; without this
            // test their element number could point outside the array.
            if (inRange) {
                PipeSums& e = sums[i];
                e.labourN += RoundTallyLabour(r.Construction * qN, s);
                e.labourS += RoundTallyLabour(r.Construction * qS, s);
                e.materialN += RoundYen(r.NetPrice * qN, d);
                e.materialS += RoundYen(r.PresentPrice * qS, d);
                // The net side adds unrounded products, while the submitted side is rounded per
                // record before it joins the sum. Rounding the submitted total once instead would
                // give other amounts.
                e.fittingsN += qN * fN;
                e.fittingsS += RT(qS * fS);
                e.joiningN += qN * jN;
                e.joiningS += RT(qS * jS);
                e.baseN += qN * bN;
                e.baseS += RT(qS * bS);
                e.supportsN += qN * sN;
                e.supportsS += RT(qS * sS);
                if (r.AuxFlag6 != 1) {
                    e.chippingN += qN * cN;
                    e.chippingS += RT(qS * cS);
                }
                // With the flag set the rate covers the whole unit cost, otherwise just base and
                // chipping. For material 1,000, fittings 300, joining 50, supports 40, base 200
                // and chipping 10, a rate of 0.1 and quantity 2, the net amount is 320 with the
                // flag and 42 without.
                if (r.AuxFlag5 != 0) {
                    e.othersN += product3(r.AuxAmount10, uN + fN + jN + sN + bN + cN, qN);
                    e.othersS += RT(qS * RIT((uS + fS + jS + sS + bS + cS) * r.AuxAmount10));
                } else {
                    e.othersN += RoundYen(product3(r.AuxAmount10, bN + cN, qN), d);
                    e.othersS += RT(qS * RIT((bS + cS) * r.AuxAmount10));
                }
            }
            // The flag has done its work above, and ConvertToItemRecords would carry it into Opt2,
            // where the added labour lines are given 1.
            r.AuxFlag5 = 0;
        }

        gatherPipe(sums, false);
        // With the 0.9 added, the first extra line has key 11998.91, which finalKey turns into
        // 921998.11. Without it the line would get a small key and land among the rows of the
        // first system.
        const Money shift = s.calcOpt(2) && s.sortOpt(3) ? Money::fromRaw(9000) : Money();
        for (int i = 1; i <= kPipeElements; ++i) {
            const PipeSums& e = sums[i];
            // No material means none of the five lines below, even when another sum is not zero.
            // This also passes over elements emptied by gatherPipe.
            if (e.materialN.isZero() && e.materialS.isZero()) continue;
            const Money base = PipeSortKey(i, s) + shift;
            auto line = [&](int label, Money step) {
                TPickupRecord r = generated();
                r.Name = s.hn[label] + QStringLiteral(";;");
                r.Unit = s.hc[label];
                r.SortKey = base + step;
                return r;
            };
            auto lump = [&](TPickupRecord r, Money net, Money submitted) {
                r.RowType = 160;
                r.NetQuantity = r.PresentQuantity = Money::fromInt(1);
                r.NetPrice = net;
                r.PresentPrice = submitted;
                m_work.push_back(r);
            };
            // The rate stands as the quantity and the element's material sum as the price, so the
            // row's amount follows from the two.
            auto rateLine = [&](TPickupRecord r, Money netRate, Money submittedRate) {
                r.RowType = 140;
                r.NetQuantity = netRate;
                r.PresentQuantity = submittedRate;
                r.NetPrice = e.materialN;
                r.PresentPrice = e.materialS;
                m_work.push_back(r);
            };
            // With expand set, the fittings and supports lines appear even at 0, while joining,
            // chipping and others need an amount. Without expand those last three are not made,
            // and these two need a rate.
            if (!s.calc_opt_10 && (expand || !s.Keito_NET_Opt2[i].isZero() || !s.Keito_GROSS_Opt2[i].isZero())) {
                TPickupRecord r = line(2, Money::fromRaw(100));
                if (expand) lump(r, e.fittingsN, e.fittingsS);
                else rateLine(r, s.Keito_NET_Opt2[i], s.Keito_GROSS_Opt2[i]);
            }
            if (!s.calc_opt_11 && expand && (!e.joiningN.isZero() || !e.joiningS.isZero()))
                lump(line(4, Money::fromRaw(200)), e.joiningN, e.joiningS);
            if (!s.calc_opt_12 && (expand || !s.Keito_NET_Opt3[i].isZero() || !s.Keito_GROSS_Opt3[i].isZero())) {
                TPickupRecord r = line(3, Money::fromRaw(300));
                if (expand) lump(r, e.supportsN, e.supportsS);
                else rateLine(r, s.Keito_NET_Opt3[i], s.Keito_GROSS_Opt3[i]);
            }
            if (!s.calc_opt_13 && expand && (!e.chippingN.isZero() || !e.chippingS.isZero()))
                lump(line(5, Money::fromRaw(400)), e.chippingN, e.chippingS);
            if (!s.calc_opt_14 && expand && (!e.othersN.isZero() || !e.othersS.isZero()))
                lump(line(6, Money::fromRaw(500)), e.othersN, e.othersS);
        }

        gatherPipe(sums, true);
        for (int i = 1; i <= kPipeElements; ++i) {
            const PipeSums& e = sums[i];
            if (s.calc_opt_4 || (e.labourN.isZero() && e.labourS.isZero())) continue;
            TPickupRecord r = generated();
            r.RowType = 150;
            r.AuxFlag5 = 1;
            r.Unit = s.hc[1];
            // An expanded run shows one unit priced at the summed base costs. Otherwise the
            // quantity is the summed labour and the price comes from the settings of the element
            // the labour was gathered into.
            if (expand) {
                r.NetQuantity = r.PresentQuantity = Money::fromInt(1);
                r.NetPrice = e.baseN;
                r.PresentPrice = e.baseS;
            } else {
                r.NetQuantity = RoundLabourQuantity(e.labourN, d);
                r.PresentQuantity = RoundLabourQuantity(e.labourS, d);
                r.NetPrice = s.Keito_NET_Opt4[i];
                r.PresentPrice = s.Keito_GROSS_Opt4[i];
            }
            const QString a = s.CheckBox3 ? names.systems[(i - 1) % 10] : QString();
            const QString b = s.CheckBox4 ? names.pipeGroups[(i - 1) / 10] : QString();
            r.Name = trimBlanks(a + QStringLiteral(" ") + b + s.hn[1] + QStringLiteral(";;") + QStringLiteral(";;"));
            // Element 23 gives 1200 × 3 - 1 = 3599, plus 0.2 for system 3 and 0.06 for the step:
            // 3599.26. That is past its material-based lines, which start at 3598.21, and still
            // inside group 3, whose keys run up to 3600.
            Money key = Money::fromInt(1200 * ((i + 9) / 10) - 1);
            if (s.calcOpt(1)) key = Money::fromInt(11999);
            key += Money::fromRaw(1000 * ((i - 1) % 10));
            if (s.calcOpt(2)) key = s.sortOpt(1) ? Money::fromInt(11999) : Money::fromRaw(119999000);
            r.SortKey = key + Money::fromRaw(600);
            m_work.push_back(r);
        }
    }

    // ---- step 6 ----
    void AddAccessoryLines() {
        std::array<AccessorySums, 51> sums{};
        std::array<Money, 51> baseKey{};
        for (int j = 1; j <= kAccessoryElements; ++j) baseKey[j] = AccessoryBaseKey(j);

        // Fixed before lines are appended, so the loop covers just the records present at the
        // start.
        const size_t count = m_work.size();
        for (size_t w = 1; w < count; ++w) {
            TPickupRecord& r = m_work[w];
            if (!(r.SortKey > kPipeBand)) continue;
            const int sys = systemOfKey(r.SortKey);
            if (s.f_sub_opt2)
                r.Name = appendToName(r.Name, QStringLiteral(" [") + systemName(sys) + QStringLiteral("];"));
            const int k = accessoryGroupOfKey(r.SortKey);
            if (k >= 1 && sys >= 1 && sys <= datasort::kSystems) {
                AccessorySums& e = sums[10 * (k - 1) + sys];
                const Money qN = r.NetQuantity, qS = r.PresentQuantity;
                const Money pN = r.NetPrice, pS = r.PresentPrice;
                e.labourN += RoundTallyLabour(r.Construction * qN, s);
                e.labourS += RoundTallyLabour(r.Construction * qS, s);
                Money aN, aS;
                // With the flag at 1, an AuxAmount6 of 0.2 on a price of 5,000 gives 1,000 per
                // unit. Otherwise AuxAmount6 is itself the amount per unit, on the net and the
                // submitted side alike.
                if (r.AuxFlag4 == 1) {   // 資材乗算
                    aN = r.AuxAmount6 * pN;
                    aS = RA(r.AuxAmount6 * pS);
                } else {   // 単価加算: every record adds its own amount
                    aN = aS = r.AuxAmount6;
                }
                e.ancillary1N += qN * aN;
                e.ancillary1S += RA(qS * aS);
                switch (r.AuxFlag5) {
                case 0:   // 単価加算
                    e.ancillary2N += qN * r.AuxAmount7;
                    e.ancillary2S += RA(qS * RA(r.AuxAmount7));
                    break;
                case 1:   // 資材乗算
                    e.ancillary2N += product3(r.AuxAmount7, qN, pN);
                    e.ancillary2S += RA(qS * RA(r.AuxAmount7 * pS));
                    break;
                // With price 5,000, first ancillary cost 1,000, AuxAmount7 of 0.1 and quantity 3,
                // the net amount is 6,000 × 0.1 × 3 = 1,800. The first ancillary cost must
                // therefore be worked out before this switch.
                case 2:   // （資材＋付帯１）乗算
                    e.ancillary2N += product3(r.AuxAmount7, aN + pN, qN);
                    e.ancillary2S += RA(qS * RA((aS + pS) * r.AuxAmount7));
                    break;
                default: break;
                }
                const Money bN = r.Construction * r.AuxValue1, bS = RA(r.Construction * r.AuxValue2);
                e.installN += qN * bN;
                e.installS += RA(qS * bS);
                e.othersN += product3(r.AuxAmount10, bN + pN, qN);
                e.othersS += RA(qS * RA((bS + pS) * r.AuxAmount10));
            }
            r.AuxFlag5 = 0;
        }

        // Element 23 goes to 3 under fzOpt(3), to 21 under fzOpt(4) and to 1 under fzOpt(2).
        // Targets stay put, and the test before the move keeps an element from being added to
        // itself and cleared.
        for (int j = 1; j <= kAccessoryElements; ++j) {
            int target = j;
            if (s.fzOpt(3) && j >= 11) target = (j - 1) % 10 + 1;
            else if (s.fzOpt(4) && (j - 1) % 10 >= 1) target = 10 * ((j - 1) / 10) + 1;
            else if (s.fzOpt(2) && j >= 2) target = 1;
            if (target != j) sums[j].moveInto(sums[target]);
        }
        // Sums gathered over the groups must stand after the last group: system 3 takes the key of
        // element 43, 26999.2, in place of 14999.2.
        if (s.fzOpt(3))
            for (int sys = 1; sys <= 10; ++sys) baseKey[sys] = AccessoryBaseKey(40 + sys);
        // Sums gathered over the systems take the key of the group's tenth system: for group 3
        // that is 20999.9 in place of 20999.0.
        if (s.fzOpt(4))
            for (int k = 1; k <= 5; ++k) baseKey[10 * (k - 1) + 1] = AccessoryBaseKey(10 * (k - 1) + 10);
        if (s.fzOpt(2)) baseKey[1] = AccessoryBaseKey(50);

        for (int j = 1; j <= kAccessoryElements; ++j) {
            const AccessorySums& e = sums[j];
            const QString a = s.f_sub_opt4 ? names.systems[(j - 1) % 10] : QString();
            const QString b = s.f_sub_opt3 ? names.accessoryGroups[(j - 1) / 10] : QString();
            auto line = [&](const QString& name, const QString& unit, Money step) {
                TPickupRecord r = generated();
                r.SheetNo = m_in.sheet;
                r.Name = name;
                r.Unit = unit;
                r.SortKey = baseKey[j] + step;
                return r;
            };
            // A kfukugo_check of 2 makes lump sums and 0 a labour line; with 1 neither branch runs
            // and no line is added. Elements emptied by the gathering above have sums of 0 and add
            // nothing either.
            if (s.kfukugo_check == 2) {
                auto lump = [&](TPickupRecord r, Money net, Money submitted, int mode2) {
                    r.RowType = 160;
                    r.NetQuantity = r.PresentQuantity = Money::fromInt(1);
                    r.NetPrice = net;
                    r.PresentPrice = submitted;
                    r.AuxFlag5 = mode2;
                    m_work.push_back(r);
                };
                if (!s.calc_opt_20 && (!e.ancillary1N.isZero() || !e.ancillary1S.isZero()))
                    lump(line(trimBlanks(s.hn[20] + QStringLiteral(";;")), s.hc[20], Money::fromRaw(100)),
                         e.ancillary1N, e.ancillary1S, 0);
                if (!s.calc_opt_21 && (!e.ancillary2N.isZero() || !e.ancillary2S.isZero()))
                    lump(line(trimBlanks(s.hn[21] + QStringLiteral(";;")), s.hc[21], Money::fromRaw(200)),
                         e.ancillary2N, e.ancillary2S, 0);
                // The step of 0.05 puts this line after the others line, which is made later but
                // takes 0.03.
                if (!s.calc_opt_22 && (!e.installN.isZero() || !e.installS.isZero()))
                    lump(line(trimBlanks(a + QStringLiteral(" ") + b + s.hn[22] + QStringLiteral(";;")), s.hc[22],
                              Money::fromRaw(500)),
                         e.installN, e.installS, 1);
                if (!s.calc_opt_23 && (!e.othersN.isZero() || !e.othersS.isZero()))
                    lump(line(trimBlanks(s.hn[23] + QStringLiteral(";;")), s.hc[23], Money::fromRaw(300)),
                         e.othersN, e.othersS, 0);
            } else if (s.kfukugo_check == 0) {
                if (e.labourN.isZero() && e.labourS.isZero()) continue;
                TPickupRecord r = line(trimBlanks(a + QStringLiteral(" ") + b + s.Kigu_Opt1[j] + QStringLiteral(";;")),
                                       s.Kigu_Opt2[j], Money::fromRaw(400));
                r.RowType = 150;
                r.NetQuantity = RoundLabourQuantity(e.labourN, d);
                r.PresentQuantity = RoundLabourQuantity(e.labourS, d);
                r.NetPrice = s.Kigu_Opt3[j];
                r.PresentPrice = s.Kigu_Opt4[j];
                r.AuxFlag5 = 1;
                m_work.push_back(r);
            }
        }
    }

    // ---- step 7 ----
    void AddSingleLabourLine() {
        Money totalN, totalS;
        for (size_t w = 1; w < m_work.size(); ++w) {
            TPickupRecord& r = m_work[w];
            if (r.RowType != 150 || !(r.SortKey < kPipeBand)) continue;
            totalN += r.NetQuantity;
            totalS += r.PresentQuantity;
            r.Name.clear();
            // Row type 0 marks a line as dropped. It stays in the list, and ConvertToItemRecords
            // passes over it.
            r.RowType = 0;
            r.NetQuantity = r.PresentQuantity = Money();
        }
        // One side's labour alone still makes the line: the separate lines are gone already.
        if (totalN.isZero() && totalS.isZero()) return;
        TPickupRecord r = generated();
        r.SheetNo = m_in.sheet;
        r.Name = s.hn[1] + QStringLiteral(";;");
        r.Unit = u("式");
        r.RowType = 150;
        r.NetQuantity = totalN;
        r.PresentQuantity = totalS;
        r.NetPrice = s.Keito_NET_Opt4[1];
        r.PresentPrice = s.Keito_GROSS_Opt4[1];
        r.AuxFlag5 = 1;
        // Under sortOpt(3) the supports line at 11998.93 ends up at 941998.13, so 941999 comes
        // right after it. finalKey lets exactly this number through unchanged; alter one and the
        // other must follow.
        r.SortKey = Money::fromInt(s.sortOpt(3) ? 941999 : 11999);
        m_work.push_back(r);
    }

    // ---- step 8 ----
    void RoundCompositeQuantities() {
        // The sheet's precision as the sheet engine reads it; the sheet's own setting is never rewritten here.
        const qint64 p = NormalizeQuantityPrecision(m_in.quantityPrecision).truncToInt();
        for (size_t w = 1; w < m_work.size(); ++w) {
            TPickupRecord& r = m_work[w];
            if (!(r.SortKey < kPipeBand)) continue;
            const int g = pipeGroupOfKey(r.SortKey);
            const int sys = systemOfKey(r.SortKey);
            const int i = 10 * (g - 1) + sys;
            if (s.CheckBox2) r.Name = appendToName(r.Name, QStringLiteral(" [") + systemName(sys) + QStringLiteral("];"));
            const __int128 scaled = static_cast<__int128>(r.NetQuantity.raw()) * p + kScale / 2;
            const Money net = Money::fromRaw(money_detail::saturate(scaled / kScale * (kScale / p)));
            r.NetQuantity = net;
            const Money rate = i >= 1 && i <= kPipeElements && g >= 1 && sys >= 1 && sys <= 10
                                   ? s.Keito_GROSS_Opt1[i] : Money();
            // Int(net × rate / 100 + 0.005), formed exactly.
            const __int128 x = static_cast<__int128>(net.raw()) * rate.raw() + static_cast<__int128>(50000000);
            const __int128 whole = x / (static_cast<__int128>(kScale) * kScale * 100);
            r.PresentQuantity = net + Money::fromInt(static_cast<qint64>(whole));
        }
    }

    // ---- step 10 ----
    void LoadHandMadeLines() {
        m_out.assign(1, OutputRow());
        // A kept row follows the generated row it stood after: its key is that row's final key plus a step far
        // below the 0.01 between generated keys, so a run of kept rows stays together, in order, and a re-run
        // without changes gives the same sheet.
        Money anchor;
        qint64 followers = 0;
        for (const TItemRecord& row : m_in.previousRows) {
            // The breakdown-name title (100) is the sheet's own row, not a line of the take-off: it is kept like
            // the hand-made rows, as the duct aggregation keeps it.
            if (row.RowType > 100) {
                // A pipe-type subtotal stands just before the row after a run of pipe lines; that row follows the
                // run's last line, where the next run inserts the subtotal again.
                if (row.RowType != 193 && row.RowType != 194) {
                    anchor = row.SortKey;
                    followers = 0;
                }
                continue;
            }
            OutputRow o;
            o.row = row;
            o.handMade = true;
            // After a generated row at 1300.1, two kept rows get 1300.1001 and 1300.1002. Rows
            // standing before any generated row start from 0 and get 0.0001 onward.
            o.row.SortKey = anchor + Money::fromRaw(++followers);
            m_out.push_back(o);
        }
    }

    // ---- step 11 ----
    QString composedName(const TPickupRecord& r) const {
        // The added ";" gives a name without a specification its delimiter. For "A;B [S];" the two
        // fields are "A" and "B [S]", and text after the second delimiter is dropped.
        const QString t = (r.Name + QStringLiteral(";")).left(80);
        const QString n = GetDelimitedField(t, 1).left(80);
        const QString sp = GetDelimitedField(t, 2).left(80);
        QString l;
        switch (r.PipeLocation) {
        case 0: l = u("屋内一般"); break;
        case 1: l = u("機械室"); break;
        case 2: l = u("屋外架空"); break;
        case 3: l = u("地中配管"); break;
        default: break;
        }
        QString name;
        // For "A;B" at location 1, a data_opt of 2 gives "A;機械室 B" and 3 gives "A;B 機械室". Another
        // value leaves the location out.
        if (s.data_opt == 2) name = n + QStringLiteral(";") + l + QStringLiteral(" ") + sp;
        else if (s.data_opt == 3) name = n + QStringLiteral(";") + sp + QStringLiteral(" ") + l;
        else name = n + QStringLiteral(";") + sp;
        return name.left(80);
    }

    void ConvertToItemRecords() {
        for (size_t w = 1; w < m_work.size(); ++w) {
            const TPickupRecord& p = m_work[w];
            // Lines whose labour AddSingleLabourLine has gathered end here.
            if (p.RowType == 0) continue;
            TItemRecord r;
            r.SheetNo = 0;
            r.Name = composedName(p);
            r.Construction = p.Construction;
            r.SortKey = p.SortKey;
            r.Unit = p.Unit;
            r.RowType = p.RowType;
            r.NetQuantity = p.NetQuantity;
            r.PresentQuantity = p.PresentQuantity;
            r.NetPrice = p.NetPrice;
            r.PresentPrice = p.PresentPrice;
            r.SpareAmount = p.AuxRate;
            r.Opt1 = p.Opt1;
            r.RangeMark = p.AuxFlag4;
            r.Opt2 = Money::fromInt(p.AuxFlag5);
            r.Opt3 = p.AuxCode;
            r.Note = p.Note;
            r.PriceCode = p.PriceCode;
            m_out.push_back({r, false});
        }
    }

    // ---- step 12 ----
    Money finalKey(Money key) const {
        // Keeps the part below the first decimal, 0.01 in 2398.21, to be added back at the end.
        // Some rules below drop the decimals, and without this the lines added at one place would
        // fall onto the same key.
        const Money e = Money::fromRaw(key.raw() - (key.raw() / 1000) * 1000);
        const qint64 start = wholeOf(key);
        auto t0 = [](Money k) { return Money::fromInt(wholeOf(k)); };
        auto frac = [](Money k) { return k - k.truncated(); };
        // Puts the system before the position: 1300.2 becomes 201300, behind the keys of system 2
        // and ahead of system 4.
        auto sys = [&](Money k) { return t0(k) + Money::fromInt(100000 * firstDecimal(k)); };
        auto fracRule = [&](Money k) { return t0(k) + frac(k) * 1000000; };
        // Puts the group first, then the system, then the position: with a width of 1200, 1300.2
        // becomes 1300 + 1.2 × 1,000,000 = 1201300.
        auto band = [&](Money k, qint64 width) {
            return t0(k) + (Money::fromInt(wholeOf(k) / width) + frac(k)) * 1000000;
        };
        const bool c5 = s.calcOpt(5), c1 = s.calcOpt(1), c3 = s.calcOpt(3), c2 = s.calcOpt(2);
        const bool s1 = s.sortOpt(1), s2 = s.sortOpt(2), s3 = s.sortOpt(3);
        const bool f1 = s.fzOpt(1), f2 = s.fzOpt(2), f3 = s.fzOpt(3), f4 = s.fzOpt(4);
        Money k = key;
        if (start <= 12000) {
            if (c5 && s2) k = band(k, 1200);
            if (c5 && s3) k = sys(k);
            if (c2 && s1) k = sys(k);
            if (c2 && s3) k = fracRule(k);
            if (c1) k = fracRule(k);
            // Lifts even a title with key 0 to 0.1, above the kept rows that open the sheet at
            // 0.0001 and up.
            k += Money::fromRaw(1000);
        } else if (start != 941999) {
            // These rules work on the result of the one before, so their order matters. Under
            // fzOpt(1), calcOpt(5) and sortOpt(3), 15300.2 becomes 215300 here; the later system
            // rule finds no decimal left and changes nothing.
            if (f1 && !s1) k = sys(k);
            if (f2) k = band(k, 3000);
            if (f2 && s3) k = fracRule(k);
            if (f3) k = sys(k);
            if (f4 && s2) k = t0(k);
            if (f4 && s3) k = band(k, 3000);
            if (c2 && s1 && !f4) k = sys(k);
            if (c2 && s1 && f4) k = band(k, 3000);
            if (c5 && s3) k = sys(k);
            if (c5 && s2) k = band(k, 1200);
            if (f1 && s2) {
                k = k + t0(k) + Money::fromInt(1000000 * (wholeOf(k) / 3000));
                if (c5) k += Money::fromInt(12000);
            }
            if (c1) {
                k += Money::fromInt(71999);
                if (s2 && f3) k += Money::fromInt(100000);
                else if (s2 && f4) k += Money::fromInt(900000);
            }
            if (c3 && s1 && f1) k = sys(k);
            if (c3 && s2 && f1) k = sys(k) + Money::fromInt(9162399);
            if (c3 && s3 && f1) k = sys(k) + Money::fromInt(9162399);
            if (c3 && s3 && f3) k += Money::fromInt(9162399);
        }
        return k + e;
    }

    void FinishItemOrder() {
        for (size_t r = 1; r < m_out.size(); ++r) {
            OutputRow& o = m_out[r];
            // A kept row already has its final key, taken from the row it followed in the previous
            // sheet; a second conversion would tear it away from that row.
            if (o.handMade) continue;
            o.row.SortKey = finalKey(o.row.SortKey);
            o.row.NetQuantity = RoundSheetQuantity(o.row.NetQuantity, d);
            o.row.PresentQuantity = RoundSheetQuantity(o.row.PresentQuantity, d);
        }
        // Needs the final keys, and the subtotals below need this order, since they record row
        // positions.
        ExchangeSort(m_out, [](const OutputRow& o) { return o.row.SortKey; });

        if (s.kanzai_opt1 != 1 && s.kanzai_opt1 != 2) return;
        size_t r = 1;
        while (r < m_out.size()) {
            if (m_out[r].row.Opt1 != 10) {
                ++r;
                continue;
            }
            const size_t first = r;
            while (r < m_out.size() && m_out[r].row.Opt1 == 10) ++r;
            if (r >= m_out.size()) break;   // a run that reaches the end gets no subtotal
            // A copy of the row after the run, so the subtotal takes over that row's key and
            // remaining fields. Its Opt1 is therefore not 10, and it cannot extend a run.
            OutputRow sub = m_out[r];
            sub.handMade = false;
            // The caption as the name and no specification: est2 carries a row's name as two fields, so a name
            // holding a further ";" would shift every later field of its line and come back as another row.
            sub.row.Name = FieldText(s.kanzai_opt2) + QStringLiteral(";");
            sub.row.Unit = s.kanzai_opt3;
            // The quantities hold the first and last row position of the run, not an amount: a run
            // in rows 3 to 7 gives 3 and 7. Inserting from top to bottom keeps them right, because
            // later runs already count the subtotals above them.
            sub.row.NetQuantity = Money::fromInt(static_cast<qint64>(first));
            sub.row.PresentQuantity = Money::fromInt(static_cast<qint64>(r - 1));
            sub.row.RowType = 192 + s.kanzai_opt1;
            m_out.insert(m_out.begin() + static_cast<std::ptrdiff_t>(r), sub);
            r += 1;
        }
    }

    const PipingRunInput& m_in;
    const DataSortSettings& s;
    const DataSortDigits& d;
    const DataSortNames& names;
    std::vector<TPickupRecord> m_takeoff;
    // Holds titles, merged records and added lines under their first keys. finalKey is applied
    // later, to the rows in m_out, so the group and system lookups work on this list and not on
    // that one.
    std::vector<TPickupRecord> m_work;
    std::vector<OutputRow> m_out;
};

// Buttons 1..4 stand for 0..3 decimals, and another number gives none. RoundTallyLabour subtracts
// 4 first, so its buttons are 5..8.
int decimalsOfPrecisionButton(int button) { return button >= 1 && button <= 4 ? button - 1 : 0; }

}  // namespace

Money PipeSortKey(int i, const DataSortSettings& s) {
    const bool inRange = i >= 1 && i <= kPipeElements;
    const qint64 a = inRange ? (i + 9) / 10 : 0;
    const Money b = inRange ? Money::fromRaw(1000 * ((i - 1) % 10)) : Money();
    if (s.calcOpt(1)) return Money::fromInt(11998) + b;
    if (s.calcOpt(2)) return Money::fromInt(11998);
    // Element 13 is group 2, system 3: 1200 × 2 - 2 + 0.2 = 2398.2, close to the end of the
    // group's band, so the added lines follow its pipes.
    return Money::fromInt(1200 * a - 2) + b;
}

Money AccessoryBaseKey(int j) {
    const int k = (j - 1) / 10 + 1;
    const int sys = (j - 1) % 10 + 1;
    // Element 23 is group 3, system 3: 14999 + 6000 + 0.2 = 20999.2, near the end of that group's
    // range 18001..21000.
    return Money::fromInt(14999 + 3000 * (k - 1)) + Money::fromRaw(1000 * (sys - 1));
}

Money RoundTallyQuantity(Money v, const DataSortSettings& s) {
    return roundDecimals(v, decimalsOfPrecisionButton(s.Many_Effective_B), cutOfButton(s.Many_Process_B));
}

Money RoundTallyLabour(Money v, const DataSortSettings& s) {
    return roundDecimals(v, decimalsOfPrecisionButton(s.Many_Effective_A - 4), cutOfButton(s.Many_Process_A - 3));
}

Money RoundSheetQuantity(Money v, const DataSortDigits& d) {
    // A digit setting outside 1..3 counts as one decimal. The cut buttons are numbered 4..6 here
    // and 7..9 for labour.
    const int decimals = d.quantity >= 1 && d.quantity <= 3 ? d.quantity : 1;
    return roundDecimals(v, decimals, cutOfButton(d.amountCut - 3));
}

Money RoundLabourQuantity(Money v, const DataSortDigits& d) {
    const int decimals = d.quantity >= 1 && d.quantity <= 3 ? d.quantity : 1;
    return roundDecimals(v, decimals, cutOfButton(d.labourCut - 6));
}

Money RoundYen(Money v, const DataSortDigits& d) { return roundDecimals(v, 0, cutOfButton(d.amountCut - 3)); }

std::vector<TItemRecord> RunPipingAggregation(const PipingRunInput& input) { return PipingRun(input).run(); }

bool SortExeucute(qint32 sheet, const DataSortSettings& settings, const DataSortDigits& digits,
                  const DataSortNames& names, Money quantityPrecision, QString* errorString) {
    PipingRunInput in;
    in.takeoff = ReadRecordFile<TPickupRecord>(PickupWorkPath(sheet));
    // The kept rows come from the very file that is rewritten below, so it must be read before the
    // write.
    in.previousRows = ReadRecordFile<TItemRecord>(ItemWorkPath(sheet));
    in.settings = settings;
    in.digits = digits;
    in.names = names;
    in.sheet = sheet;
    in.quantityPrecision = quantityPrecision;
    std::vector<TItemRecord> rows(1, TItemRecord());
    for (TItemRecord& r : RunPipingAggregation(in)) rows.push_back(std::move(r));
    // A failure here ends the call before the settings are touched, so they are saved only once
    // the new rows are written.
    if (!WriteRecordFile(ItemWorkPath(sheet), rows, 1, errorString)) return false;
    return WriteSortSettings(DataSortWorkPath(sheet), settings, errorString);
}
