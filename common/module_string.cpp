/*
 * Converts text for display, storage and export. FieldText and JoinFields belong together: the
 * first takes ";" out of a value, the second uses it to end each field. StrictFieldReader works in
 * the other direction, turning fields into numbers; it returns zero for a bad field and keeps the
 * first failure in `error`, so a caller can read a whole line and check once.
 */
#include "common/module_string.h"

#include "platform/Cp932.h"

#include <limits>

QString DigitsOnly(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Only ASCII digits pass; signs, decimal points and full-width digits are dropped, so
        // "-1.5" becomes "15".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    }
    return out;
}

QString TrimLeadingSpaces(const QString& text) {
    // Skips both the ASCII space and the ideographic space U+3000; tabs stay.
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QChar(0x0020) || text.at(i) == QChar(0x3000))) ++i;
    return text.mid(i);
}

QString MoneyText(Money amount) {
    // Rounding comes before the sign is tested, so -0.4 becomes 0 and prints as "0", not "-0".
    const qint64 whole = amount.roundToIntHalfAway();
    // The magnitude as unsigned, so the most negative value cannot overflow.
    quint64 magnitude = whole < 0 ? quint64(0) - quint64(whole) : quint64(whole);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (whole < 0) out += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 1234567
        // that is at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567"; i > 0 prevents a
        // leading comma in "123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

QString RemoveCrLf(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QString FieldText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A raw ";" would split the value in two when the line is read back, so its full-width
        // form takes its place. Other control characters, line breaks included, are dropped; the
        // tab is kept.
        if (c == QLatin1Char(';')) out += QChar(0xFF1B);   // "；"
        else if (c == QLatin1Char('\t') || c.category() != QChar::Other_Control) out += c;
    }
    return out;
}

QString CutToCapacity(const QString& text, int capacity) {
    const QByteArray bytes = platform::encodeCp932Cut(text, capacity);
    // Equal byte counts mean nothing was cut. The original is then returned instead of the decoded
    // bytes, so characters that CP932 cannot hold are not altered by the round trip.
    if (bytes.size() == platform::encodeCp932(text).size()) return text;
    return platform::decodeCp932(bytes);
}

const QStringList PrefectureNames = {
    QStringLiteral("北海道"), QStringLiteral("青森県"), QStringLiteral("岩手県"), QStringLiteral("宮城県"),
    QStringLiteral("秋田県"), QStringLiteral("山形県"), QStringLiteral("福島県"), QStringLiteral("茨城県"),
    QStringLiteral("栃木県"), QStringLiteral("群馬県"), QStringLiteral("埼玉県"), QStringLiteral("千葉県"),
    QStringLiteral("東京都"), QStringLiteral("神奈川県"), QStringLiteral("新潟県"), QStringLiteral("富山県"),
    QStringLiteral("石川県"), QStringLiteral("福井県"), QStringLiteral("山梨県"), QStringLiteral("長野県"),
    QStringLiteral("岐阜県"), QStringLiteral("静岡県"), QStringLiteral("愛知県"), QStringLiteral("三重県"),
    QStringLiteral("滋賀県"), QStringLiteral("京都府"), QStringLiteral("大阪府"), QStringLiteral("兵庫県"),
    QStringLiteral("奈良県"), QStringLiteral("和歌山県"), QStringLiteral("鳥取県"), QStringLiteral("島根県"),
    QStringLiteral("岡山県"), QStringLiteral("広島県"), QStringLiteral("山口県"), QStringLiteral("徳島県"),
    QStringLiteral("香川県"), QStringLiteral("愛媛県"), QStringLiteral("高知県"), QStringLiteral("福岡県"),
    QStringLiteral("佐賀県"), QStringLiteral("長崎県"), QStringLiteral("熊本県"), QStringLiteral("大分県"),
    QStringLiteral("宮崎県"), QStringLiteral("鹿児島県"), QStringLiteral("沖縄県"),
};

QString CsvField(const QString& text) {
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!needsQuotes) return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer ones would be
    // doubled too: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString JoinFields(const QStringList& fields) {
    QString line;
    // The separator also follows the last field: "a" and "b" give "a;b;", and an empty list gives
    // an empty line. Values are not escaped here, so they should have been through FieldText.
    for (const QString& f : fields) line += f + QLatin1Char(';');
    return line;
}

QString LineConversionErrorText(const QString& text, bool integer) {
    return integer ? QString::fromUtf8("'%1' は有効な整数値ではありません").arg(text)
                   : QString::fromUtf8("'%1' は有効な浮動小数点値ではありません").arg(text);
}

Money StrictFieldReader::money(const QString& text) {
    const std::optional<Money> m = Money::parse(text);
    // An error already set is kept, so the message names the first bad field of the line.
    if (!m && error.isEmpty()) error = LineConversionErrorText(text, false);
    return m.value_or(Money());
}

qint32 StrictFieldReader::integer(const QString& text) {
    bool ok = false;
    // Parsing in 64 bits and then testing the range refuses "3000000000" instead of letting the
    // cast below wrap it.
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) {
        if (error.isEmpty()) error = LineConversionErrorText(text, true);
        return 0;
    }
    return static_cast<qint32>(v);
}
