#pragma once
// Take-off records written as the "WM_DATAWRITE" lines the duct entry dialogs send from the take-off page, so a
// case reads like what the estimator took off. The fields land where the take-off page puts them: 2;3 name and
// specification, 4 unit, 5/6 prices, 9/10 quantities, 11/12 composite prices, 13 row type (120 kept as 110),
// 14 sort key, 16 category, 17 labour factor, 18, 19 system, 20 layout, 21, 22-25 consumables and installation
// prices, 26-31, 32 group, 33-42, and the composite price key.

#include "estimate/data/TPickupRecord.h"
#include "support/TestPrinters.h"

#include <QStringList>

namespace aggregationtest {

inline Money money(const QString& t) { return Money::parseOr0(t); }

inline TPickupRecord takeoffRecord(const char* utf8Line) {
    const QStringList f = QString::fromUtf8(utf8Line).split(QLatin1Char(';'));
    auto field = [&f](int n) { return n - 1 < f.size() ? f.at(n - 1) : QString(); };
    auto number = [&](int n) { return field(n).toInt(); };
    TPickupRecord r;
    r.Name = field(2) + QLatin1Char(';') + field(3);
    r.Unit = field(4);
    r.NetPrice = money(field(5));
    r.PresentPrice = money(field(6));
    r.NetQuantity = money(field(9));
    r.PresentQuantity = money(field(10));
    r.NetAmount = money(field(11));
    r.PresentAmount = money(field(12));
    r.RowType = number(13) == 120 ? 110 : number(13);
    r.SortKey = money(field(14));
    r.Note = field(15);
    r.Opt1 = number(16);
    r.Construction = money(field(17));
    r.AuxRate = money(field(18));
    r.SystemNo = number(19);
    r.Layout = number(20);
    r.AuxCode = field(21);
    r.AuxValue1 = money(field(22));
    r.AuxValue2 = money(field(23));
    r.AuxValue3 = money(field(24));
    r.AuxValue4 = money(field(25));
    r.AuxFlag5 = number(30);
    r.PipeLocation = number(32);
    r.AuxAmount9 = money(field(41));
    r.PriceCode = QStringLiteral("複合単価:") + QStringLiteral("%1").arg(r.SortKey.truncToInt(), 7, 10, QLatin1Char('0'));
    return r;
}

}  // namespace aggregationtest
