/*
 * Turns the text of ";"-separated style lines into values Qt can draw with, and amounts into
 * printed text. Lines are first cut into fields; names are then looked up, and an unknown one
 * falls to a default such as black, solid or A4 instead of an error. ColorByName builds on
 * ColorValueByName and that on parseWhole, while CoverMoneyText builds on AmountText and padLeft.
 * No function keeps state, so calls may come in any order.
 */
#include "viewer/StyleLookups.h"

#include "common/module_string.h"

#include <cstdlib>

namespace viewer {

QString fieldOf(const QString& text, int n) {
    if (n < 1) return {};
    // The added ";" closes a last field that lacks its own, so "a;b" gives "b" for n = 2. Empty
    // fields count: "a;;c" gives "" for 2 and "c" for 3.
    const QString s = text + QLatin1Char(';');
    qsizetype start = 0;
    for (int i = 1;; ++i) {
        const qsizetype p = s.indexOf(QLatin1Char(';'), start);
        if (p < 0) return {};
        if (i == n) return s.mid(start, p - start);
        start = p + 1;
    }
}

QString kindOf(const QString& line) {
    const qsizetype p = line.indexOf(QLatin1Char(';'));
    return p < 0 ? line : line.left(p);
}

int imageSlotOf(const QString& kind) {
    if (kind == QLatin1String("image")) return 0;
    // The length is tested before at(5), which needs a sixth character, and it also turns away
    // "image10". "image4" gives '4' - '1' = 3.
    if (kind.size() == 6 && kind.startsWith(QLatin1String("image")) && kind.at(5) >= QLatin1Char('1') &&
        kind.at(5) <= QLatin1Char('4')) {
        return kind.at(5).unicode() - '1';
    }
    return -1;
}

QString PickField(const QString& text, int n) {
    const QString s = text + QLatin1Char(';');
    QString field;
    qsizetype start = 0;
    for (int i = 1; i <= n; ++i) {
        const qsizetype p = s.indexOf(QLatin1Char(';'), start);
        // Running out of text leaves `field` at the last piece found: "a;b" with n = 5 gives "b",
        // where fieldOf gives an empty text. For n below 1 the loop never runs and the result is
        // empty.
        if (p < 0) break;
        field = s.mid(start, p - start);
        start = p + 1;
    }
    return field;
}

namespace {

struct NamedColour { const char* japanese; const char* name; quint32 value; };
constexpr NamedColour kColours[] = {
    {"栗色", "clMaroon", 128},           {"緑色", "clGreen", 32768},
    {"黄緑色", "clOlive", 32896},         {"濃紺色", "clNavy", 8388608},
    {"紫色", "clPurple", 8388736},        {"暗青緑色", "clTeal", 8421376},
    {"灰色", "clGray", 8421504},          {"銀色", "clSilver", 12632256},
    {"赤色", "clRed", 255},              {"濃緑色", "clLime", 65280},
    {"青色", "clBlue", 16711680},        {"赤紫色", "clFuchsia", 16711935},
    {"空色", "clAqua", 16776960},        {"白色", "clWhite", 16777215},
};

}  // namespace

quint32 ColorValueByName(const QString& text) {
    // Numbers go first, so "255" and "clRed" give the same value. The cast keeps the low 32 bits,
    // which makes -1 0xFFFFFFFF.
    if (const auto n = parseWhole(text)) return static_cast<quint32>(*n);
    for (const auto& c : kColours) {
        if (text == QString::fromUtf8(c.japanese) || text == QLatin1String(c.name)) return c.value;
    }
    return 0;
}

QColor ColorByName(const QString& text) {
    const quint32 v = ColorValueByName(text);
    // Red sits in the lowest byte, the reverse of the usual RRGGBB order. clOlive, 32896 = 0x8080,
    // gives red 128, green 128, blue 0; the top byte is ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The braces fill bold, then italic. Names must match exactly.
FontStyle FontStyleByName(const QString& text) {
    if (text == QString::fromUtf8("太字")) return {true, false};
    if (text == QString::fromUtf8("斜体")) return {false, true};
    if (text == QString::fromUtf8("太字斜体")) return {true, true};
    return {};
}

Qt::PenStyle PenStyleByName(const QString& text) {
    if (text == QString::fromUtf8("破線")) return Qt::DashLine;
    if (text == QString::fromUtf8("点線")) return Qt::DotLine;
    if (text == QString::fromUtf8("一点鎖線")) return Qt::DashDotLine;
    if (text == QString::fromUtf8("二点鎖線")) return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

Qt::BrushStyle BrushStyleByName(const QString& text) {
    if (text == QLatin1String("ClearBrush")) return Qt::NoBrush;
    if (text == QLatin1String("HorizontalBrush")) return Qt::HorPattern;
    if (text == QLatin1String("VerticalBrush")) return Qt::VerPattern;
    if (text == QLatin1String("FDiagonalBrush")) return Qt::FDiagPattern;
    if (text == QLatin1String("BDiagonalBrush")) return Qt::BDiagPattern;
    if (text == QLatin1String("CrossBrush")) return Qt::CrossPattern;
    if (text == QLatin1String("DiagCrossBrush")) return Qt::DiagCrossPattern;
    return Qt::SolidPattern;
}

QString PrintFontFamily(const QString& name) {
    if (name == QString::fromUtf8("ＭＳ 明朝") || name == QLatin1String("MS Mincho")) return QStringLiteral("IPAMincho");
    if (name == QString::fromUtf8("ＭＳ Ｐ明朝") || name == QLatin1String("MS PMincho")) return QStringLiteral("IPAPMincho");
    if (name == QString::fromUtf8("ＭＳ ゴシック") || name == QLatin1String("MS Gothic")) return QStringLiteral("IPAGothic");
    if (name == QString::fromUtf8("ＭＳ Ｐゴシック") || name == QLatin1String("MS PGothic")) return QStringLiteral("IPAPGothic");
    return QStringLiteral("IPAGothic");
}

// Undoes PrintFontFamily for its four fonts, always with the Japanese spelling: "MS Mincho" passed
// through both comes back as "ＭＳ 明朝". A font added to one function needs its pair in the other.
QString StyleFontName(const QString& family) {
    if (family == QLatin1String("IPAMincho")) return QString::fromUtf8("ＭＳ 明朝");
    if (family == QLatin1String("IPAPMincho")) return QString::fromUtf8("ＭＳ Ｐ明朝");
    if (family == QLatin1String("IPAGothic")) return QString::fromUtf8("ＭＳ ゴシック");
    if (family == QLatin1String("IPAPGothic")) return QString::fromUtf8("ＭＳ Ｐゴシック");
    return family;
}

QPageSize PaperSizeFromCode(int code) {
    const QPageSize::PageSizeId id = QPageSize::id(code);
    // Qt answers Custom for a code it has no page size for.
    if (id == QPageSize::Custom) return QPageSize(QPageSize::A4);
    return QPageSize(id);
}

int PaperCodeFromSize(const QPageSize& size) {
    const int code = size.windowsId();
    return code > 0 ? code : 9;
}

QString padLeft(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString AmountText(Money value, bool plain) {
    if (plain) return value.toPlainString();
    const qint64 whole = value.roundToIntHalfAway();
    // The sign is taken off before grouping, so that only digits are counted; "-123" would
    // otherwise become "-,123". For 1234567 the commas go in at 4 and then at 1, giving
    // "1,234,567". Working from the right keeps the remaining positions valid.
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

QString CoverMoneyText(Money value, bool plain) {
    if (plain) return value.toPlainString();
    const QString amount = AmountText(value, false);
    const QString yen = QString(QChar(0x00A5));
    // The yen sign goes between the minus and the digits. -1234 becomes "-¥1,234-", eight
    // characters, and gets four spaces in front.
    const QString text = amount.startsWith(QLatin1Char('-')) ? QLatin1Char('-') + yen + amount.mid(1) : yen + amount;
    return padLeft(text + QLatin1Char('-'), 12);
}

int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    // Rounds the magnitudes and puts the sign back afterwards, so both signs round alike: 7 × 1 /
    // 2 is (14 + 2) / 4 = 4, and -7 gives -4. The product is taken in 64 bits because it may
    // exceed an int, but the quotient must fit one.
    const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

std::optional<Money> parseNumber(const QString& text) {
    return Money::parse(text);
}

std::optional<qint64> parseWhole(const QString& text) {
    bool ok = false;
    // The whole trimmed text must be a decimal integer within 64 bits; "", "12.0" and "12a" all
    // fail. `ok` tells a real 0 from a failure.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString StyleTextValue(const QString& typed) {
    // Style lines separate their values by "," as well as by ";".
    QString s = ::FieldText(typed);
    s.replace(QLatin1Char(','), QChar(0xFF0C));
    return s;
}

}  // namespace viewer
