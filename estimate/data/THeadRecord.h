#pragma once
// The estimate's head record: cover fields, the estimate totals and the breakdown list's digit and cut settings.
// 992 bytes on disk (the first block of HEAD.WRK and its snapshots); RecordCodec.h reads and writes it field by
// field. Field names are the est2 keys.

#include "common/Money.h"

#include <QString>
#include <QtGlobal>

struct THeadRecord {
    static constexpr int RecordSize = 992;

    QString NUMBER_ID;      // string[12]: address-book id of the addressee; empty when none was picked
    QString ATESAKI_1;      // string[50]: addressee, line 1
    QString ATESAKI_2;      // string[50]: addressee, line 2
    QString CONSTRACT_1;    // string[50]: first cover name field ([TITLE1]), line 1
    QString CONSTRACT_2;    // string[50]: first cover name field, line 2
    Money ALLGTOTAL;        // estimate total, submitted side
    Money ALLNTOTAL;        // estimate total, net side
    Money TAXGTOTAL;        // consumption tax, submitted side
    Money TAXNTOTAL;        // consumption tax, net side
    QString WHERE;          // string[50]: second cover name field ([TITLE2])
    QString MLIMIT;         // string[40]: validity of the estimate
    QString ULIMIT;         // string[40]: delivery date
    QString TRADE;          // string[40]: trade conditions
    QString NUMBER;         // string[12]: estimate number as printed
    QString KEISYO;         // string[12]: honorific after the addressee
    QString GENGOU;         // string[12]: era name of the date
    qint32 DY = 0;          // year within the era (year - 1988)
    qint32 DM = 0;          // month
    qint32 DD = 0;          // day
    QString INTANTO;        // string[20]: person in charge, own side
    QString OUTTANTO;       // string[20]: person in charge, client side
    qint32 DATALEVEL = 0;   // data level (15 in a new estimate)
    qint32 KEYCODE = 0;     // key of the addressee in the address book
    QString Opt1Str;        // string[80]
    QString Opt2Str;        // string[80]
    QString Opt3Str;        // string[80]
    qint32 Opt1Int = 0;     // 1 = name and specification in separate columns
    qint32 Opt2Int = 0;
    qint32 Opt3Int = 0;
    qint32 KETA = 0;        // breakdown total digit mode, value form (1 in a new estimate)
    Money CUTLEVEL;         // breakdown total cut level (0.5 in a new estimate)
    qint32 STATUS = 0;      // EstimateStatus
    QString ZIPCODE;        // string[8]: postal code of the site
    QString AREA;           // string[10]: prefecture
    QString CITY;           // string[50]
    QString LOCATION;       // string[50]
    QString BUILDING;       // string[50]

    bool operator==(const THeadRecord&) const = default;
};
