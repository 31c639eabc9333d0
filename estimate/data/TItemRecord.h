#pragma once
// One row of a detail sheet. 312 bytes on disk (WITEM<n>.WRK holds rows 1..m of sheet n). The comments give the
// field number of the transfer line that carries the same value.

#include "common/Money.h"

#include <QString>
#include <QtGlobal>

struct TItemRecord {
    static constexpr int RecordSize = 312;

    qint32 SheetNo = 0;          // 18: sheet number (0 in memory after loading)
    QString Name;                // 2, 3: string[100], name and specification joined by ";"
    Money Construction;          // 17: labour factor (歩掛)
    Money SortKey;               // 14: data group and order key
    QString Unit;                // 4: string[4]
    qint32 RowType = 0;          // 13: RowType
    Money NetQuantity;           // 9: net quantity (range rows: first row number)
    Money PresentQuantity;       // 10: submitted quantity (range rows: last row number)
    Money NetPrice;              // 5
    Money PresentPrice;          // 6
    Money SpareAmount;           // carried by files and copying only
    Money NetAdditional;         // 7: net ancillary unit price
    Money PresentAdditional;     // 8: submitted ancillary unit price
    Money NetAmount;             // 11
    Money PresentAmount;         // 12
    qint32 Opt1 = 0;             // 16: option code of the unit price
    qint32 RangeMark = 0;        // 19: range-sum row type covering the row, set by the sheet recalculation
    Money Opt2;                  // 20: unit-price kind, 0 normal, 1 labour cost
    QString Opt3;                // 21: string[12], amount-column remark
    QString Note;                // 15: string[40], remarks
    QString PriceCode;           // 22: string[20], unit-price or composite-price code

    bool operator==(const TItemRecord&) const = default;
};
