#pragma once
// The text rules of the number edit box, as plain functions: how a number is written, how surplus decimals are
// rounded on the digits shown, how a text is read back, which typed or pasted characters reach the text and
// how an arrow step moves the value. The box (TNumberEdit) only wires these to the edit control, so every
// amount a form reads from a box can be checked here without a window.

#include <QChar>
#include <QString>

#include <optional>

enum class TNumberType { ntDecimal, ntHex };
enum class TRoundMode { rmDown, rmRound, rmUp };
enum class TArrowKeyDirection { adNone, adUp, adDown };

namespace controls {

// What the rules need to know of a box. The separators come from the user's locale.
struct NumberRules {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandsSeparator = QLatin1Char(',');
    TNumberType numberType = TNumberType::ntDecimal;
    TRoundMode roundMode = TRoundMode::rmDown;
    int figure = -1;          // decimals; -1 = free
    bool fixed = false;       // pad or cut the decimals to exactly `figure`
    bool comma = false;       // thousands separators in the integer part
    bool validMinus = false;  // hexadecimal text may carry a minus sign
    bool zeroVisible = true;
    bool limit = false;
    bool limitMin = true;     // loMin in LimitOptions
    bool limitMax = true;     // loMax in LimitOptions
    long double min = 0;
    long double max = 0;
    int maxIntLength = 0;     // integer digits that may be entered; 0 = any
};

// The general text form of x: shortest text of at most 15 significant digits, fixed notation for
// 0.0001 <= |x| < 10^15 (0 gives "0"), else scientific ("1E-5", "1.5E20").
QString generalNumberText(long double x, QChar decimalSeparator);
// The same number written with plain digits only, never an exponent (1.5E20 -> 15 and 19 zeros).
QString plainNumberText(long double x, QChar decimalSeparator);

// Removes surplus decimals of t on the digits as written (so 2.675 rounds up to 2.68 with rmRound), for a
// negative number on its magnitude; thousands separators and control characters are dropped first. No padding.
// A carry into the integer part is done on the digits, so it works for integer parts of any length.
// nullopt when a carry meets an integer part that is no number.
std::optional<QString> roundDigitText(const QString& t, int figure, TRoundMode mode, QChar decimalSeparator,
                                      QChar thousandsSeparator);

// Reads a box text: empty, "-" or "+" read as 0. Decimal text with the separator reads as a floating value, one
// without as an exact 64-bit integer, or as a floating value when it lies outside that range. Hexadecimal text
// reads as a 32-bit pattern (at most 8 digits), or with `validMinus` as a signed 64-bit number.
// nullopt when the text is no number.
std::optional<long double> parseNumberText(const QString& t, const NumberRules& rules);

// Rewrites the integer part of t with thousands separators every three digits; the rest from the decimal
// separator on is kept. A "+" sign is dropped, a "-" kept; an integer part that is no number counts as 0.
QString groupThousands(const QString& t, QChar decimalSeparator, QChar thousandsSeparator);

// `value` clamped to Min/Max as the limit settings say.
long double clampToLimits(long double value, const NumberRules& rules);

// `value` rounded to a whole number with the round mode, saturated to the 64-bit range.
qint64 roundedInt64(long double value, TRoundMode mode);

// The display text of `value`, with the text currently shown (a leading "+" survives), and the number that
// text reads as, which becomes the box's value.
struct NumberDisplay {
    QString text;
    long double value = 0;
};
NumberDisplay formatNumber(long double value, const QString& shownText, const NumberRules& rules);

// The text of the box together with its caret and selection.
struct EditText {
    QString text;
    int caret = 0;
    int selStart = 0;
    int selLength = 0;
};

// Whether a typed character may reach the text (before the sign and separator rules of signKey and the box).
bool keyAccepted(QChar c, const EditText& e, const NumberRules& rules);

// The result of "+" or "-" typed into the box: the sign is toggled in front of the text, never typed in place.
EditText signKey(QChar c, const EditText& e, const NumberRules& rules);

// The result of pasting `clip`: only number characters are taken, the separator once, a sign only in front;
// integer digits beyond MaxIntLength are dropped as typing would refuse them. nullopt when the paste is refused
// (a sign at or after the caret) or there is nothing to paste.
std::optional<EditText> pasteNumberText(const EditText& e, const QString& clip, const NumberRules& rules);

// The thousands separators rewritten while typing, with the caret kept after the digit just typed.
EditText commaRewrite(const EditText& e, QChar decimalSeparator, QChar thousandsSeparator);

// One arrow-key step of `increment`, bounded (or wrapped) by the limits.
long double stepNumber(long double value, TArrowKeyDirection d, long double increment, bool wrap,
                       const NumberRules& rules);

}  // namespace controls
