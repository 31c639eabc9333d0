#pragma once
// Money, rates and quantities: a signed 64-bit count of ten-thousandths (four decimals), exact.
// Products and quotients are computed with 128-bit intermediates and stored back to four decimals rounded to
// nearest, ties to even (what the old extended-precision arithmetic gave for these exact values); any further
// truncation is a named, separate step. Nothing here ever goes through double.

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <optional>

namespace money_detail {
// Rounds n / d to the nearest integer, ties to even (d > 0). Used by the exact products and quotients.
__int128 divRoundHalfEven(__int128 n, __int128 d);
// The same for 64-bit operands (0 < d < 2^61), the fast path of products and quotients of small operands.
qint64 divRoundHalfEven64(qint64 n, qint64 d);
// The same by a constant divisor: a multiplication instead of a division, inline where products are formed.
template <qint64 D>
constexpr qint64 divRoundHalfEvenBy(qint64 n) {
    qint64 q = n / D;
    const qint64 r = n % D;  // same sign as n
    const qint64 twice = (r < 0 ? -r : r) * 2;
    if (twice > D || (twice == D && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    return q;
}
// The value, or the nearest end of the range with the overflow noted.
qint64 saturate(__int128 v);
// Whether a product of these raw values certainly fits 63 bits (each below 2^31 in magnitude).
constexpr bool smallOperands(qint64 a, qint64 b) {
    return static_cast<quint64>(a) + 0x7FFFFFFFull <= 0xFFFFFFFEull &&
           static_cast<quint64>(b) + 0x7FFFFFFFull <= 0xFFFFFFFEull;
}
}  // namespace money_detail

class Money {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { return Money(raw); }
    static constexpr Money fromInt(qint64 whole) { return Money(whole * kScale); }
    // units and ten-thousandths: fromParts(12, 5000) == 12.5; the sign of `whole` applies to both
    static constexpr Money fromParts(qint64 whole, qint64 tenThousandths) {
        return Money(whole < 0 ? whole * kScale - tenThousandths : whole * kScale + tenThousandths);
    }

    constexpr qint64 raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr bool isWhole() const { return m_raw % kScale == 0; }

    // Sums, differences and products that leave the range give the nearest end of the range and note the
    // overflow (overflowed()): a caller that shows or stores amounts checks it and refuses the result.
    constexpr Money operator-() const { return m_raw == kMin ? Money(overflowAt(kMax)) : Money(-m_raw); }
    constexpr Money operator+(Money o) const {
        qint64 r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r)) return Money(overflowAt(o.m_raw > 0 ? kMax : kMin));
        return Money(r);
    }
    constexpr Money operator-(Money o) const {
        qint64 r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r)) return Money(overflowAt(o.m_raw < 0 ? kMax : kMin));
        return Money(r);
    }
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }

    // The overflow note of this thread: set by any arithmetic above that left the range, cleared here.
    static bool overflowed() { return t_overflow; }
    static void clearOverflow() { t_overflow = false; }
    static void noteOverflow() { t_overflow = true; }
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool operator==(const Money&) const = default;

    // Exact product, stored back to four decimals (nearest, ties to even). Saturates and notes an overflow.
    // A product of raw values that fits 64 bits (checked) is formed inline; the rest through 128 bits.
    Money operator*(Money o) const {
        qint64 p = 0;
        if (!__builtin_mul_overflow(m_raw, o.m_raw, &p)) return Money(money_detail::divRoundHalfEvenBy<kScale>(p));
        return wideProduct(o);
    }
    Money operator*(qint64 n) const;
    // Exact quotient, stored back to four decimals (nearest, ties to even). Division by zero gives 0 and
    // sets `*divByZero` when given.
    Money dividedBy(Money o, bool* divByZero = nullptr) const;
    Money dividedBy(qint64 n, bool* divByZero = nullptr) const;

    // Whole units toward zero (Trunc).
    constexpr qint64 truncToInt() const { return m_raw / kScale; }
    constexpr Money truncated() const { return Money((m_raw / kScale) * kScale); }
    // Whole units, half away from zero (Round of the exact decimal value, as decimal text rounding does).
    qint64 roundToIntHalfAway() const;
    // Four decimals kept to `decimals` (0..4) toward zero.
    Money truncatedTo(int decimals) const;

    // Plain decimal text: "." and no group separators, no trailing zeros, "0" for zero ("-12.5", "3000").
    QString toPlainString() const;
    // Fixed decimals, half away from zero on the exact value ("%.2F"); no group separators.
    QString toFixed(int decimals) const;

    // Parses "[blanks][sign]digits[.digits][e[sign]digits][blanks]". More than four decimals round to nearest,
    // ties to even. Strict: nullopt on anything else (the empty text included).
    static std::optional<Money> parse(QStringView text) { return parse(text, nullptr); }
    // The same; `outOfRange` tells a number too large for Money (nullopt too) from text that is no number.
    static std::optional<Money> parse(QStringView text, bool* outOfRange);
    // Lenient: 0 when the text does not parse.
    static Money parseOr0(QStringView text) { return parse(text).value_or(Money()); }

private:
    Money wideProduct(Money o) const;
    static constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    static constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    static constexpr qint64 overflowAt(qint64 end) {
        if (!std::is_constant_evaluated()) noteOverflow();
        return end;
    }
    explicit constexpr Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
    static inline thread_local bool t_overflow = false;
};

Q_DECLARE_METATYPE(Money)


