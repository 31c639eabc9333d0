/*
 * Holds the logic of the line entry form apart from its widgets: it loads a sheet row into the
 * form's values, moves between fields on Enter, and turns the values back into a "WM_DATAWRITE"
 * line. Loading takes a "[code]" prefill line if there is one, else the stored record, and also
 * yields the captions and enabled parts that suit the row type. On the way back
 * BuildLineEntryTransfer adjusts the flag to the figures entered, translates it to a row type and
 * either fills the line or gives a refusal text. Free text must be free of ";" because the line is
 * split on it.
 */
#include "estimate/dialogs/LineEntry.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/data/WorkFiles.h"

#include <QStringList>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString F(const QString& line, int n) { return GetDelimitedField(line, n); }

Money number(const QString& text) { return Money::parseOr0(text.trimmed()); }

LineEntryLayout resetLayout() {
    LineEntryLayout l;
    l.Panel4 = S("数　　 量");
    l.Panel3 = S("単　　 価");
    return l;
}

// Clears the form but carries over the unit, the flag and x_opt2, so that these stay set from one
// new row to the next.
LineEntryValues resetValues(const LineEntryValues& current) {
    LineEntryValues v;
    v.X_Ci = current.X_Ci;
    v.edata = current.edata;
    v.x_opt2 = current.x_opt2;
    return v;
}

bool between(qint32 t, qint32 low, qint32 high) { return t >= low && t <= high; }

bool hasFraction(Money m) { return !m.isWhole(); }

}  // namespace

std::optional<LineEntryValues> ParsePrefillLine(const QString& line) {
    if (F(line, 1) != QLatin1String("[code]")) return std::nullopt;
    LineEntryValues v;
    v.X_Appellation = F(line, 2);
    v.X_Specificaion = F(line, 3);
    v.X_Ci = F(line, 4);
    // The prefill line has prices, quantities, then additionals, whereas the line built by
    // BuildLineEntryTransfer has the additionals before the quantities; the two field orders
    // cannot be interchanged.
    v.X_Net_Price = number(F(line, 5));
    v.X_Present_Price = number(F(line, 6));
    v.X_Net_Quantity = number(F(line, 7));
    v.X_Present_Quantity = number(F(line, 8));
    v.X_Net_Additional = number(F(line, 9));
    v.X_Present_Additional = number(F(line, 10));
    v.X_Construction = number(F(line, 11));
    const qint64 flag = number(F(line, 12)).truncToInt();
    // A flag outside 0..8 becomes 0, the range BuildLineEntryTransfer also enforces.
    v.edata = flag >= 0 && flag <= 8 ? int(flag) : 0;
    v.x_opt3 = F(line, 13);
    return v;
}

// Group 1 runs up to 12000, and the five after it cover 3000 keys each: 12001 to 15000 is group 2,
// 27000 is still group 6. Larger keys, such as the 99993 of expense rows, belong to no group.
std::optional<int> DataGroupOfSortKey(Money sortKey) {
    const qint64 k = sortKey.truncToInt();
    if (k < 0 || k > 27000) return std::nullopt;
    if (k <= 12000) return 1;
    return int((k - 12001) / 3000) + 2;
}

// Gives a key just below the upper end of the group, so DataGroupOfSortKey leads back to the same
// group: group 2 gives 14999, group 6 gives 26999. Groups outside 1..6 are clamped.
Money DataGroupSortKey(int group) { return Money::fromInt(11999 + 3000 * (qBound(1, group, 6) - 1)); }

