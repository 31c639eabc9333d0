/*
 * Turns take-off records into display text: 23 grid cells in the duct or the piping layout, and
 * CSV lines in a column order of their own. Headings, alignments and cells are tied together by
 * column index alone, so moving a column means changing all three. The two piping mode texts, the
 * location text and the system name are shared by the piping grid and the CSV. For the grid,
 * numbers are shaped for reading; the CSV writes them as plain decimals. The records are read and
 * never changed.
 */
#include "estimate/takeoff/TakeoffGridText.h"

#include "common/module_string.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "platform/LineFile.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The index is the grid column. "SORT" is column 17, and the five empty texts fill columns 18 to
// 22, which have no content in this layout.
const char* const kDuctHeadings[kPickupGridColumns] = {
    "No", "名    称  ＆  仕    様", "板  厚 ＆ 型  番 ＆ 口  径", "サイズ", "面積", "数量", "単位", "単価", "消耗品",
    "取付費", "複合単価", "板厚判定", "面積計算", "CATEGORY", "GROUP", "補正", "INPUT", "SORT", "", "", "", "", ""};
const char* const kPipingHeadings[kPickupGridColumns] = {
    "No", "名    称  ＆  仕    様", "型  番 ＆ 口  径", "単位", "数  量", "単　価", "歩掛", "細　目", "系　統",
    "複合単価", "備　考", "管", "継手", "接合材", "支持金物", "はつり補修", "その他", "基礎工費", "INPUT", "SORT",
    "モード1", "モード2", "CODE"};

const char* const kGaugeRules[] = {"低圧ダクト", "排煙ダクト", "チャンバー", "組立チャンバー", "ボックス",
                                   "線状吹出口ボックス", "コーナーボルト、共板フランジ工法"};
const char* const kAreaFormulas[] = {"(W+H) × 2", "(W+H) × 2 × L", "((W+H) × 2 × L)  + (W×H × 2)",
                                     "((W+H) × 2 × L)  + (W×H × 2)-(W×H)"};

// The whole part of the number is the index, so 2 gives the third text. A number outside the table
// gives an empty cell, which is how a rule of -1 shows nothing.
QString tableName(Money number, const char* const* table, int size) {
    const qint64 i = number.truncated().raw() / Money::kScale;
    return i >= 0 && i < size ? S(table[i]) : QString();
}

// "%7.nF": n decimals, right-aligned in seven characters.
QString fixed7(Money value, int decimals) { return value.toFixed(decimals).rightJustified(7, QLatin1Char(' ')); }

// Counts the decimals really used by stripping trailing zeros from the fraction. With a Money
// scale of 10000, 1.25 leaves 2500, which shrinks to 25 in two steps, so 4 becomes 2.
int decimalsOf(Money value) {
    qint64 fraction = value.raw() % Money::kScale;
    if (fraction < 0) fraction = -fraction;
    // Must come before the loop: 0 % 10 is 0, so a zero fraction would never leave it.
    if (fraction == 0) return 0;
    int decimals = 4;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    return decimals;
}

// In the piping grid these row types show AuxCode in the price column. The duct grid does so for
// 115 alone, and there in the quantity column.
bool showsAuxCode(qint32 rowType) { return rowType == 15 || rowType == 25 || rowType == 115 || rowType == 125; }

QString systemName(const SystemNameList& names, qint32 system) {
    // SystemNo is the array index itself, from 0, so system 0 shows the name stored under
    // "[KEITO_NAME1]".
    return system >= 0 && system < 10 ? names[size_t(system)] : QString();
}

}  // namespace

QStringList PickupHeadings(PickupHeading layout) {
    QStringList out;
    for (const char* h : layout == PickupHeading::Duct ? kDuctHeadings : kPipingHeadings) out << S(h);
    return out;
}

// The same number means different columns in the two layouts: 5 is the quantity for ducts and the
// price for piping. Columns not named here are left-aligned.
PickupCellAlign PickupAlignment(PickupHeading layout, int c) {
    if (layout == PickupHeading::Duct) {
        if (c == 6 || c == 11 || c == 12) return PickupCellAlign::Center;
        if (c == 4 || c == 5 || (c >= 7 && c <= 10) || (c >= 13 && c <= 19)) return PickupCellAlign::Right;
        return PickupCellAlign::Left;
    }
    if (c == 3) return PickupCellAlign::Center;
    if (c == 4 || c == 5 || c == 6 || c == 9 || (c >= 11 && c <= 19)) return PickupCellAlign::Right;
    return PickupCellAlign::Left;
}

