#pragma once
// One row of the breakdown list (内訳): a work section, an expense, tax, sum or welfare line. 248 bytes on disk
// (after the head in HEAD.WRK). On a detail-sheet row (kind 10) the six fields AmountCut, ExpenseCut,
// QuantityPrecision, TotalDigitMode, LabourCut and TotalCut are that sheet's calculation settings; expense rows
// (81..84) and welfare rows (101) keep rates and digit modes in the same places.

#include "common/Money.h"

#include <QString>
#include <QtGlobal>

struct TBreakdownRecord {
    static constexpr int RecordSize = 248;

    qint32 Kind = 0;             // BreakdownKind
    QString Name;                // string[100]: section name
    Money PresentTotal;          // section total, submitted side
    Money NetTotal;              // section total, net side
    Money PresentTax;            // section tax, submitted side
    Money NetTax;                // kind 10: the sheet's labour total
    Money AmountCut;             // kind 10: amount cut; 81..84: net rate; 101: first welfare rate
    Money ExpenseCut;            // kind 10: expense cut; 81..84: submitted rate; 101: second welfare rate
    Money QuantityPrecision;     // kind 10: 10, 100 or 1000; 81..84: digit mode (index form)
    Money TotalDigitMode;        // kind 10: total digit mode (value form); 81..84: unit code (1 "％", 2 "式")
    Money LabourCut;             // kind 10: quantity x labour cut
    qint32 Option = 0;           // option number of the section
    Money TotalCut;              // kind 10: total cut; 81..84: copy of the digit index; 101: third welfare rate
    QString Note;                // string[40]: note; the formula text of computed sections

    bool operator==(const TBreakdownRecord&) const = default;
};