LoadedLineEntryRow LoadLineEntryRow(const QString& prefill, const std::optional<TItemRecord>& record,
                                    const LineEntryValues& current) {
    LoadedLineEntryRow out;
    out.values = resetValues(current);
    out.layout = resetLayout();
    if (const std::optional<LineEntryValues> p = ParsePrefillLine(prefill)) {
        out.values = *p;
        // The assignment above replaced all values, and a prefill line has no field for x_opt2, so
        // the form's setting is put back.
        out.values.x_opt2 = current.x_opt2;
        out.fromPrefill = true;
        return out;
    }
    if (!record) return out;
    const TItemRecord& r = *record;
    LineEntryValues& v = out.values;
    v.X_Appellation = GetDelimitedField(r.Name, 1);
    v.X_Specificaion = GetDelimitedField(r.Name, 2);
    v.X_Net_Price = r.NetPrice;
    v.X_Present_Price = r.PresentPrice;
    v.X_Net_Additional = r.NetAdditional;
    v.X_Present_Additional = r.PresentAdditional;
    v.X_Net_Quantity = r.NetQuantity;
    v.X_Present_Quantity = r.PresentQuantity;
    v.X_Note = r.Note;
    v.X_Construction = r.Construction;
    v.x_opt3 = r.Opt3;
    v.x_opt2 = int(r.Opt2.truncToInt());
    v.X_Ci = r.Unit;
    out.sheetAmounts = std::array<Money, 2>{r.NetAmount, r.PresentAmount};

    LineEntryLayout& l = out.layout;
    const qint32 t = r.RowType;
    // These are the rate rows over a range. Their type has no matching flag, so the form's flag is
    // left alone and keepFlag is set.
    if (between(t, 50, 56) || between(t, 60, 66) || between(t, 70, 76)) {
        l.Panel4 = S("範　囲");
        l.Panel3 = between(t, 60, 66) ? S("単　価(\\)") : S("掛  率(%)");
        l.extrasEnabled = false;
        l.keepFlag = true;
    } else if (t == 90) {
        l.Panel4 = S("消費税率");
        l.pricesEnabled = false;
        l.extrasEnabled = false;
        l.groupsEnabled = false;
    } else {
        // A take-off row (120) reads as 数量小数 and goes back as a hand row.
        v.edata = t == 120 ? 1 : RowTypeToFlag(t);
    }
    l.dataGroup = DataGroupOfSortKey(r.SortKey);
    if (between(t, 50, 56)) l.a1 = S("単価掛率");
    else if (between(t, 60, 66)) l.a1 = S("歩掛掛率");
    else if (between(t, 70, 76)) l.a1 = S("付帯掛率");
    else if (between(t, 81, 84)) l.a1 = S("経費関係");
    else if (t == 90) l.a1 = S("消費税");
    else if (t == 99) l.a1 = S("合計線");
    return out;
}

std::optional<TItemRecord> ReadLineEntryRecord(qint32 sheet, int row) {
    bool exists = false;
    const std::vector<TItemRecord> records = ReadRecordFile<TItemRecord>(ItemWorkPath(sheet), &exists);
    if (!exists) return std::nullopt;
    if (row >= 1 && size_t(row) <= records.size()) return records[size_t(row - 1)];
    // A row past the end of an existing file is a blank record, not nullopt. LoadLineEntryRow
    // treats them differently: a blank record overwrites the unit and the flag, while nullopt
    // leaves those of the form.
    return TItemRecord();
}

EnterMove MoveToNextField(int f, const std::array<bool, 12>& stops, const std::array<bool, 12>& usable) {
    // Enter in the remarks never transfers: it is where a note ends, not where a row does.
    if (f >= 11) return {};
    // Looks for the next chosen stop, then transfers if the current field is itself a stop, else
    // steps to the next usable field. With stops 4 and 9 and all fields usable, Enter goes from 4
    // to 9, transfers at 9, and goes from 10 to 11. Field 0 counts as a stop when field 1 is one.
    for (int i = f + 1; i <= 11; ++i)
        if (stops[size_t(i)] && usable[size_t(i)]) return {EnterMove::Kind::Focus, i};
    if (stops[size_t(f == 0 ? 1 : f)]) return {EnterMove::Kind::Transfer, 0};
    for (int i = f + 1; i <= 11; ++i)
        if (usable[size_t(i)]) return {EnterMove::Kind::Focus, i};
    return {};
}

QString FreeTextRefusal(const LineEntryValues& v) {
    // Every free text becomes a field of the ";"-separated line: one ";" would shift all the fields after it
    // (remarks "A;B" would make the labour factor 30000 and the sheet number the labour factor).
    if (v.X_Appellation.contains(QLatin1Char(';')) || v.X_Specificaion.contains(QLatin1Char(';')))
        return SemicolonRefusalText();
    for (const QString& text : {v.X_Ci, v.X_Note, v.x_opt3})
        if (text.contains(QLatin1Char(';'))) return S("単位、備考、金額欄摘要に\";\"は使用できません。");
    return {};
}

