#include "estimate/data/Rounding.h"

namespace {

using money_detail::divRoundHalfEven;
using money_detail::saturate;

constexpr qint64 kScale = Money::kScale;

// truncate(n / d + cut), where n / d is a value in raw ten-thousandths, formed exactly: the whole expression
// ends in a truncation, so no intermediate is rounded (rounding the quotient to four decimals first would take
// 1,499,999 to 2,000,000 when it is rounded to millions).
Money truncExact(__int128 n, __int128 d, Money cut) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 sum = 0;
    if (__builtin_add_overflow(n, static_cast<__int128>(cut.raw()) * d, &sum)) sum = n;
    return Money::fromRaw(saturate(sum / (d * kScale) * kScale));
}

// A value n / d in raw ten-thousandths stored back as Money (nearest, ties to even).
Money storedBack(__int128 n, __int128 d) { return Money::fromRaw(saturate(divRoundHalfEven(n, d))); }

qint64 pow10(int n) {
    qint64 u = 1;
    while (n-- > 0) u *= 10;
    return u;
}

// The rounding unit of a digit mode in index form, or 0 when the mode leaves the value unchanged.
qint64 unitOf(Money value, Money mode) {
    const qint64 n = mode.truncToInt();
    if (n >= 0 && n <= 6) return pow10(static_cast<int>(n));
    if (n >= 7 && n <= 9) {
        // Significant digits are those of the whole yen: a sign or decimals do not make a value "longer".
        const int drop = rounding::IntegerDigits(value) - static_cast<int>(n - 5);
        return drop <= 0 ? 0 : pow10(drop);
    }
    switch (n) {
    case 10: case 100: case 1000: case 10000: case 100000: case 1000000:
        return n;
    default:
        return 0;
    }
}

}  // namespace

bool IsCutLevel(Money cut) { return cut == kCutHalfUp || cut == kCutRaise || cut == kCutDown; }

Money RoundByMode(Money value, Money mode, Money cut) {
    const qint64 unit = unitOf(value, mode);
    if (unit == 0) return value;
    // The same expression in 64 bits when it fits (units up to 10^6, cuts of at most one unit), as it nearly
    // always does; 128 bits otherwise.
    qint64 sum = 0;
    if (unit <= 1000000 && cut.raw() >= -kScale && cut.raw() <= kScale &&
        !__builtin_add_overflow(value.raw(), cut.raw() * unit, &sum))
        return Money::fromRaw(sum / (unit * kScale) * kScale) * unit;
    return truncExact(value.raw(), unit, cut) * unit;
}

Money DigitModeFromValueForm(Money valueForm) {
    return valueForm == Money::fromInt(1) ? Money() : valueForm;
}

Money RateAmount(Money rate, Money base, Money cut) {
    if (rate.isZero()) return Money();
    return rounding::TruncProductDiv(rate, base, 100, cut);
}

QString FormatQuantity(Money quantity, Money quantityPrecision) {
    int decimals = 0;
    int width = 0;
    if (quantityPrecision == Money::fromInt(10)) {
        decimals = 1;
        width = 7;
    } else if (quantityPrecision == Money::fromInt(100)) {
        decimals = 2;
        width = 6;
    } else if (quantityPrecision == Money::fromInt(1000)) {
        decimals = 3;
        width = 5;
    } else {
        return QString();
    }
    return quantity.toFixed(decimals).rightJustified(width, QLatin1Char(' '));
}

QString FormatQuantity(const EstimateDataSet& ds, Money quantity) {
    return FormatQuantity(quantity, NormalizeQuantityPrecision(ds.CalcSettings.QuantityPrecision));
}

namespace {

// truncExact for a product of small operands (money_detail::smallOperands: |n| < 2^62) and a divisor d of at
// most 10^6 with a cut of at most one unit: n + cut × d and d × kScale stay far inside 64 bits, so the same
// exact expression needs no 128-bit division.
Money truncExact64(qint64 n, qint64 d, Money cut) {
    const qint64 sum = n + cut.raw() * d;
    return Money::fromRaw(sum / (d * kScale) * kScale);
}

bool smallCut(Money cut) { return cut.raw() >= -kScale && cut.raw() <= kScale; }

}  // namespace

namespace rounding {

Money TruncProduct(Money a, Money b, Money cut) {
    if (money_detail::smallOperands(a.raw(), b.raw()) && smallCut(cut))
        return truncExact64(a.raw() * b.raw(), kScale, cut);
    return truncExact(static_cast<__int128>(a.raw()) * b.raw(), kScale, cut);
}

Money TruncProductDiv(Money a, Money b, qint64 divisor, Money cut) {
    if (divisor > 0 && divisor <= 100 && money_detail::smallOperands(a.raw(), b.raw()) && smallCut(cut))
        return truncExact64(a.raw() * b.raw(), kScale * divisor, cut);
    return truncExact(static_cast<__int128>(a.raw()) * b.raw(), static_cast<__int128>(kScale) * divisor, cut);
}

Money TruncWelfare(Money v, Money r1, Money r2, Money r3, Money cut) {
    // v·r1·r2·r3 in raw units carries a factor 10^16 and the three percentages 10^6: the exact form fits in
    // 128 bits for any real estimate; beyond that the factors are stored back one at a time.
    __int128 n = v.raw();
    __int128 d = 1;
    bool fits = true;
    for (const Money r : {r1, r2, r3}) {
        if (__builtin_mul_overflow(n, static_cast<__int128>(r.raw()), &n)) {
            fits = false;
            break;
        }
        d *= kScale * 100;
    }
    if (fits) return truncExact(n, d, cut);
    Money t = v;
    for (const Money r : {r1, r2, r3})
        t = storedBack(static_cast<__int128>(t.raw()) * r.raw(), static_cast<__int128>(kScale) * 100);
    return (t + cut).truncated();
}

Money TruncToPrecision(Money q, qint64 p, Money cut) {
    if (p <= 0) return q;
    if (p <= 1000 && money_detail::smallOperands(q.raw(), p) && smallCut(cut)) {
        // The same expression in 64 bits: |q × p| < 2^62 and the cut adds at most one unit.
        const qint64 t = truncExact64(q.raw() * p, 1, cut).raw();
        return Money::fromRaw(money_detail::divRoundHalfEven64(t, p));
    }
    return truncExact(static_cast<__int128>(q.raw()) * p, 1, cut).dividedBy(p);
}

int IntegerDigits(Money v) {
    const qint64 raw = v.raw();
    unsigned long long whole =
        (raw < 0 ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw)) / kScale;
    int digits = 1;
    while (whole >= 10) {
        whole /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace rounding
