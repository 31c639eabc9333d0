/*
 * Turns estimate records into the text, alignment and colour of single grid cells, for a detail
 * sheet and for the breakdown list. DetailCell formats a whole row through BuildDetailRowTexts and
 * then picks the one text its column needs, while BreakdownCell fills an array of default columns
 * and lets the record's kind override some of them. The row type or kind decides what a field
 * means, so the same field can be shown as a quantity, a percentage or the end of a range. Nothing
 * is kept between calls: each result follows from the data set, the view switches and the
 * reduction mark passed in. Row 0 yields headings in both views.
 */
#include "estimate/window/SheetCells.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/Rounding.h"
#include "platform/Cp932.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

bool between(qint32 v, qint32 lo, qint32 hi) { return v >= lo && v <= hi; }

// The label of a computed row's group g (0 = all groups): "全" or "A" .. "F", followed by the kind.
QString computedLabel(qint32 g, const char* kind) {
    static const char* const heads[] = {"全", "A", "B", "C", "D", "E", "F"};
    return S(heads[g]) + S(kind);
}

}  // namespace

// The key is cut to a whole number first, so 12000.9 still falls in A and the integer bands leave
// no gap between 12000 and 12001. A key of -1 or 27001 gives "+", whatever the row type.
QString GroupLetter(Money sortKey, qint32 rowType) {
    const qint64 t = sortKey.truncToInt();
    QString letter;
    if (t >= 0 && t <= 12000) letter = QStringLiteral("A");
    else if (t >= 12001 && t <= 15000) letter = QStringLiteral("B");
    else if (t >= 15001 && t <= 18000) letter = QStringLiteral("C");
    else if (t >= 18001 && t <= 21000) letter = QStringLiteral("D");
    else if (t >= 21001 && t <= 24000) letter = QStringLiteral("E");
    else if (t >= 24001 && t <= 27000) letter = QStringLiteral("F");
    else return QStringLiteral("+");
    if (rowType == 12 || rowType == 22) letter = letter.toLower();
    return letter;
}

// The comparison is case-sensitive: the lower-case letters GroupLetter gives to types 12 and 22
// match nothing here and come out black, which DetailCell takes to mean "keep the row's own
// colour".
unsigned GroupLetterColour(const QString& letter) {
    if (letter == QLatin1String("A")) return 0x000080;
    if (letter == QLatin1String("B")) return 0x008080;
    if (letter == QLatin1String("C")) return 0xFF0080;
    if (letter == QLatin1String("D")) return 0x0080C0;
    if (letter == QLatin1String("E")) return 0x800000;
    if (letter == QLatin1String("F")) return 0xFF8000;
    return cellcolour::Black;
}

// The value is an index into the table, not a digit count: 0 gives "※有効桁1", 2 gives "※有効桁100" and
// 7 gives "※有効2桁". The bounds check must stay ahead of the lookup.
QString DigitModeNote(Money construction) {
    static const char* const notes[] = {"※有効桁1",      "※有効桁10",      "※有効桁100",
                                        "※有効桁1000",   "※有効桁10000",   "※有効桁100000",
                                        "※有効桁1000000", "※有効2桁", "※有効3桁", "※有効4桁"};
    const qint64 d = construction.truncToInt();
    if (d < 0 || d > 9) return QString();
    return S(notes[d]);
}

// Range rows keep their first and last numbers in the two quantity fields, net for the first and
// submitted for the last, so both are read here whichever side the view shows.
QString RangeText(const TItemRecord& row, bool withDigitNote) {
    QString text = QStringLiteral(" [") + row.NetQuantity.toPlainString() + S("～") +
                   row.PresentQuantity.toPlainString() + QStringLiteral("]");
    if (withDigitNote) text += DigitModeNote(row.Construction);
    return text;
}

