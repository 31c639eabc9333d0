#pragma once
// Breakdown lists with work files on the temporary data folder, for the breakdown-command tests: a list is
// written as words, each row's files carry the row's word, so "which section's files does sheet n hold now"
// reads back as one word per sheet.
#include "estimate/data/EstimateCodes.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace breakdowntest {

inline QStringList L(const char* words) { return U(words).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// A list of one row per word: "a" a sheet (kind 10) named "a"; "a:30" a row of kind 30; "H:20:2-3" a row of kind
// 20 whose range is rows 2 to 3; "S:95:1-4" a subtotal over rows 1 to 4.
inline EstimateDataSet List(const QStringList& words) {
    EstimateDataSet ds;
    ds.Breakdown = {NewSheetBreakdownRecord(SheetCalcSettings())};
    for (const QString& w : words) {
        TBreakdownRecord r = NewSheetBreakdownRecord(SheetCalcSettings());
        r.Name = w.section(QLatin1Char(':'), 0, 0);
        r.PresentTotal = Money::fromInt(100);
        if (const QString kind = w.section(QLatin1Char(':'), 1, 1); !kind.isEmpty()) r.Kind = kind.toInt();
        if (const QString span = w.section(QLatin1Char(':'), 2, 2); !span.isEmpty()) {
            r.AmountCut = Money::fromInt(span.section(QLatin1Char('-'), 0, 0).toInt());
            r.ExpenseCut = Money::fromInt(span.section(QLatin1Char('-'), 1, 1).toInt());
        }
        ds.Breakdown.push_back(r);
    }
    ds.ItemMax = qint32(ds.Breakdown.size() - 1);
    ds.Items = {ItemSentinel(1)};
    return ds;
}

// The list as words: name, ":kind" when not 10, ":first-last" for range kinds; "_" for an unnamed row.
inline QStringList Words(const EstimateDataSet& ds) {
    QStringList out;
    for (size_t i = 1; i < ds.Breakdown.size(); ++i) {
        const TBreakdownRecord& r = ds.Breakdown[i];
        QString w = r.Name.isEmpty() ? QStringLiteral("_") : r.Name;
        if (r.Kind != BreakdownKind::Sheet) w += QLatin1Char(':') + QString::number(r.Kind);
        if ((r.Kind >= 20 && r.Kind <= 29) || r.Kind == 95)
            w += QStringLiteral(":%1-%2").arg(r.AmountCut.truncToInt()).arg(r.ExpenseCut.truncToInt());
        out << w;
    }
    return out;
}

// Gives sheet `sheet` the three work files of section `word`: one detail row, one take-off row and one
// aggregation setting line, each carrying the word.
inline void WriteSheetFiles(qint32 sheet, const QString& word) {
    QDir().mkpath(WorkTempFolder());
    TItemRecord item;
    item.Name = word + QStringLiteral(";spec");
    item.SheetNo = sheet;
    WriteRecordFile(ItemWorkPath(sheet), std::vector<TItemRecord>{ItemSentinel(sheet), item});
    TPickupRecord pickup;
    pickup.Name = word;
    pickup.SheetNo = sheet;
    WriteRecordFile(PickupWorkPath(sheet), std::vector<TPickupRecord>{PickupSentinel(), pickup});
    platform::writeLines(DataSortWorkPath(sheet), {QStringLiteral("[NAME]=") + word});
}

// What sheet `sheet`'s files hold: "word" when all three carry the same section, "-" when it has none of them,
// "pup" for an empty take-off file alone; anything else spelt out ("w=a,p=b,d=-").
inline QString SheetFiles(qint32 sheet) {
    const bool hasItem = QFileInfo::exists(ItemWorkPath(sheet));
    const bool hasPickup = QFileInfo::exists(PickupWorkPath(sheet));
    const bool hasSort = QFileInfo::exists(DataSortWorkPath(sheet));
    const auto items = ReadRecordFile<TItemRecord>(ItemWorkPath(sheet));
    const auto pickups = ReadRecordFile<TPickupRecord>(PickupWorkPath(sheet));
    const QStringList sort = platform::readLines(DataSortWorkPath(sheet));
    const QString w = !hasItem ? QStringLiteral("-") : items.empty() ? QStringLiteral("0") : items[0].Name.section(QLatin1Char(';'), 0, 0);
    const QString p = !hasPickup ? QStringLiteral("-") : pickups.empty() ? QStringLiteral("0") : pickups[0].Name;
    const QString d = !hasSort ? QStringLiteral("-") : sort.isEmpty() ? QStringLiteral("0") : sort[0].mid(7);
    if (w == p && p == d) return w;
    if (w == QLatin1String("-") && p == QLatin1String("0") && d == QLatin1String("-")) return QStringLiteral("pup");
    return QStringLiteral("w=%1,p=%2,d=%3").arg(w, p, d);
}

// SheetFiles of sheets 1..n, one word each.
inline QStringList Files(int n) {
    QStringList out;
    for (int s = 1; s <= n; ++s) out << SheetFiles(s);
    return out;
}

// The detail rows of a sheet's file carry its number.
inline bool RowsCarrySheet(qint32 sheet) {
    for (const TItemRecord& r : ReadRecordFile<TItemRecord>(ItemWorkPath(sheet)))
        if (r.SheetNo != sheet) return false;
    return true;
}

}  // namespace breakdowntest
