#pragma once
// The breakdown row of a sheet in the estimates the benchmarks generate.

#include "common/Money.h"
#include "estimate/data/TBreakdownRecord.h"

#include <QString>

// Duct work of system `sheet`, with the cuts, quantity precision and digit mode a new sheet gets.
inline TBreakdownRecord benchSheetRow(int sheet) {
    TBreakdownRecord b;
    b.Kind = 10;
    b.Name = QStringLiteral("系統%1 ダクト工事").arg(sheet);
    b.AmountCut = b.ExpenseCut = b.LabourCut = Money::fromParts(0, 5000);
    b.QuantityPrecision = Money::fromInt(100);
    b.TotalDigitMode = Money::fromInt(1);
    return b;
}
