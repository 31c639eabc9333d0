#include "entry/Udactcalc.h"

#include "common/Udactcalc.h"

#include <array>

namespace entry {

// The names live in the common tables, whose entry 0 is the take-off grid's empty choice; calcopt counts from 0.
QString DuctAreaFormulaName(int calcopt1) {
    return calcopt1 < 0 ? QString() : ::DuctAreaFormulas.value(calcopt1 + 1);
}
QString DuctKindName(int calcopt2) { return calcopt2 < 0 ? QString() : ::DuctKinds.value(calcopt2 + 1); }

namespace {

Money metres(qint64 mm) { return Money::fromInt(mm).dividedBy(1000); }

// s = W/1000 + H/1000 and a = W/1000 x H/1000, each kept to four decimals.
Money sideSum(qint64 w, qint64 h) { return metres(w) + metres(h); }
Money faceArea(qint64 w, qint64 h) { return metres(w) * metres(h); }

// Upper bounds of the size bands and the gauge of each band; the last band has no bound.
constexpr std::array<quint64, 5> kBandTop{450, 750, 1200, 1500, 2200};
using GaugeRow = std::array<const char*, 6>;
constexpr GaugeRow kLowPressure{"0.5mm", "0.6mm", "0.8mm", "0.8mm", "1.0mm", "1.2mm"};
constexpr GaugeRow kSmokeExhaust{"0.8mm", "1.0mm", "1.0mm", "1.2mm", "1.2mm", "1.2mm"};
constexpr GaugeRow kAssembledChamber{"1.0mm", "1.0mm", "1.0mm", "1.0mm", "1.0mm", "1.2mm"};
constexpr GaugeRow kBox{"0.5mm", "0.6mm", "0.8mm", "0.8mm", "0.8mm", "0.8mm"};

QString gaugeOf(const GaugeRow& row, qint64 x) {
    // Compared unsigned: a negative size lands in the last band.
    const auto ux = static_cast<quint64>(x);
    std::size_t band = 0;
    while (band < kBandTop.size() && ux > kBandTop[band]) ++band;
    return QString::fromLatin1(row[band]);
}

}  // namespace

Money GetPerimeter(qint64 w, qint64 h) { return sideSum(w, h) * 2; }
Money GetPerimeterL(qint64 w, qint64 h) { return GetPerimeter(w, h); }

Money GetChamberArea(qint64 w, qint64 h, qint64 l) {
    return sideSum(w, h) * 2 * metres(l) + faceArea(w, h) * 2;
}
Money GetChamberArea3(qint64 w, qint64 h, qint64 l) {
    return sideSum(w, h) * 2 * metres(l) + faceArea(w, h);
}
Money GetChamberArea4(qint64 w, qint64 h, qint64 l) { return GetChamberArea(w, h, l); }
Money GetChamberArea5(qint64 w, qint64 h, qint64 l) { return GetChamberArea(w, h, l); }

QString GaugeLowPressure(qint64 x) { return gaugeOf(kLowPressure, x); }
QString GaugeSmokeExhaust(qint64 x) { return gaugeOf(kSmokeExhaust, x); }
QString GaugeChamber(qint64 x) { return gaugeOf(kLowPressure, x); }
QString GaugeAssembledChamber(qint64 x) { return gaugeOf(kAssembledChamber, x); }
QString GaugeBox(qint64 x) { return gaugeOf(kBox, x); }
QString GaugeSlotBox(qint64 x) { return gaugeOf(kBox, x); }
QString GaugeCornerBolt(qint64 x) { return gaugeOf(kBox, x); }

QString GaugeForRule(int calcopt2, qint64 w, qint64 h) {
    switch (calcopt2) {
    case 0: return GaugeLowPressure(w);
    case 1: return GaugeSmokeExhaust(w);
    case 2: return GaugeChamber(w);
    case 3: return GaugeAssembledChamber(w);
    case 4: return GaugeBox(w);
    case 5: return GaugeSlotBox(h);
    case 6: return GaugeCornerBolt(w);
    default: return QString();
    }
}

Money RoundBy(Money value, RoundingRule rule) {
    if (rule.unit.isZero() || rule.unit.isNegative()) return value;
    // value / unit + cut, truncated toward zero, counted in units. Worked on the exact ten-thousandths: a
    // quotient kept to four decimals first would round 9.9999 yen up to 1.0000 tens before truncating.
    const __int128 v = value.raw();
    const __int128 u = rule.unit.raw();
    const __int128 c = rule.cut.raw();
    const __int128 units = (v * 10000 + c * u) / (u * 10000);
    return Money::fromRaw(money_detail::saturate(units * u));
}

Money CutLevelOfItem(int item) {
    switch (item) {
    case 1: return Money::fromParts(0, 9000);
    case 2: return Money();
    default: return Money::fromParts(0, 5000);
    }
}

RoundingRule QuantityRounding(int effectiveItem, int processItem) {
    static const std::array<Money, 4> units{Money::fromParts(0, 1000), Money::fromParts(0, 100),
                                            Money::fromParts(0, 10), Money::fromInt(1)};
    const Money unit = effectiveItem >= 0 && effectiveItem < 4 ? units[effectiveItem] : units[0];
    return RoundingRule{unit, CutLevelOfItem(processItem)};
}

RoundingRule PriceRounding(int effectiveItem, int processItem) {
    qint64 unit = 1;
    for (int i = 0; i < effectiveItem && i < 5; ++i) unit *= 10;
    return RoundingRule{Money::fromInt(unit), CutLevelOfItem(processItem)};
}

AreaLineResult ApplyAreaFormula(const AreaLineInput& in) {
    AreaLineResult r;
    r.name = in.name;
    r.specification = in.size;
    r.netPrice = in.netPrice;
    r.submittedPrice = in.submittedPrice;
    switch (in.formula) {
    case 0: {
        // A straight run: the counts are its length in metres, times the rounded perimeter.
        const Money u = RoundBy(GetPerimeter(in.w, in.h), in.quantity);
        r.netUnitArea = r.submittedUnitArea = u;
        r.netQuantity = u * in.netCount;
        r.submittedQuantity = u * in.submittedCount;
        break;
    }
    case 1: {
        const Money p = GetPerimeterL(in.w, in.h);
        r.netQuantity = RoundBy(p * in.netCount, in.quantity);
        r.submittedQuantity = RoundBy(p * in.submittedCount, in.quantity);
        break;
    }
    case 2: {
        // A chamber priced whole: prices per square metre become prices per chamber, counted in chambers.
        const Money u = RoundBy(GetChamberArea(in.w, in.h, in.l), in.quantity);
        r.name = in.name + QLatin1Char(' ') + in.size;
        r.specification = in.wText.toPlainString() + QStringLiteral("×") + in.hText.toPlainString() +
                          QStringLiteral("×") + in.lText.toPlainString();
        r.netUnitArea = r.submittedUnitArea = u;
        r.netQuantity = in.netCount;
        r.submittedQuantity = in.submittedCount;
        r.netPrice = (u * in.netPrice).truncated();
        r.submittedPrice = RoundBy(u * in.submittedPrice, in.price);
        break;
    }
    case 3:
    case 4:
    case 5: {
        // One chamber's surface is the quantity on both sides; the counts are not used.
        const Money a = in.formula == 3   ? GetChamberArea3(in.w, in.h, in.l)
                        : in.formula == 4 ? GetChamberArea4(in.w, in.h, in.l)
                                          : GetChamberArea5(in.w, in.h, in.l);
        r.netQuantity = r.submittedQuantity = RoundBy(a, in.quantity);
        break;
    }
    default:
        break;
    }
    return r;
}

}  // namespace entry
