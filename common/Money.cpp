/*
 * Carries out the arithmetic and text conversion of four-decimal fixed-point values held as raw
 * counts of ten-thousandths. Products and quotients are formed at 128 bits where 64 might not hold
 * them, then rounded and narrowed; a result beyond the range becomes its nearest end and sets the
 * thread's overflow note. Parsing keeps an exact decimal mantissa and rescales it to the raw count
 * at the end. Ties go to even in products, quotients and parsing, but away from zero in toFixed
 * and roundToIntHalfAway.
 */
#include "common/Money.h"

#include <algorithm>
#include <limits>

namespace money_detail {

// Integer division truncates toward zero, so the remainder decides whether q moves one step
// further out. With d = 10, n = 25 leaves q = 2 and a tie, and the even 2 stays; n = 35 leaves the
// odd 3, which becomes 4. A negative d is turned positive first, because the tie test compares
// against d itself.
__int128 divRoundHalfEven(__int128 n, __int128 d) {
    if (d < 0) { n = -n; d = -d; }
    __int128 q = n / d;
    __int128 r = n % d;  // same sign as n
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    return q;
}

qint64 divRoundHalfEven64(qint64 n, qint64 d) {
    // The divisors of products (the scale) and of quantity cuts (10, 100, 1000) as constants: a multiplication
    // instead of a division.
    switch (d) {
    case 10: return divRoundHalfEvenBy<10>(n);
    case 100: return divRoundHalfEvenBy<100>(n);
    case 1000: return divRoundHalfEvenBy<1000>(n);
    case 10000: return divRoundHalfEvenBy<10000>(n);
    default: {
        qint64 q = n / d;
        const qint64 r = n % d;  // same sign as n
        // The bound on d matters here: |r| is below d, so under 2^61 the doubled remainder stays
        // inside 64 bits.
        const qint64 twice = (r < 0 ? -r : r) * 2;
        if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
        return q;
    }
    }
}

// The comparisons run at 128 bits, before the cast; after it an excess would already have wrapped.
qint64 saturate(__int128 v) {
    if (v > std::numeric_limits<qint64>::max()) {
        Money::noteOverflow();
        return std::numeric_limits<qint64>::max();
    }
    if (v < std::numeric_limits<qint64>::min()) {
        Money::noteOverflow();
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(v);
}

}  // namespace money_detail

using money_detail::divRoundHalfEven;
using money_detail::saturate;

namespace {
// The raw count of one unit of the last kept decimal, for 0..4 decimals kept.
qint64 unitOfDecimals(int decimals) {
    static constexpr qint64 kUnits[] = {10000, 1000, 100, 10, 1};
    return kUnits[decimals];
}
}  // namespace

Money Money::wideProduct(Money o) const {
    // The product of two raw counts carries the scale twice, so one factor is divided out: 1.5 *
    // 2.5 is 15000 * 25000 = 375000000, and over 10000 that is 37500, or 3.75.
    const __int128 p = static_cast<__int128>(m_raw) * o.m_raw;
    return Money(saturate(divRoundHalfEven(p, kScale)));
}

Money Money::operator*(qint64 n) const {
    qint64 r = 0;
    // The multiplier is a plain count without a scale, so nothing is divided out or rounded. The
    // 128-bit product is formed only after the 64-bit one has overflowed.
    if (!__builtin_mul_overflow(m_raw, n, &r)) return Money(r);
    return Money(saturate(static_cast<__int128>(m_raw) * n));
}

Money Money::dividedBy(Money o, bool* divByZero) const {
    if (o.m_raw == 0) {
        if (divByZero) *divByZero = true;
        return Money();
    }
    if (divByZero) *divByZero = false;
    // Dividing raw by raw cancels the scale, so it is multiplied in beforehand: 1 / 3 becomes
    // 100000000 / 30000, rounded to 3333, or 0.3333.
    const __int128 n = static_cast<__int128>(m_raw) * kScale;
    return Money(saturate(divRoundHalfEven(n, o.m_raw)));
}

Money Money::dividedBy(qint64 n, bool* divByZero) const {
    if (n == 0) {
        if (divByZero) *divByZero = true;
        return Money();
    }
    if (divByZero) *divByZero = false;
    // Negative divisors and those from 2^61 up break the precondition of the 64-bit helper and
    // take the wide path. That path also catches the lowest raw value divided by -1, whose result
    // exceeds the range by one and is saturated.
    if (n > 0 && n < (qint64(1) << 61)) return Money(money_detail::divRoundHalfEven64(m_raw, n));
    return Money(saturate(divRoundHalfEven(m_raw, n)));
}

qint64 Money::roundToIntHalfAway() const {
    const qint64 q = m_raw / kScale;
    const qint64 r = m_raw % kScale;
    // The remainder has the sign of the value, so each direction has its own test: 2.5 gives q =
    // 2, r = 5000 and then 3, while -2.5 gives -3.
    if (r >= kScale / 2) return q + 1;
    if (r <= -kScale / 2) return q - 1;
    return q;
}

Money Money::truncatedTo(int decimals) const {
    // Four or more decimals leave the value as it is, and a negative count is treated as 0, which
    // keeps the table index in range. With 2 decimals, 12.3456 is 123456 / 100 * 100 = 123400, or
    // 12.34.
    if (decimals >= 4) return *this;
    const qint64 unit = unitOfDecimals(decimals < 0 ? 0 : decimals);
    return Money((m_raw / unit) * unit);
}

QString Money::toPlainString() const {
    const bool neg = m_raw < 0;
    // Negating in unsigned arithmetic gives the magnitude of the lowest raw value too, which has
    // no positive counterpart in 64 bits.
    const unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(m_raw) : static_cast<unsigned long long>(m_raw);
    const unsigned long long whole = a / kScale;
    unsigned long long frac = a % kScale;
    QString s = QString::number(whole);
    if (frac != 0) {
        // Padding comes before the zeros are chopped: raw 10500 leaves frac 500, which becomes
        // "0500", then "05", giving "1.05" rather than "1.5".
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char('.') + f;
    }
    if (neg) s.prepend(QLatin1Char('-'));
    return s;
}

QString Money::toFixed(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    const qint64 unit = unitOfDecimals(decimals);
    const bool neg = m_raw < 0;
    unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(m_raw) : static_cast<unsigned long long>(m_raw);
    // half away from zero on the magnitude
    unsigned long long scaled = a / unit;
    // For 1.235 at two decimals, 12350 / 100 is 123 with 50 left over; doubled, that reaches the
    // unit, so scaled becomes 124. It is then split by div = 100 into 1 and 24. Rounding before
    // the split lets a carry reach the whole part, as in 1.999 to "2.00".
    if ((a % unit) * 2 >= static_cast<unsigned long long>(unit) && unit > 1) ++scaled;
    const unsigned long long div = static_cast<unsigned long long>(kScale / unit);
    const unsigned long long whole = scaled / div;
    const unsigned long long frac = scaled % div;
    QString s = QString::number(whole);
    if (decimals > 0) s += QLatin1Char('.') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    // The sign depends on the rounded figure, so -0.004 at two decimals reads "0.00" without a
    // minus.
    if (neg && scaled != 0) s.prepend(QLatin1Char('-'));
    return s;
}

std::optional<Money> Money::parse(QStringView text, bool* outOfRange) {
    if (outOfRange) *outOfRange = false;
    auto tooLarge = [outOfRange]() -> std::optional<Money> {
        if (outOfRange) *outOfRange = true;
        return std::nullopt;
    };
    qsizetype i = 0, n = text.size();
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (i < n && isBlank(text[i])) ++i;
    while (n > i && isBlank(text[n - 1])) --n;
    if (i >= n) return std::nullopt;
    bool neg = false;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        neg = text[i] == QLatin1Char('-');
        ++i;
    }
    // Collect the digits as an exact decimal: mantissa digits and the position of the decimal point.
    __int128 mant = 0;
    int scale = 0;           // digits after the point kept in mant
    int dropped = 0;         // integer digits not kept because mant is full (never in practice)
    bool any = false, point = false, sticky = false;
    int firstDropped = -1;
    const __int128 kLimit = static_cast<__int128>(1) << 100;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            any = true;
            const int d = c.unicode() - '0';
            // Below 2^100 another digit cannot overflow 128 bits. The mantissa never shrinks, so
            // once it passes the limit the remaining digits are noted but not added.
            if (mant < kLimit) {
                mant = mant * 10 + d;
                if (point) ++scale;
            } else {
                if (firstDropped < 0) firstDropped = d; else if (d) sticky = true;
                if (!point) ++dropped;
            }
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) return std::nullopt;
    int exp = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool eneg = false;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            eneg = text[i] == QLatin1Char('-');
            ++i;
        }
        bool edigits = false;
        for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
            edigits = true;
            // The exponent stops growing once it reaches 10000, so it stays within 99999 and the
            // shift fits an int; further digits are still consumed as part of the number.
            if (exp < 10000) exp = exp * 10 + (text[i].unicode() - '0');
        }
        if (!edigits) return std::nullopt;
        if (eneg) exp = -exp;
    }
    if (i != n) return std::nullopt;
    // value = mant * 10^(dropped + exp - scale); we want value * 10^4
    int shift = dropped + exp - scale + 4;
    if (firstDropped >= 0 || sticky) {
        // More than ~30 significant digits: far outside the range anyway.
        if (shift >= 0) return tooLarge();
    }
    // "12.5" has mantissa 125 and scale 1, so the shift is 3 and the raw count 125000.
    __int128 v = mant;
    if (shift > 0) {
        for (int k = 0; k < shift; ++k) {
            v *= 10;
            // Testing after each step ends the loop long before 128 bits could overflow, even for
            // a huge exponent.
            if (v > static_cast<__int128>(std::numeric_limits<qint64>::max()) + 1) return tooLarge();
        }
    } else if (shift < 0) {
        // 10^38 is the largest power of ten a signed 128-bit integer holds. For smaller shifts the
        // mantissa is far below half the divisor, so the result is 0 anyway.
        if (shift < -38) {
            v = 0;
        } else {
            __int128 d = 1;
            for (int k = 0; k < -shift; ++k) d *= 10;
            // "1.23455" has shift -1: 123455 / 10 is a tie above the odd 12345, so the raw count
            // is 12346.
            v = divRoundHalfEven(v, d);
        }
    }
    if (neg) v = -v;
    // The sign is applied before this test because the negative end reaches one count further than
    // the positive one.
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min()) return tooLarge();
    return Money::fromRaw(static_cast<qint64>(v));
}
