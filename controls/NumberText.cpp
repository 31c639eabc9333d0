/*
 * Turns numbers into the text of an edit field and back, and works out what keys, pastes and arrow
 * steps do to them. Decimal output first becomes 15 significant digits and is then rounded,
 * grouped and padded as text, so rounding acts on decimal digits and not on binary fractions.
 * formatNumber ties this together: it limits the value, builds the text and parses that text
 * again, so that number and display agree. The editing functions take text, caret and selection
 * and return the new state; nothing is remembered between calls.
 */
#include "controls/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace controls {

namespace {

// ASCII digits alone count; QChar::isDigit would also accept full-width ones, which the
// conversions here cannot read.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isHexLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}
bool isSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

// 15 significant digits of x: the digits without trailing zeros, the decimal exponent and the sign.
struct Digits {
    bool negative = false;
    QString digits;  // at least one digit
    // The power of ten of the first digit: 1234.5 is digits "12345" with exponent 3.
    int exponent = 0;
};

// Zero, infinities and NaN all come out as a plain "0" with exponent 0, so the callers need no
// case of their own for them.
Digits significantDigits(long double x) {
    Digits d;
    if (x == 0 || !std::isfinite(x)) {
        d.digits = QStringLiteral("0");
        return d;
    }
    char buf[64];
    // Precision 14 means one digit before the point and 14 after it, 15 in all. This rounding
    // hides binary noise: 0.30000000000000004 becomes digits "3" with exponent -1.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = s.find('e');
    for (std::size_t k = i; k < e; ++k)
        if (s[k] != '.') d.digits.append(QLatin1Char(s[k]));
    d.exponent = std::stoi(s.substr(e + 1));
    while (d.digits.size() > 1 && d.digits.endsWith(QLatin1Char('0'))) d.digits.chop(1);
    return d;
}

// Places the separator by the exponent: "12345" with 3 gives 1234.5, "12" with 4 is padded to
// 12000, and "5" with -3 gets two zeros in front and gives 0.005.
QString fixedFromDigits(const Digits& d, QChar sep) {
    QString intPart, frac;
    if (d.exponent >= 0) {
        intPart = d.digits.left(d.exponent + 1);
        while (intPart.size() < d.exponent + 1) intPart.append(QLatin1Char('0'));
        frac = d.digits.mid(d.exponent + 1);
    } else {
        intPart = QStringLiteral("0");
        frac = QString(-d.exponent - 1, QLatin1Char('0')) + d.digits;
    }
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += intPart;
    if (!frac.isEmpty()) out += sep + frac;
    return out;
}

// Spaces are not control characters and stay in the text, so parseDecimal rejects a number with a
// space in it.
QString stripSeparatorsAndControls(const QString& t, QChar thousands) {
    QString out;
    out.reserve(t.size());
    for (QChar c : t)
        if (c != thousands && c.unicode() >= 32) out.append(c);
    return out;
}

// An empty text passes as well; callers for which that matters test for it themselves.
bool allDigits(QStringView s) {
    for (QChar c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Adds one to the magnitude of an integer text ("12" -> "13", "-0" -> "-1"); a "+" is dropped as reading the
// text as a number would drop it. nullopt when the text is no integer.
std::optional<QString> incrementMagnitude(const QString& intPart) {
    QString digits = intPart;
    bool negative = false;
    if (!digits.isEmpty() && isSign(digits.front())) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    if (!allDigits(digits)) return std::nullopt;
    while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits.remove(0, 1);
    if (digits.isEmpty()) digits = QStringLiteral("0");
    int i = digits.size() - 1;
    // Carries from the right: 199 becomes 200. If every digit was a 9, the loop runs out with i at
    // -1 and a 1 goes in front, so 999 becomes 1000.
    for (; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    if (i < 0) digits.prepend(QLatin1Char('1'));
    return negative ? QLatin1Char('-') + digits : digits;
}

std::optional<long double> readFloat(const std::string& s) {
    long double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed and the result finite; a number too large for the type is
    // refused.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A decimal text: optional sign, digits, at most one separator, at least one digit.
std::optional<long double> parseDecimal(const QString& raw, QChar sep, QChar thousands) {
    const QString t = stripSeparatorsAndControls(raw, thousands);
    // An empty field counts as 0, whereas a text with a sign or separator but no digit is refused
    // further down.
    if (t.isEmpty()) return 0.0L;
    int i = 0;
    bool negative = false;
    if (isSign(t[0])) {
        negative = t[0] == QLatin1Char('-');
        i = 1;
    }
    // The number is rebuilt with "." whatever separator the caller uses, because from_chars knows
    // no other decimal point.
    std::string ascii;
    bool anyDigit = false, hasSep = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            ascii.push_back(char(c.unicode()));
            anyDigit = true;
        } else if (c == sep && !hasSep) {
            ascii.push_back('.');
            hasSep = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (!hasSep) {
        // Whole numbers read exactly as 64-bit integers; beyond that range they still read, as floating values.
        const std::string signedText = (negative ? "-" : "") + ascii;
        // The sign is read together with the digits, since -9223372036854775808 fits into 64 bits
        // while its magnitude alone does not.
        qint64 n = 0;
        const auto r = std::from_chars(signedText.data(), signedText.data() + signedText.size(), n);
        if (r.ec == std::errc() && r.ptr == signedText.data() + signedText.size()) return static_cast<long double>(n);
    }
    // Gives the text digits on both sides or no point at all: ".5" becomes "0.5" and "5." becomes
    // "5".
    if (ascii.front() == '.') ascii.insert(ascii.begin(), '0');
    if (ascii.back() == '.') ascii.pop_back();
    const auto v = readFloat(ascii);
    if (!v) return std::nullopt;
    return negative ? -*v : *v;
}

std::optional<quint64> readHex(QStringView s, int maxDigits) {
    // Callers pass at most 16 as maxDigits, the most that fits into 64 bits, so the accumulation
    // below cannot overflow.
    if (s.isEmpty() || s.size() > maxDigits) return std::nullopt;
    quint64 n = 0;
    for (QChar c : s) {
        int v;
        if (isDigit(c)) v = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) v = c.unicode() - 'A' + 10;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) v = c.unicode() - 'a' + 10;
        else return std::nullopt;
        n = n * 16 + quint64(v);
    }
    return n;
}

QString hexDigits(quint64 n, int minDigits) {
    QString s = QString::number(n, 16).toUpper();
    const int width = minDigits > 0 ? minDigits : 1;
    if (s.size() < width) s.prepend(QString(width - s.size(), QLatin1Char('0')));
    return s;
}

// Signs and thousands marks are not counted: "-1,234.5" has 4 integer digits.
int integerDigitCount(const QString& text, QChar sep) {
    const int p = text.indexOf(sep);
    const QString intPart = p < 0 ? text : text.left(p);
    int n = 0;
    for (QChar c : intPart)
        if (isDigit(c)) ++n;
    return n;
}

QString groupDigits(const QString& digits, QChar thousands) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A mark goes in wherever the digits still to come are a multiple of three: for 1234567
        // that is before the 2 and before the 5.
        if (i > 0 && (n - i) % 3 == 0) out.append(thousands);
        out.append(digits[i]);
    }
    return out;
}

}  // namespace

