/*
 * Supplies the values and starting rows that the data set is built from, and the rule for quantity
 * decimals. New sheet rows and the decimals count pass through the same normalising function,
 * while the plain copy functions leave a precision as they find it. The constructor and the list
 * functions keep a sentinel at element 0 of the row lists.
 */
#include "estimate/data/EstimateDataSet.h"

SheetCalcSettings SheetCalcSettingsOf(const TBreakdownRecord& row) {
    SheetCalcSettings s;
    s.AmountCut = row.AmountCut;
    s.ExpenseCut = row.ExpenseCut;
    s.QuantityPrecision = row.QuantityPrecision;
    s.TotalDigitMode = row.TotalDigitMode;
    s.LabourCut = row.LabourCut;
    s.TotalCut = row.TotalCut;
    return s;
}

void StoreSheetCalcSettings(TBreakdownRecord& row, const SheetCalcSettings& s) {
    row.AmountCut = s.AmountCut;
    row.ExpenseCut = s.ExpenseCut;
    row.QuantityPrecision = s.QuantityPrecision;
    row.TotalDigitMode = s.TotalDigitMode;
    row.LabourCut = s.LabourCut;
    row.TotalCut = s.TotalCut;
}

Money NormalizeQuantityPrecision(Money precision) {
    if (precision == Money::fromInt(10) || precision == Money::fromInt(100) || precision == Money::fromInt(1000))
        return precision;
    return Money::fromInt(100);
}

int QuantityDecimals(Money precision) {
    const Money p = NormalizeQuantityPrecision(precision);
    if (p == Money::fromInt(10)) return 1;
    if (p == Money::fromInt(1000)) return 3;
    return 2;
}

TBreakdownRecord NewSheetBreakdownRecord(const SheetCalcSettings& settings) {
    TBreakdownRecord row;
    row.Kind = 10;
    StoreSheetCalcSettings(row, settings);
    // Replaces the raw precision stored one step earlier: 0.5 becomes 100, so the new row shows
    // two decimals.
    row.QuantityPrecision = NormalizeQuantityPrecision(settings.QuantityPrecision);
    return row;
}

TItemRecord ItemSentinel(qint32 sheetNo) {
    TItemRecord r;
    r.SheetNo = sheetNo;
    r.Name = QStringLiteral("Estimate");
    return r;
}

TPickupRecord PickupSentinel() {
    TPickupRecord r;
    r.SheetNo = 1;
    return r;
}

EstimateDataSet::EstimateDataSet() {
    // CalcSettings already has its member defaults here, so header row 0 carries them.
    Breakdown.push_back(NewSheetBreakdownRecord(CalcSettings));
    ClearItemLists(*this);
}

void ClearItemLists(EstimateDataSet& ds) {
    ds.Items = {ItemSentinel(1)};
    ds.Pickups = {PickupSentinel()};
    ds.WorkPickups = {PickupSentinel()};
}

void InsertItemRow(EstimateDataSet& ds) {
    // Without a sentinel, begin() + 1 would lie beyond the end of an empty list.
    if (ds.Items.empty()) ds.Items.push_back(ItemSentinel(1));
    ds.Items.insert(ds.Items.begin() + 1, TItemRecord());
}