// Works in three stages whose order matters: common texts first, then the row type's own figures,
// which may replace labour, group or unit, and last the ancillary prices and the blanking of zero
// amounts. A row number outside 1..size-1 returns empty texts.
DetailRowTexts BuildDetailRowTexts(const EstimateDataSet& ds, int rowNo, const SheetViewState& view,
                                   const QString& mark) {
    DetailRowTexts t;
    if (rowNo < 1 || rowNo >= static_cast<int>(ds.Items.size())) return t;
    const TItemRecord& row = ds.Items[static_cast<size_t>(rowNo)];

    if (row.Name.contains(QLatin1Char(';'))) {
        t.name = GetDelimitedField(row.Name, 1);
        t.spec = GetDelimitedField(row.Name, 2);
    } else {
        t.name = row.Name;
    }
    // A zero factor is left blank. On rows of types 50 to 76 that show a computed label, the label
    // replaces this text below, because Construction holds the digit choice there.
    t.labour = row.Construction.isZero() ? QString() : row.Construction.toFixed(3);
    t.group = GroupLetter(row.SortKey, row.RowType);
    t.unit = row.Unit;
    t.remarks = row.Note;
    t.labourCost = row.Opt2 == Money::fromInt(1);

    // One switch picks quantity, price, amount and addition together, so a row never mixes the two
    // sides in these four values.
    const Money Q = view.netSide ? row.NetQuantity : row.PresentQuantity;
    const Money P = view.netSide ? row.NetPrice : row.PresentPrice;
    const Money A = view.netSide ? row.NetAmount : row.PresentAmount;
    const Money A1 = view.netSide ? row.NetAdditional : row.PresentAdditional;
    // The ancillary amount is worked out here from quantity and ancillary price under the sheet's
    // amount cut, as the record's own amount belongs to the ordinary price. It is shown only in
    // the ancillary view.
    const Money A2 = rounding::TruncProduct(Q, A1, ds.CalcSettings.AmountCut);
    auto money = [](Money m) { return MoneyText(m); };
    auto qty = [&ds](Money m) { return FormatQuantity(ds, m); };

    const qint32 k = row.RowType;
    // Types 10 to 18 format the quantity as money, their counterparts 20 to 28 through
    // FormatQuantity with the data set's settings. Types 11 and 21 also carry the reduction mark
    // before price and amount.
    if (k == 10 || k == 12) {
        t.quantity = money(Q); t.price = money(P); t.amount = money(A);
    } else if (k == 11) {
        t.quantity = money(Q); t.price = mark + money(P); t.amount = mark + money(A);
    } else if (between(k, 15, 18) || between(k, 115, 118)) {
        // Opt3 is shown as it stands in the amount column, and the price stays empty.
        t.quantity = money(Q); t.amount = row.Opt3;
    } else if (k == 20 || k == 22 || k == 120) {
        t.quantity = qty(Q); t.price = money(P); t.amount = money(A);
    } else if (k == 21) {
        t.quantity = qty(Q); t.price = mark + money(P); t.amount = mark + money(A);
    } else if (between(k, 25, 28) || between(k, 125, 128)) {
        t.quantity = qty(Q); t.amount = row.Opt3;
    } else if (k == 30 || k == 130) {
        t.amount = row.Opt3;
    } else if (k == 40) {
        // The quantity fields hold the range on this row, so the quantity column shows the price
        // field instead. Types 50 to 56 and 70 to 76 do the same with a percent sign.
        t.quantity = money(P); t.amount = money(A); t.spec += RangeText(row, false);
    } else if (between(k, 50, 56)) {
        t.quantity = money(P) + QStringLiteral("%"); t.amount = money(A);
        t.spec += RangeText(row, true); t.labour = computedLabel(k - 50, "単価");
    } else if (between(k, 60, 66)) {
        // Here the quantity column takes the addition field, since the quantity fields are again
        // the range ends.
        t.quantity = qty(A1); t.price = money(P); t.amount = money(A);
        t.spec += RangeText(row, true); t.labour = computedLabel(k - 60, "歩掛");
    } else if (between(k, 70, 76)) {
        t.quantity = money(P) + QStringLiteral("%"); t.amount = money(A);
        t.spec += RangeText(row, true); t.labour = computedLabel(k - 70, "付帯");
    } else if (between(k, 81, 84)) {
        // The table follows the type order from 81, so type 83 reads kinds[2], "経費含". Widening the
        // range above needs further entries here.
        static const char* const kinds[] = {"経費内", "経費外", "経費含", "経費抜"};
        t.quantity = qty(Q); t.amount = money(A); t.labour = S(kinds[k - 81]);
    } else if (k == 90) {
        t.quantity = Q.toPlainString(); t.amount = money(A); t.group = S("税");
    } else if (k == 93 || k == 193 || k == 94 || k == 194) {
        t.amount = money(A); t.unit.clear(); t.spec += RangeText(row, false);
    } else if (k == 95 || k == 96) {
        t.amount = money(A); t.group = QStringLiteral("=");
    } else if (k == 97 || k == 98) {
        t.quantity = QStringLiteral("1"); t.amount = money(A); t.group = S("福利");
    } else if (k == 99) {
        // The total is read from the data set's sheet totals rather than from the row's own
        // amount.
        t.amount = money(view.netSide ? ds.SheetNetTotal : ds.SheetPresentTotal);
        t.group = QStringLiteral("\\");
    } else if (k == 110 || k == 160 || k == 170 || k == 180) {
        // A decimal point in the plain text decides the format: 2.5 goes through FormatQuantity,
        // 1000 through MoneyText.
        t.quantity = Q.toPlainString().contains(QLatin1Char('.')) ? qty(Q) : money(Q);
        t.price = money(P); t.amount = money(A);
        if (k != 110) t.group = S("拾");
    } else if (k == 140 || k == 145 || k == 150) {
        t.quantity = qty(Q); t.price = money(P); t.amount = money(A); t.group = S("拾");
    }

    // Replaces price and amount after the type-specific branches, so it overrides them for all
    // types but 70 to 76, whose percentage and amount stay as set.
    if (view.ancillary && !between(k, 70, 76)) {
        t.price = money(A1);
        t.amount = money(A2);
    }
    // The test is on the formatted text, so an amount with a non-empty reduction mark before its 0
    // is not blanked. If the row's own amount is positive although the shown one reads "0", that
    // amount appears in the price column.
    if (t.amount == QLatin1String("0")) {
        t.amount.clear();
        if (A > Money()) t.price = money(A);
    }
    return t;
}