std::optional<Money> LineEntryAmount(Money quantity, Money unitPrice) {
    // The overflow mark is shared by all Money arithmetic. It is cleared first so that an earlier
    // calculation cannot spoil this result, and again after an overflow so that later code does
    // not see it.
    Money::clearOverflow();
    const Money amount = quantity * unitPrice;
    if (Money::overflowed()) {
        Money::clearOverflow();
        return std::nullopt;
    }
    return amount;
}

QString AmountOutOfRangeText() { return S("計算範囲外"); }

QString SemicolonRefusalText() { return S("名称、仕様に\";\"は使用できません。"); }
QString NegativeRefusalText() { return S("減額機能を使用し、－抜きで入力して下さい。"); }

LineEntryTransfer BuildLineEntryTransfer(const LineEntryValues& values, Money sortKey, const QString& sheet) {
    LineEntryTransfer out;
    out.corrected = values;
    out.refusal = FreeTextRefusal(values);
    if (!out.refusal.isEmpty()) return out;
    // From here on the caller gets corrected values even if the negative test below refuses the
    // line; a refusal for ";" leaves the values as typed.
    out.corrections = true;
    LineEntryValues& v = out.corrected;
    int& flag = v.edata;
    if (flag < 0 || flag > 8) flag = 0;
    // A fractional quantity moves the flag to its decimal partner: 0 to 1, 2 to 3, 4 to 5. The
    // other flags stay.
    if (hasFraction(v.X_Net_Quantity) || hasFraction(v.X_Present_Quantity)) {
        if (flag == 0) flag = 1;
        else if (flag == 2) flag = 3;
        else if (flag == 4) flag = 5;
    }
    const Money zero;
    if (v.X_Present_Quantity == zero && v.X_Net_Price == zero && v.X_Present_Price == zero &&
        v.X_Net_Additional == zero && v.X_Present_Additional == zero && v.X_Construction == zero &&
        v.X_Ci.isEmpty())
        flag = 6;
    // A price rules out the flags without one. Flag 4 with quantity 2.5 and price 100 first
    // becomes 5 above and then 1 here, so the decimal form is kept.
    if (v.X_Net_Price != zero || v.X_Present_Price != zero) {
        if (flag == 4 || flag == 6) flag = 0;
        else if (flag == 5) flag = 1;
    }
    // Uses the flag after all corrections: when a price has turned 4 into 0, the text for the
    // amount column is dropped.
    const QString amountText = (flag >= 4 && flag <= 6) ? v.x_opt3 : QString();
    qint32 rowType = FlagToRowType(flag);
    if (rowType == 0) rowType = 10;
    const bool priced = rowType == 10 || rowType == 11 || rowType == 12 || rowType == 20 || rowType == 21 ||
                        rowType == 22;
    // Clears prices the row type cannot carry before the negative test, so a leftover negative
    // price does not block such a row.
    if (!priced) v.X_Net_Price = v.X_Present_Price = zero;
    if (v.X_Net_Quantity < zero || v.X_Present_Quantity < zero || v.X_Net_Price < zero || v.X_Present_Price < zero) {
        out.refusal = NegativeRefusalText();
        return out;
    }
    // Fields are read by position, so the order and the fixed values must stay: the row type is
    // field 13, the sort key 14, the labour factor 17, the sheet 18 and the amount text 21.
    const QStringList f = {QStringLiteral("WM_DATAWRITE"),
                           v.X_Appellation,
                           v.X_Specificaion,
                           v.X_Ci,
                           v.X_Net_Price.toPlainString(),
                           v.X_Present_Price.toPlainString(),
                           v.X_Net_Additional.toPlainString(),
                           v.X_Present_Additional.toPlainString(),
                           v.X_Net_Quantity.toPlainString(),
                           v.X_Present_Quantity.toPlainString(),
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           QString::number(rowType),
                           sortKey.toPlainString(),
                           v.X_Note,
                           QStringLiteral("30000"),
                           v.X_Construction.toPlainString(),
                           sheet,
                           QStringLiteral("0"),
                           QString::number(v.x_opt2 == 1 ? 1 : 0),
                           amountText};
    out.line = JoinFields(f);
    return out;
}