QString generalNumberText(long double x, QChar sep) {
    const Digits d = significantDigits(x);
    // Exponents from -4 to 14 are written out: 0.0001 stays plain, while 0.00001 becomes 1E-5 and
    // 10 to the 15th becomes 1E15.
    if (d.exponent >= -4 && d.exponent < 15) return fixedFromDigits(d, sep);
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += d.digits.front();
    if (d.digits.size() > 1) out += sep + d.digits.mid(1);
    out += QLatin1Char('E');
    if (d.exponent < 0) out += QLatin1Char('-');
    out += QString::number(std::abs(d.exponent));
    return out;
}

QString plainNumberText(long double x, QChar sep) { return fixedFromDigits(significantDigits(x), sep); }

// Rounds the written digits: "1.005" to 2 places in rmRound sees the third decimal 5 and gives
// "1.01". The modes act on the magnitude, so rmUp takes "-2.1" to "-3." at 0 places. A cut to 0
// places leaves the separator at the end, which the callers remove.
std::optional<QString> roundDigitText(const QString& raw, int figure, TRoundMode mode, QChar sep, QChar thousands) {
    const QString t = stripSeparatorsAndControls(raw, thousands);
    const int p = t.indexOf(sep);
    // With a negative figure or no decimals there is nothing to cut, and the text comes back
    // without its thousands marks and control characters.
    if (figure < 0 || p < 0 || p == t.size() - 1) return t;
    const QString d = t.mid(p + 1);
    if (figure >= d.size()) return t;
    bool up = false;
    switch (mode) {
    case TRoundMode::rmDown: break;
    case TRoundMode::rmRound: up = d[figure] >= QLatin1Char('5'); break;
    case TRoundMode::rmUp:
        for (int i = figure; i < d.size(); ++i)
            if (d[i] != QLatin1Char('0')) up = true;
        break;
    }
    QString kept = d.left(figure);
    QString intPart = t.left(p);
    if (up) {
        bool carry = true;
        for (int i = figure - 1; i >= 0 && carry; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                carry = false;
            }
        }
        // The carry has run through all kept decimals and moves on to the integer part: 9.96 to 1
        // place turns the kept 9 into 0 and the 9 in front into 10, giving 10.0.
        if (carry) {
            const auto next = incrementMagnitude(intPart);
            if (!next) return std::nullopt;
            intPart = *next;
        }
    }
    return intPart + sep + kept;
}