// The column numbers must agree with DetailCell: the nine-column view joins name and
// specification, so each heading from 歩掛 on stands one place lower. Other columns give an empty
// heading.
QString DetailHeadingText(int column, const SheetViewState& view) {
    const QString price = view.ancillary ? S("付帯単価") : S("単  価");
    const QString amount = view.netSide ? S("金  額[仕 切]") : S("金  額[提 出]");
    if (view.tenColumns) {
        switch (column) {
        case 0: return QStringLiteral("No");
        case 1: return S("名  称＆品　名");
        case 2: return S("仕  様＆型  番");
        case 3: return S("歩 掛");
        case 4: return QStringLiteral("GR");
        case 5: return S("単位");
        case 6: return S("数  量");
        case 7: return price;
        case 8: return amount;
        case 9: return S("備    考");
        }
    } else {
        switch (column) {
        case 0: return QStringLiteral("No");
        case 1: return S("名    称　＆　仕　　様");
        case 2: return S("歩 掛");
        case 3: return QStringLiteral("GR");
        case 4: return S("単位");
        case 5: return S("数  量");
        case 6: return price;
        case 7: return amount;
        case 8: return S("備    考");
        }
    }
    return QString();
}

CellText DetailCell(const EstimateDataSet& ds, int row, int column, const SheetViewState& view,
                    const QString& mark) {
    CellText c;
    if (row == 0) {
        c.text = DetailHeadingText(column, view);
        c.align = CellAlign::Centre;
        return c;
    }
    // The number is returned before the bounds check below, so a grid row beyond the last item
    // still shows its number.
    if (column == 0) {
        c.text = QString::number(row);
        c.align = CellAlign::Centre;
        return c;
    }
    if (row >= static_cast<int>(ds.Items.size()) || column >= DetailColumnCount(view)) return c;
    const DetailRowTexts t = BuildDetailRowTexts(ds, row, view, mark);
    c.colour = t.labourCost ? cellcolour::Maroon : cellcolour::Black;
    // The prefixed text is kept apart from t.group, because the colour lookup below matches the
    // bare letter: "労A" would find no colour.
    const QString group = t.labourCost ? S("労") + t.group : t.group;
    // Columns from the labour factor on sit one place further right when the specification has its own.
    int col = column;
    if (view.tenColumns) {
        if (col == 1) { c.text = t.name; return c; }
        if (col == 2) { c.text = t.spec; return c; }
        // Brings both views to nine-column numbering, so one switch serves them: column 3 of ten,
        // the labour factor, becomes 2.
        --col;
    } else if (col == 1) {
        c.text = t.name + QStringLiteral(" ") + t.spec;
        return c;
    }
    switch (col) {
    case 2: c.text = t.labour; c.align = CellAlign::Right; break;
    case 3:
        c.text = group;
        c.align = CellAlign::Centre;
        // A letter's own colour wins over the maroon of a labour-cost row, but only in the
        // nine-column view; marks without a colour keep the row's.
        if (!view.tenColumns) c.colour = GroupLetterColour(t.group) != cellcolour::Black
                                             ? GroupLetterColour(t.group) : c.colour;
        break;
    case 4: c.text = t.unit; c.align = CellAlign::Centre; break;
    case 5: c.text = t.quantity; c.align = CellAlign::Right; break;
    case 6: c.text = t.price; c.align = CellAlign::Right; break;
    case 7: c.text = t.amount; c.align = CellAlign::Right; break;
    case 8: c.text = t.remarks; break;
    }
    return c;
}

