#pragma once
// Small detail sheets for the row-command tests: rows named by one word, range rows with their bounds, and the
// sheet read back as words so a table of cases can say "rows before → rows after" in one line.
#include "estimate/editing/SheetRowEditing.h"

#include <QStringList>

namespace editingtest {

// A sheet of one row per word: "a" .. a priced row named "a" (RowType 10); "R50:5-9" a range row of type 50
// covering rows 5 to 9; "T100" the title row, "W97" a welfare row and so on: a row of that type named by the word.
// Every row gets SpareAmount = its position, so tests see that it stays at the position.
inline EstimateDataSet Sheet(const QStringList& words) {
    EstimateDataSet ds;
    ds.Items = {ItemSentinel(1)};
    int pos = 0;
    for (const QString& w : words) {
        TItemRecord r;
        r.Name = w + QLatin1Char(';');
        r.RowType = 10;
        r.SheetNo = 1;
        r.SpareAmount = Money::fromInt(++pos);
        r.PriceCode = QStringLiteral("code-") + w;
        if (w.startsWith(QLatin1Char('R'))) {
            const QString type = w.mid(1).section(QLatin1Char(':'), 0, 0);
            const QString span = w.section(QLatin1Char(':'), 1);
            r.RowType = type.toInt();
            r.NetQuantity = Money::fromInt(span.section(QLatin1Char('-'), 0, 0).toInt());
            r.PresentQuantity = Money::fromInt(span.section(QLatin1Char('-'), 1).toInt());
        } else if (w.size() > 1 && w.at(0).isUpper() && w.at(1).isDigit()) {
            r.RowType = w.mid(1).toInt();
        }
        ds.Items.push_back(r);
    }
    return ds;
}

// The sheet as words: a row's name part, "_" for a row without a name, and for a range row "R<type>:<first>-<last>" with
// its bounds as they are now.
inline QStringList Words(const EstimateDataSet& ds) {
    QStringList out;
    for (size_t i = 1; i < ds.Items.size(); ++i) {
        const TItemRecord& r = ds.Items[i];
        if ((r.RowType >= 50 && r.RowType <= 79) || r.RowType == 93 || r.RowType == 94 || r.RowType == 40)
            out << QStringLiteral("R%1:%2-%3").arg(r.RowType).arg(r.NetQuantity.truncToInt()).arg(r.PresentQuantity.truncToInt());
        else if (r.Name.section(QLatin1Char(';'), 0, 0).isEmpty())
            out << QStringLiteral("_");
        else
            out << r.Name.section(QLatin1Char(';'), 0, 0);
    }
    return out;
}

inline QStringList L(const char* words) {
    return QString::fromUtf8(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace editingtest
