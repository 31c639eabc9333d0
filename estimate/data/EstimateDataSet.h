#pragma once
// The one estimate being edited: the head, the breakdown list, the current detail sheet's rows, the take-off
// rows, the running totals and the current sheet's calculation settings. Only the current sheet's rows are in
// memory; every other sheet lives in its work file (WorkFiles.h). Logic takes the data set it works on by
// reference; there is no global instance in this library.
//
// Lists are std::vector of values: element 0 of each is a header or sentinel row, rows 1..n follow. A reference
// or pointer into a list is valid only until that list changes size or is replaced; hold row numbers instead.

#include "common/Money.h"
#include "estimate/data/TBreakdownRecord.h"
#include "estimate/data/THeadRecord.h"
#include "estimate/data/TItemRecord.h"
#include "estimate/data/TPickupRecord.h"

#include <QStringList>

#include <vector>

// The six calculation settings of one detail sheet, kept in its kind-10 breakdown row. The defaults are those of
// a missing Estimate.conf key.
struct SheetCalcSettings {
    Money AmountCut = Money::fromParts(0, 5000);
    Money ExpenseCut = Money::fromParts(0, 5000);
    Money QuantityPrecision = Money::fromInt(10);   // 10, 100 or 1000: one, two or three decimals
    Money TotalDigitMode = Money::fromInt(1);       // value form
    Money LabourCut = Money::fromParts(0, 5000);
    Money TotalCut;

    bool operator==(const SheetCalcSettings&) const = default;
};

// The settings stored in a breakdown row, and storing settings into one.
SheetCalcSettings SheetCalcSettingsOf(const TBreakdownRecord& row);
void StoreSheetCalcSettings(TBreakdownRecord& row, const SheetCalcSettings& settings);

// The quantity precision every reader uses: 10, 100 and 1000 stand, anything else (a record from an older
// writer carries 0.5 there) counts as 100. The engine, the grid's quantity text and the est2 writer all go
// through this one rule so they never disagree on a sheet's decimals.
Money NormalizeQuantityPrecision(Money precision);
// Decimals of a quantity under that precision: 1, 2 or 3 (after normalising).
int QuantityDecimals(Money precision);

// A breakdown row for a detail sheet (kind 10, empty name and note, totals and option 0) carrying `settings`,
// with the quantity precision normalised.
TBreakdownRecord NewSheetBreakdownRecord(const SheetCalcSettings& settings);
// The sentinel row 0 of an item list: SheetNo `sheetNo`, Name "Estimate", all else 0 or empty.
TItemRecord ItemSentinel(qint32 sheetNo = 1);
// The sentinel row 0 of a take-off list: SheetNo 1, all else 0 or empty.
TPickupRecord PickupSentinel();

class EstimateDataSet {
public:
    // Lists holding only their row 0; ResetWorkArea makes the first estimate.
    EstimateDataSet();

    THeadRecord Head;
    // Element 0 is a header that holds no row; rows 1..ItemMax are the work sections in display order.
    std::vector<TBreakdownRecord> Breakdown;
    qint32 ItemMax = 0;          // number of breakdown rows, always Breakdown.size() - 1
    qint32 CurrentSheet = 1;     // breakdown row whose detail sheet is loaded
    // The current sheet's rows; element 0 is the sentinel row that sorting uses as scratch.
    std::vector<TItemRecord> Items;
    // Take-off rows of the current sheet shown on the take-off page; element 0 a sentinel.
    std::vector<TPickupRecord> Pickups;
    // Working take-off list the aggregation fills; element 0 a sentinel.
    std::vector<TPickupRecord> WorkPickups;

    // Running totals, written by the totals engine.
    Money SheetNetTotal;
    Money SheetPresentTotal;
    Money SheetNetTax;
    Money SheetPresentTax;
    Money SheetLabourTotal;
    Money EstimateNetTotal;
    Money EstimatePresentTotal;
    Money EstimateLabourTotal;
    Money EstimateNetTax;
    Money EstimatePresentTax;
    Money EstimateNetWelfare;
    Money EstimatePresentWelfare;

    // The current sheet's settings, copied from its breakdown row when the sheet is loaded; new sheets get them.
    SheetCalcSettings CalcSettings;

    QStringList CostTable;         // cost breakdown table lines (代価表), sorted, no duplicates
    Money TaxOpt;                  // tax cut level 0.5, 0.9 or 0 ("[Tax_Opt1]")
    Money BreakdownExpenseCut;     // breakdown expense cut level ("[ACALC_OPT4]")
    bool NameColumnSwitch = false; // name and specification in separate columns; mirrors Head.Opt1Int
    bool SheetTitleSwitch = true;  // each named sheet begins with a title row (RowType 100)
    bool CostTableRefSwitch = false;  // est2 shows cost-table references in the remarks
};

// Replaces the item list and both take-off lists by lists that hold only their sentinel rows (item sentinel
// SheetNo 1). The breakdown list, the head and the totals are untouched.
void ClearItemLists(EstimateDataSet& ds);
// Inserts an empty row 1 at the top of the current sheet; rows 1..m move down one place, the sentinel stays.
void InsertItemRow(EstimateDataSet& ds);