// The yen sign goes between minus sign and digits, so "-1,000" becomes "-¥1,000" and not
// "¥-1,000".
QString CurrencyText(Money amount) {
    const QString digits = MoneyText(amount);
    if (digits.startsWith(QLatin1Char('-'))) return QStringLiteral("-") + QChar(0x00A5) + digits.mid(1);
    return QChar(0x00A5) + digits;
}

QString BreakdownHeadingText(int column) {
    switch (column) {
    case 1: return QStringLiteral("FG");
    case 2: return S("内 訳 名 称");
    case 3: return S("合計金額");
    case 4: return S("内訳金額");
    case 5: return S("仕    切");
    case 6: return S("差    額");
    case 7: return S("労 務 費");
    case 8: return S("備     考");
    }
    return QString();
}

// The defaults set below serve kinds without a branch of their own. Every column is built even
// though one is returned, which lets a branch move a figure from one column to another.
CellText BreakdownCell(const EstimateDataSet& ds, int rowNo, int column, const QString& mark) {
    CellText c;
    if (rowNo == 0) {
        c.text = BreakdownHeadingText(column);
        c.align = CellAlign::Centre;
        return c;
    }
    if (column < 1 || column > 8 || rowNo > ds.ItemMax || rowNo >= static_cast<int>(ds.Breakdown.size()))
        return c;
    c.align = column >= 3 && column <= 7 ? CellAlign::Right : CellAlign::Left;
    const TBreakdownRecord& r = ds.Breakdown[static_cast<size_t>(rowNo)];
    QString cols[9];
    cols[2] = GetDelimitedField(r.Name, 1);
    cols[3] = CurrencyText(r.PresentTotal);
    cols[5] = CurrencyText(r.NetTotal);
    cols[6] = CurrencyText(r.PresentTotal - r.NetTotal);
    cols[7] = CurrencyText(r.NetTax);
    cols[8] = r.Note;
    // Joins the record's two cut fields as a range, for example "[3]～[8]". Only kinds 20 to 29 and
    // 95 show it, in the 内訳金額 column.
    const QString range = QStringLiteral("[") + r.AmountCut.toPlainString() + S("]～[") +
                          r.ExpenseCut.toPlainString() + QStringLiteral("]");
    const qint32 k = r.Kind;
    if (k == 20) {
        cols[1] = S("→");
        cols[2] = r.Name;
        cols[3] = QStringLiteral("[") + CurrencyText(r.PresentTotal) + QStringLiteral("]");
        cols[5] = QStringLiteral("[") + CurrencyText(r.NetTotal) + QStringLiteral("]");
        cols[4] = range;
    } else if (between(k, 21, 29)) {
        cols[1] = S("→");
        // Indents by level with full-width spaces: kind 21 gets one, kind 23 three. Kinds 30 to 39
        // count from 29, so 30 also starts with one.
        cols[2] = QString(k - 20, QChar(0x3000)) + r.Name;
        cols[3] = QStringLiteral("(") + CurrencyText(r.PresentTotal) + QStringLiteral(")");
        cols[5] = QStringLiteral("(") + CurrencyText(r.NetTotal) + QStringLiteral(")");
        cols[4] = range;
    } else if (between(k, 30, 39)) {
        cols[2] = QString(k - 29, QChar(0x3000)) + r.Name;
        // The submitted figure of these rows moves from the total column to the 内訳金額 column.
        cols[3].clear();
        cols[4] = CurrencyText(r.PresentTotal);
        cols[5] = CurrencyText(r.NetTotal);
    } else if (k == 91) {
        cols[3] = mark + CurrencyText(r.PresentTotal);
        cols[5] = mark + CurrencyText(r.NetTotal);
        // Subtracts the other way round from the default: 1000 submitted and 800 net give "-¥200"
        // here, where other rows show "¥200".
        cols[6] = CurrencyText(r.NetTotal - r.PresentTotal);
    } else if (k == 95) {
        cols[4] = range;
        cols[7].clear();
    } else if (k == 96) {
        cols[2] = r.Name;
        // This row is text only, so all figures are blanked; its note then goes to the total
        // column for options 15 and 30, otherwise to the remarks.
        cols[3].clear(); cols[5].clear(); cols[6].clear(); cols[7].clear(); cols[8].clear();
        if (r.Option == 15 || r.Option == 30) cols[3] = r.Note; else cols[8] = r.Note;
    } else if (k == 98) {
        cols[7].clear();
    } else if (k == 99) {
        cols[1] = QStringLiteral("\\");
        // Both totals come from the data set with welfare taken off, and the difference uses the
        // same reduced figures, so the three columns agree.
        const Money net = ds.EstimateNetTotal - ds.EstimateNetWelfare;
        const Money present = ds.EstimatePresentTotal - ds.EstimatePresentWelfare;
        cols[5] = CurrencyText(net);
        cols[3] = CurrencyText(present);
        cols[6] = CurrencyText(present - net);
        cols[7] = CurrencyText(ds.EstimateLabourTotal);
    } else if (k == 101 || k == 102) {
        cols[1] = S("法");
        if (r.Option == 1) {
            // One short string of the record's capacity: longer texts are cut as the old field cut them.
            cols[2] = platform::decodeCp932(
                platform::encodeCp932Cut(r.Name + QStringLiteral(" ") + r.Note, 141));
            // The note has just been joined to the name, so the remarks column is cleared to keep
            // it from showing twice.
            cols[8].clear();
        } else {
            cols[2] = GetDelimitedField(r.Name, 1) + QStringLiteral(" ") + GetDelimitedField(r.Name, 2);
        }
        cols[7].clear();
    }
    c.text = cols[column];
    return c;
}