std::optional<long double> parseNumberText(const QString& t, const NumberRules& rules) {
    // An empty field or a lone sign is an entry just begun and reads as 0.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+")) return 0.0L;
    if (rules.numberType == TNumberType::ntHex) {
        if (!rules.validMinus) {
            const auto n = readHex(t, 8);
            if (!n) return std::nullopt;
            // Without a minus sign in the notation, the top bit carries the sign: FFFFFFFF reads
            // as -1. With validMinus the same text is 4294967295, and -1 is written "-1".
            return static_cast<long double>(static_cast<qint32>(static_cast<quint32>(*n)));
        }
        const bool negative = t.startsWith(QLatin1Char('-'));
        const auto n = readHex(QStringView(t).mid(negative ? 1 : 0), 16);
        if (!n) return std::nullopt;
        const auto v = static_cast<long double>(static_cast<qint64>(*n));
        return negative ? -v : v;
    }
    return parseDecimal(t, rules.decimalSeparator, rules.thousandsSeparator);
}

// Normalises the integer part and leaves the rest alone: "-0001234.5" becomes "-1,234.5". A "+" is
// dropped, and an integer part that is empty or not made of digits becomes 0, so ".5" turns into
// "0.5".
QString groupThousands(const QString& raw, QChar sep, QChar thousands) {
    const QString t = stripSeparatorsAndControls(raw, thousands);
    const int p = t.indexOf(sep);
    QString digits = p < 0 ? t : t.left(p);
    const QString rest = p < 0 ? QString() : t.mid(p);
    bool negative = false;
    if (!digits.isEmpty() && isSign(digits.front())) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    if (digits.isEmpty() || !allDigits(digits)) digits = QStringLiteral("0");
    while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits.remove(0, 1);
    return (negative ? QStringLiteral("-") : QString()) + groupDigits(digits, thousands) + rest;
}

// The common switch must be on as well as the one for the end concerned; a value beyond an end
// that is not switched on passes unchanged.
long double clampToLimits(long double v, const NumberRules& r) {
    if (!r.limit) return v;
    if (v < r.min && r.limitMin) return r.min;
    if (v > r.max && r.limitMax) return r.max;
    return v;
}