QStringList DuctPickupCells(const TPickupRecord& r, int row, int position, bool netSide) {
    QStringList c;
    for (int i = 0; i < kPickupGridColumns; ++i) c << QString();
    c[0] = QString::number(row);
    // A Name without ";" counts as an empty row here: it shows its row number and nothing else,
    // not even the INPUT position.
    if (!r.Name.contains(QLatin1Char(';'))) return c;
    c[1] = PickupNamePart(r);
    c[2] = PickupSpecPart(r);
    // One dimension of at least 1 is enough to show the size, and the third is added just when it
    // is set: 500, 300, 0 gives "500×300", and 500, 0, 0 gives "500×0".
    if (r.AuxFlag1 >= 1 || r.AuxFlag2 >= 1 || r.AuxFlag3 >= 1) {
        c[3] = QString::number(r.AuxFlag1) + S("×") + QString::number(r.AuxFlag2);
        if (r.AuxFlag3 >= 1) c[3] += S("×") + QString::number(r.AuxFlag3);
    }
    // A PipeLocation of 999 blanks the area, the gauge rule and the area formula together. An
    // AuxAmount8 of -1 blanks the area on its own test, and the rule as well because tableName
    // finds no entry for it.
    const bool noGroup = r.PipeLocation == 999;
    if (!noGroup && r.AuxAmount8 != Money::fromInt(-1)) c[4] = r.AuxAmount1.toPlainString();
    // The quantity is the present one on both sides; netSide switches the price columns 7 to 10.
    c[5] = r.RowType == 115 ? r.AuxCode : r.PresentQuantity.toPlainString();
    c[6] = r.Unit;
    c[7] = MoneyText(netSide ? r.NetPrice : r.PresentPrice);
    c[8] = MoneyText(netSide ? r.AuxValue1 : r.AuxValue2);
    c[9] = MoneyText(netSide ? r.AuxValue3 : r.AuxValue4);
    c[10] = MoneyText(netSide ? r.NetAmount : r.PresentAmount);
    if (!noGroup) {
        c[11] = tableName(r.AuxAmount8, kGaugeRules, int(std::size(kGaugeRules)));
        c[12] = tableName(r.AuxAmount9, kAreaFormulas, int(std::size(kAreaFormulas)));
    }
    c[13] = MoneyText(Money::fromInt(r.Opt1));
    c[14] = MoneyText(Money::fromInt(r.PipeLocation));
    if (r.AuxAmount3 == Money::fromInt(1)) c[15] = S("補正");
    c[16] = QString::number(position);
    c[17] = r.SortKey.toPlainString();
    return c;
}

QString PipingQuantityText(Money q) {
    switch (decimalsOf(q)) {
    case 0: return MoneyText(q);
    // Padding to a width of seven puts 2.5 out as four spaces and "2.5".
    case 1: return fixed7(q, 1);
    case 2: return fixed7(q, 2);
    case 3: return fixed7(q, 3);
    default: return QString();
    }
}

QString PipeLocationText(qint32 location) {
    const char* const names[] = {"屋内一般", "機械室", "屋外架空", "地中配管"};
    return location >= 0 && location < 4 ? S(names[location]) : QString();
}

// The sort key decides which flag is read: from PickupAccessoryKey upwards it is AuxFlag4, below
// that AuxFlag6. Values other than 1 fall to the second text of each pair.
QString PipingMode1Text(const TPickupRecord& r) {
    if (r.SortKey >= Money::fromInt(PickupAccessoryKey)) return r.AuxFlag4 == 1 ? S("資材乗算") : S("単価加算");
    return r.AuxFlag6 == 1 ? S("冷媒モード") : S("配管モード");
}

// AuxFlag5 has two meanings. From PickupAccessoryKey upwards it picks one of three calculation
// texts and other values show nothing; below, 1 means "その他2" and the rest "その他1".
QString PipingMode2Text(const TPickupRecord& r) {
    if (r.SortKey >= Money::fromInt(PickupAccessoryKey)) {
        switch (r.AuxFlag5) {
        case 0: return S("単価加算");
        case 1: return S("資材乗算");
        case 2: return S("（資材＋付帯１）乗算");
        default: return QString();
        }
    }
    return r.AuxFlag5 == 1 ? S("その他2") : S("その他1");
}

