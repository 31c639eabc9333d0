/*
 * Turns the inputs of a calculated line into the field line that is sent, and converts between the
 * modes 1 to 4, the family texts and the row types. BuildCalcLine takes its row type from
 * CalcLineRowType, and CalcLineGroupOfRowType reads the group back out of such a type. The refusal
 * functions return a message or an empty string; BuildCalcLine does not call them, so a caller has
 * to ask them before it sends the line. No state is kept between calls.
 */
#include "estimate/dialogs/CalcLine.h"

#include "common/module_string.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/dialogs/LineEntry.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

CalcLineMode CalcLineModeOf(int mode) {
    switch (mode) {
    case 2: return {2, S("選択範囲に対して歩掛計算"), S("歩掛計算"), QStringLiteral("60")};
    case 3: return {3, S("選択範囲に対して付帯単価計算"), S("付帯単価"), QStringLiteral("70")};
    case 4: return {4, S("計算単価用の名称を通常使用"), S("通常使用"), QStringLiteral("0")};
    default: return {1, S("選択範囲に対して単価計算"), S("単価計算"), QStringLiteral("50")};
    }
}

int CalcLineModeOfText(const QString& panel2) {
    bool ok = false;
    const int mode = panel2.trimmed().toInt(&ok);
    // Text that is no number leaves ok false, so "", "abc", "0" and "5" all end as 1, while " 3 "
    // is trimmed and gives 3.
    return ok && mode >= 1 && mode <= 4 ? mode : 1;
}

int CalcLineModeOfFamily(const QString& panel1) {
    const QString family = panel1.trimmed();
    if (family == QLatin1String("50")) return 1;
    if (family == QLatin1String("60")) return 2;
    if (family == QLatin1String("70")) return 3;
    return 4;
}

QStringList CalcRoundingTexts() {
    return {S("有効:1円単位"),   S("有効:10円単位"),  S("有効:100円単位"), S("有効:1000円単位"), S("有効:1万円単位"),
            S("有効:10万円単位"), S("有効:100万円単位"), S("有効2桁"),       S("有効3桁"),         S("有効4桁")};
}

qint32 CalcLineRowType(int mode, const CalcLineValues& v) {
    if (mode == 4) return FlagToRowType(v.flag);
    const qint32 family = mode == 2 ? 60 : mode == 3 ? 70 : 50;
    // All groups wins over the group number; otherwise the number is clamped into 1 to 6. Mode 2
    // with group 3 gives 63, and with group 9 it gives 66.
    return family + (v.allGroups ? 0 : qBound(1, v.group, 6));
}

std::optional<int> CalcLineGroupOfRowType(qint32 rowType) {
    const int digit = rowType % 10;
    // The range alone would let 57 to 59 and 67 to 69 through; the digit test drops them together
    // with 50, 60 and 70. So 63 gives 3 and 76 gives 6.
    if (rowType < 50 || rowType > 76 || digit == 0 || digit > 6) return std::nullopt;
    return digit;
}

QString BuildCalcLine(int mode, const CalcLineValues& v, Money sortKey) {
    const bool plain = mode == 4;
    const QString zero = QStringLiteral("0");
    // The order of the list is the format: a field without a value here is sent as 0 or empty,
    // never left out, or the later ones would shift. Fields 9 and 10 carry quantities in mode 4
    // but the first and last row of the range in the other modes.
    const QStringList f = {plain ? QStringLiteral("WM_DATAWRITE") : QStringLiteral("WM_CALCDATA"),
                           v.X_Appellation,
                           v.X_Specificaion,
                           v.X_Ci,
                           v.X_Net_Price.toPlainString(),
                           v.X_Present_Price.toPlainString(),
                           zero,
                           zero,
                           (plain ? v.X_Net_Number : v.X_Net_Quantity).toPlainString(),
                           (plain ? v.X_Present_Number : v.X_Present_Quantity).toPlainString(),
                           zero,
                           zero,
                           QString::number(CalcLineRowType(mode, v)),
                           sortKey.toPlainString(),
                           v.COMMENTin,
                           zero,
                           // The rounding index lives in the labour-factor field of a range row; on a plain row
                           // that field is the labour factor, which a name from this library does not carry.
                           plain ? zero : QString::number(qBound(0, v.br1, 9)),
                           zero,
                           zero,
                           QString::number(v.x_opt2 == 1 ? 1 : 0),
                           QString(),
                           QString()};
    return JoinFields(f);
}

QString CalcLineTextRefusal(const CalcLineValues& v) {
    LineEntryValues texts;
    texts.X_Appellation = v.X_Appellation;
    texts.X_Specificaion = v.X_Specificaion;
    texts.X_Ci = v.X_Ci;
    texts.X_Note = v.COMMENTin;
    return FreeTextRefusal(texts);
}

QString CalcRateRefusal(int mode, const CalcLineValues& v) {
    if (mode != 1 && mode != 3) return {};
    const Money limit = Money::fromInt(500);
    // Exactly 500 still passes, 500.0001 does not. One rate over the limit is enough for the
    // refusal.
    if (v.X_Net_Price > limit || v.X_Present_Price > limit) return S("%の値が大きすぎます。");
    return {};
}
