#pragma once
// One take-off row (拾出) of a sheet. 440 bytes on disk (WITEM<n>.PUP). Fields with the same meaning as in
// TItemRecord bear the same names; the Aux* fields hold what the take-off page and the aggregation keep there.

#include "common/Money.h"

#include <QString>
#include <QtGlobal>

struct TPickupRecord {
    static constexpr int RecordSize = 440;

    qint32 SheetNo = 0;
    qint32 Layout = 0;           // take-off layout; 3 = duct layout
    qint32 SystemNo = 0;         // take-off system (系統) number
    QString Name;                // string[100], name and specification joined by ";"
    Money Construction;
    Money SortKey;
    QString Unit;                // string[4]
    qint32 RowType = 0;
    qint32 Opt1 = 0;
    Money NetQuantity;
    Money PresentQuantity;
    Money NetPrice;
    Money PresentPrice;
    Money NetAmount;
    Money PresentAmount;
    QString Note;                // string[40]
    Money AuxRate;
    Money AuxValue1;             // AuxValue1..4 hold whole numbers
    Money AuxValue2;
    Money AuxValue3;
    Money AuxValue4;
    QString AuxCode;             // string[12]
    qint32 AuxFlag1 = 0;
    qint32 AuxFlag2 = 0;
    qint32 AuxFlag3 = 0;
    qint32 AuxFlag4 = 0;
    qint32 AuxFlag5 = 0;
    qint32 AuxFlag6 = 0;
    qint32 PipeLocation = 0;     // 0 屋内一般, 1 機械室, 2 屋外架空, 3 地中配管
    Money AuxAmount1;
    Money AuxAmount2;
    Money AuxAmount3;
    Money AuxAmount4;
    Money AuxAmount5;
    Money AuxAmount6;
    Money AuxAmount7;
    Money AuxAmount8;
    Money AuxAmount9;
    Money AuxAmount10;
    QString PriceCode;           // string[20]

    bool operator==(const TPickupRecord&) const = default;
};
