#pragma once
// The one rounding rule of every amount in an estimate, and the percentage and quantity helpers built on it.
//
// Arithmetic is exact: each expression (a product, a quotient, the cut added to it) is formed from the raw
// ten-thousandths with 128-bit intermediates and truncated toward zero only at its end, as the old
// extended-precision code did. A value that is kept (a labour product, a Money field) is stored back to four
// decimals, nearest, ties to even. Nothing here goes through double: in double, 3 × 12.7 + 0.9 truncates to 38
// where estimators have always got 39.
//
// None of these functions allocates.

#include "common/Money.h"
#include "estimate/data/EstimateDataSet.h"

#include <QString>

// Cut levels offered by the calculation settings.
inline constexpr Money kCutHalfUp = Money::fromParts(0, 5000);   // 四捨五入
inline constexpr Money kCutRaise = Money::fromParts(0, 9000);    // 切り上げ: raises fractions of at least 0.1
inline constexpr Money kCutDown = Money();                       // 切り捨て

// True for 0.5, 0.9 and 0, the three cut levels the settings can hold.
bool IsCutLevel(Money cut);

// Rounds `value` by a digit mode in index form (0..6: unit 10^n; 7, 8, 9: keep 2, 3, 4 significant digits of
// the integer part; 10, 100 .. 1000000: that unit; anything else: `value` unchanged) and a cut level:
// truncate(value ÷ unit + cut) × unit. The cut is added whatever the sign, so for negative values 0.5 moves
// toward zero (−1234 to tens gives −1220); estimates have always been rounded so.
Money RoundByMode(Money value, Money mode, Money cut);

// A digit mode kept in value form (the sheet's total digit mode, the estimate's KETA) as RoundByMode takes
// it: a value of 1 (whole yen) becomes 0, every other value stays.
Money DigitModeFromValueForm(Money valueForm);

// rate % of base in whole yen: truncate(rate × base ÷ 100 + cut); a rate of 0 gives 0 whatever the cut.
Money RateAmount(Money rate, Money base, Money cut);

// The quantity as the sheet grid shows it for a quantity precision of 10, 100 or 1000: fixed one, two or three
// decimals right-aligned in 7, 6 or 5 characters (a longer number is not cut). Any other precision: empty.
QString FormatQuantity(Money quantity, Money quantityPrecision);
// The same for the current sheet of `ds`. Its precision is read as the sheet engine reads it (a value other than
// 10, 100 or 1000 counts as 100), so the grid always shows the decimals the amounts were computed with.
QString FormatQuantity(const EstimateDataSet& ds, Money quantity);

// Exact helpers of the totals engine. Each forms its whole expression, the cut included, exactly and truncates
// it toward zero to whole yen.
namespace rounding {

// truncate(a × b + cut): the amount of a quantity at a unit price.
Money TruncProduct(Money a, Money b, Money cut);
// The same, inline for the sheet engine's rows: with a cut of at most one unit the exact expression is formed in
// 64 bits whenever it fits (checked); anything else goes to TruncProduct.
inline Money TruncProductFast(Money a, Money b, Money cut) {
    qint64 product = 0, sum = 0;
    if (cut.raw() >= -Money::kScale && cut.raw() <= Money::kScale &&
        !__builtin_mul_overflow(a.raw(), b.raw(), &product) &&
        !__builtin_add_overflow(product, cut.raw() * Money::kScale, &sum))
        return Money::fromRaw(sum / (Money::kScale * Money::kScale) * Money::kScale);
    return TruncProduct(a, b, cut);
}
// truncate(a × b ÷ divisor + cut).
Money TruncProductDiv(Money a, Money b, qint64 divisor, Money cut);
// truncate(a × b ÷ 100 + cut), inline for the sheet engine's rates: with a cut of at most one unit the exact
// expression is formed in 64 bits whenever it fits (checked); anything else goes to TruncProductDiv.
inline Money TruncPercentFast(Money a, Money b, Money cut) {
    constexpr qint64 d = Money::kScale * 100;
    qint64 product = 0, sum = 0;
    if (cut.raw() >= -Money::kScale && cut.raw() <= Money::kScale &&
        !__builtin_mul_overflow(a.raw(), b.raw(), &product) && !__builtin_add_overflow(product, cut.raw() * d, &sum))
        return Money::fromRaw(sum / (d * Money::kScale) * Money::kScale);
    return TruncProductDiv(a, b, 100, cut);
}
// RateAmount, inline for the sheet engine.
inline Money RateAmountFast(Money rate, Money base, Money cut) {
    if (rate.isZero()) return Money();
    return TruncPercentFast(rate, base, cut);
}
// truncate(v × r1 ÷ 100 × r2 ÷ 100 × r3 ÷ 100 + cut): the statutory welfare formula.
Money TruncWelfare(Money v, Money r1, Money r2, Money r3, Money cut);
// truncate(q × p + cut) ÷ p for p of 10, 100 or 1000: a quantity cut to the sheet's quantity precision.
Money TruncToPrecision(Money q, qint64 p, Money cut);
// The same, inline for the sheet engine's rows: for the quantity precisions 10, 100 and 1000, a quantity below
// 2^31 and a cut of at most one unit, truncate(q × p + cut) is a whole number that p divides exactly once stored
// back, all in 64 bits; anything else goes to TruncToPrecision.
inline Money TruncToPrecisionFast(Money q, qint64 p, Money cut) {
    if (money_detail::smallOperands(q.raw(), 0) && cut.raw() >= -Money::kScale && cut.raw() <= Money::kScale) {
        switch (p) {
        case 10: return Money::fromRaw((q.raw() * 10 + cut.raw()) / Money::kScale * Money::kScale / 10);
        case 100: return Money::fromRaw((q.raw() * 100 + cut.raw()) / Money::kScale * Money::kScale / 100);
        case 1000: return Money::fromRaw((q.raw() * 1000 + cut.raw()) / Money::kScale * Money::kScale / 1000);
        default: break;
        }
    }
    return TruncToPrecision(q, p, cut);
}
// Digits of the integer part of |v| (0 gives 1).
int IntegerDigits(Money v);

}  // namespace rounding