QStringList PipingPickupCells(const TPickupRecord& r, int row, int position, bool netSide,
                              const SystemNameList& names) {
    QStringList c;
    for (int i = 0; i < kPickupGridColumns; ++i) c << QString();
    // Set before the test for an empty name, so a blank row still carries the list position of its
    // record. The row number, by contrast, appears on filled rows.
    c[kPipingInputColumn] = QString::number(position);
    if (r.Name.isEmpty()) return c;
    c[0] = QString::number(row);
    c[1] = PickupNamePart(r);
    c[2] = PickupSpecPart(r);
    c[3] = r.Unit;
    c[4] = PipingQuantityText(netSide ? r.NetQuantity : r.PresentQuantity);
    c[5] = showsAuxCode(r.RowType) ? r.AuxCode : MoneyText(netSide ? r.NetPrice : r.PresentPrice);
    c[6] = fixed7(r.Construction, 3);
    c[7] = PipeLocationText(r.PipeLocation);
    c[8] = systemName(names, r.SystemNo);
    c[9] = MoneyText(netSide ? r.NetAmount : r.PresentAmount);
    c[10] = r.Note;
    const Money parts[] = {r.AuxAmount5, r.AuxAmount6, r.AuxAmount7, r.AuxAmount8, r.AuxAmount9, r.AuxAmount10};
    // AuxAmount5 to AuxAmount10 fill columns 11 to 16, from "管" to "その他", in the order of the
    // headings.
    for (int i = 0; i < 6; ++i) c[11 + i] = parts[i].toPlainString();
    c[17] = MoneyText(netSide ? r.AuxValue1 : r.AuxValue2);
    c[19] = r.SortKey.toPlainString();
    c[20] = PipingMode1Text(r);
    c[21] = PipingMode2Text(r);
    c[22] = r.PriceCode;
    return c;
}

QStringList TakeoffCsvLines(const std::vector<TPickupRecord>& pickups, bool netSide, const SystemNameList& names) {
    auto join = [](const QStringList& values) {
        QString line;
        for (const QString& v : values) line += CsvField(v) + QLatin1Char(',');
        return line;
    };
    QStringList lines;
    // These 20 headings must stay in step with the values pushed below. The order differs from the
    // grid: the system comes second, and INPUT, SORT and CODE are not written.
    lines << join({S("No"), S("系　統"), S("名    称  ＆  仕    様"), S("型  番 ＆ 口  径"), S("単位"), S("数  量"),
                   S("単　価"), S("複合単価"), S("歩掛"), S("細　目"), S("備　考"), S("管"), S("継手"), S("接合材"),
                   S("支持金物"), S("はつり補修"), S("その他"), S("基礎工費"), S("モード1"), S("モード2")});
    // The number written is the list position, so skipped records leave gaps: if record 2 has
    // Layout 1, the lines are numbered 1, 3 and so on.
    for (size_t p = 1; p < pickups.size(); ++p) {
        const TPickupRecord& r = pickups[p];
        if (r.Layout == 1) continue;
        QStringList v;
        v << QString::number(p) << systemName(names, r.SystemNo) << PickupNamePart(r) << PickupSpecPart(r) << r.Unit;
        // Plain decimals, so a quantity with four decimals, which the grid leaves blank, does
        // appear here.
        v << (netSide ? r.NetQuantity : r.PresentQuantity).toPlainString();
        v << (netSide ? r.NetPrice : r.PresentPrice).toPlainString();
        v << (netSide ? r.NetAmount : r.PresentAmount).toPlainString();
        v << r.Construction.toPlainString() << PipeLocationText(r.PipeLocation);
        // The price column keeps its number in the CSV, so for these row types AuxCode goes in
        // front of the note instead, with a space after it.
        v << (showsAuxCode(r.RowType) ? r.AuxCode + r.Note + QLatin1Char(' ') : r.Note);
        for (Money m : {r.AuxAmount5, r.AuxAmount6, r.AuxAmount7, r.AuxAmount8, r.AuxAmount9, r.AuxAmount10})
            v << m.toPlainString();
        v << r.AuxValue2.toPlainString() << PipingMode1Text(r) << PipingMode2Text(r);
        lines << join(v);
    }
    return lines;
}

bool WriteTakeoffCsv(const QString& path, const std::vector<TPickupRecord>& pickups, bool netSide,
                     const SystemNameList& names, QString* error) {
    return platform::writeLines(path, TakeoffCsvLines(pickups, netSide, names), error);
}