qint64 roundedInt64(long double value, TRoundMode mode) {
    const QChar sep = QLatin1Char('.');
    // Rounding goes through the decimal text, so halves follow the mode exactly as in decimal
    // display: 2.5 in rmRound becomes "3." and, with the separator removed, 3.
    QString s = roundDigitText(plainNumberText(value, sep), 0, mode, sep, QLatin1Char(',')).value_or(QString());
    if (s.endsWith(sep)) s.chop(1);
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (ok) return n;
    // Beyond the 64-bit range: the nearest end of it.
    return value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// The steps depend on their order: limit, round, group, then pad. For 1234.5 with figure 2, comma
// and fixed, rounding leaves 1234.5, grouping gives 1,234.5 and padding 1,234.50. Grouping after
// the sign was restored would drop the "+" again.
NumberDisplay formatNumber(long double value, const QString& shownText, const NumberRules& r) {
    const long double v = clampToLimits(value, r);
    const QChar sep = r.decimalSeparator;
    QString s;
    if (r.numberType == TNumberType::ntDecimal) {
        // A number cannot carry a plus sign, so the one the user typed is taken from the shown
        // text and put back at the end.
        const bool plusShown = shownText.startsWith(QLatin1Char('+'));
        s = roundDigitText(plainNumberText(v, sep), r.figure, r.roundMode, sep, r.thousandsSeparator)
                .value_or(QString());
        if (r.comma) s = groupThousands(s, sep, r.thousandsSeparator);
        if (r.fixed && r.figure >= 0) {
            const int p = s.indexOf(sep);
            if (p < 0) {
                if (r.figure > 0) s += sep + QString(r.figure, QLatin1Char('0'));
            } else if (r.figure == 0) {
                s = s.left(p);
            } else {
                const int decimals = s.size() - p - 1;
                if (decimals < r.figure) s += QString(r.figure - decimals, QLatin1Char('0'));
                else s = s.left(p + 1 + r.figure);
            }
        }
        if (plusShown && !s.startsWith(QLatin1Char('-'))) s.prepend(QLatin1Char('+'));
        if (s.endsWith(sep)) s.chop(1);
    } else {
        const qint64 n = roundedInt64(v, r.roundMode);
        if (!r.validMinus) {
            // The value is held to 32 bits before its bit pattern is written, so -1 shows as
            // FFFFFFFF and larger values stop at 7FFFFFFF.
            const qint64 c = std::clamp<qint64>(n, std::numeric_limits<qint32>::min(),
                                                std::numeric_limits<qint32>::max());
            s = hexDigits(static_cast<quint32>(static_cast<qint32>(c)), r.figure);
        } else {
            // Negating in unsigned arithmetic also works for the smallest 64-bit number, whose
            // signed negation would overflow.
            const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
            s = (n < 0 ? QStringLiteral("-") : QString()) + hexDigits(magnitude, r.figure);
        }
    }
    NumberDisplay out;
    // The value is read back from the finished text, so the rounding shown also applies to the
    // number returned.
    out.value = parseNumberText(s, r).value_or(0.0L);
    if (out.value == 0 && !r.zeroVisible) s.clear();
    out.text = s;
    return out;
}

// Judges one typed character against the field as it stands. Backspace, tab and return (8, 9 and
// 13) pass in both number types.
bool keyAccepted(QChar c, const EditText& e, const NumberRules& r) {
    const ushort u = c.unicode();
    const bool control = u == 8 || u == 9 || u == 13;
    if (r.numberType == TNumberType::ntHex) {
        if (control || isDigit(c) || isHexLetter(c)) return true;
        if (c == QLatin1Char('-')) return r.validMinus;
        // In hexadecimal a plus has one use, taking away a leading minus; signKey does the
        // removing.
        if (c == QLatin1Char('+')) return e.text.startsWith(QLatin1Char('-'));
        return false;
    }
    // Characters beyond Latin-1 are refused before the separator is compared, even one set as the
    // separator.
    if (u > 255) return false;
    if (!(control || isSign(c) || isDigit(c) || c == r.decimalSeparator)) return false;
    if (r.maxIntLength <= 0) return true;
    if (integerDigitCount(e.text, r.decimalSeparator) < r.maxIntLength) return true;
    if (control || isSign(c) || c == r.decimalSeparator) return true;
    const int p = e.text.indexOf(r.decimalSeparator);
    const int caret = e.selLength > 0 ? e.selStart : e.caret;
    // A digit typed behind the separator is a decimal and does not count towards the integer
    // limit.
    if (p >= 0 && caret > p) return true;
    if (e.selLength > 0) {
        const QString sel = e.text.mid(e.selStart, e.selLength);
        // Replacing just a sign or separator frees no integer digit, so such a selection does not
        // let another digit in.
        const bool lone = sel.size() == 1 && (sel[0] == r.decimalSeparator || isSign(sel[0]));
        if (!lone && (p < 0 || e.selStart < p)) return true;  // the digits it replaces make room
    }
    return false;
}

// A sign key sets, swaps or removes the leading sign wherever the caret is: "-" turns "5" into
// "-5" and a second "-" turns it back. "+" on "-5" gives "+5" in decimal but "5" in hexadecimal.
EditText signKey(QChar c, const EditText& e, const NumberRules& r) {
    EditText out;
    out.text = e.text;
    out.caret = e.selLength > 0 ? e.selStart : e.caret;
    // A selection from the start is replaced by the key; one that begins later stays, and the sign
    // goes to the front.
    if (e.selStart == 0 && e.selLength > 0) {
        out.text.remove(0, e.selLength);
        out.caret = 0;
    }
    const QChar first = out.text.isEmpty() ? QChar() : out.text.front();
    const bool hasSign = isSign(first);
    if (c == QLatin1Char('+') && r.numberType == TNumberType::ntHex && out.text.contains(QLatin1Char('-'))) {
        out.text.remove(0, 1);
    } else if (!hasSign) {
        out.text.prepend(c);
        ++out.caret;
    } else if (first != c) {
        out.text[0] = c;
    } else {
        out.text.remove(0, 1);
        --out.caret;
    }
    // Removing the sign with the caret in front of it would have put the caret at -1.
    out.caret = std::max(out.caret, 0);
    return out;
}

// Inserts the clipboard text character by character and skips what does not fit. With maxIntLength
// 3, pasting "345.6" behind "12" takes the 3, skips 4 and 5, then takes the separator and the 6,
// which gives "123.6".
std::optional<EditText> pasteNumberText(const EditText& e, const QString& clip, const NumberRules& r) {
    if (clip.isEmpty()) return std::nullopt;
    const bool hex = r.numberType == TNumberType::ntHex;
    const QChar sep = r.decimalSeparator;
    QString text = e.text;
    int caret = e.caret;
    if (e.selLength > 0) {
        text.remove(e.selStart, e.selLength);
        caret = e.selStart;
    }
    // A sign at or after the caret would end up behind the pasted digits, so the paste is refused.
    for (int i = caret; i < text.size(); ++i)
        if (isSign(text[i])) return std::nullopt;
    bool inserted = false;
    for (QChar c : clip) {
        if (isDigit(c) || (hex && isHexLetter(c))) {
            if (!hex && r.maxIntLength > 0) {
                const int p = text.indexOf(sep);
                const bool inIntegerPart = p < 0 || caret <= p;
                if (inIntegerPart && integerDigitCount(text, sep) >= r.maxIntLength) continue;
            }
            text.insert(caret++, c);
            inserted = true;
        } else if (!hex && c == sep) {
            if (text.contains(sep)) continue;
            text.insert(caret++, c);
            inserted = true;
        } else if (!hex && isSign(c)) {
            // A sign goes in at the very front, before anything else was pasted, and where none
            // stands yet.
            if (inserted || caret != 0 || (!text.isEmpty() && isSign(text.front()))) continue;
            text.insert(caret++, c);
            inserted = true;
        }
    }
    EditText out;
    out.text = text;
    out.caret = caret;
    return out;
}

EditText commaRewrite(const EditText& e, QChar sep, QChar thousands) {
    EditText out;
    out.text = groupThousands(e.text, sep, thousands);
    out.caret = e.caret;
    // The caret follows by one place, which suits a single keystroke: "1234" with the caret at 4
    // becomes "1,234" with the caret at 5, still behind the 4.
    if (out.text.size() > e.text.size()) ++out.caret;
    else if (out.text.size() < e.text.size()) --out.caret;
    out.caret = std::clamp(out.caret, 0, int(out.text.size()));
    return out;
}

long double stepNumber(long double value, TArrowKeyDirection d, long double increment, bool wrap,
                       const NumberRules& r) {
    long double v = value;
    if (d == TArrowKeyDirection::adUp) v += increment;
    else if (d == TArrowKeyDirection::adDown) v -= increment;
    if (r.limit) {
        // Wrapping needs a limit at the opposite end to land on. With limits 0 and 10, a step of 1
        // up from 10 gives 11, which wraps to 0; without wrap it stays at 10.
        if (v < r.min && r.limitMin) v = (wrap && r.limitMax) ? r.max : r.min;
        else if (v > r.max && r.limitMax) v = (wrap && r.limitMin) ? r.min : r.max;
    }
    return v;
}

}  // namespace controls
