#pragma once
// The piping aggregation run (SortExeucute of TFDataSort): the take-off records of one breakdown row become the
// ordered rows of its detail sheet. Pipe materials and accessories taken off per system are merged, their
// derived lines added (quantity surcharge, fittings, joining material, supports, chipping repair, others, pipe
// labour, accessory installation), gathered and ordered as the settings ask, the rows the user wrote by hand
// kept after the generated line they followed, and the pipe-type subtotals inserted.
//
// The run is a plain function of its inputs: it works on its own copy of the take-off (the composite prices it
// puts into records never reach the take-off page or its work file) and reads the settings, never a widget.

#include "estimate/aggregation/DataSortSettings.h"
#include "estimate/data/TItemRecord.h"
#include "estimate/data/TPickupRecord.h"

#include <QString>

#include <vector>

struct PipingRunInput {
    std::vector<TPickupRecord> takeoff;      // the row's take-off records in file order (no sentinel)
    std::vector<TItemRecord> previousRows;   // the rows of the row's item work file before the run (no sentinel)
    DataSortSettings settings;
    DataSortDigits digits;
    DataSortNames names;
    qint32 sheet = 1;                        // the breakdown row n
    Money quantityPrecision = Money::fromInt(10);   // the sheet's; normalised before use
};

// The detail rows of the sheet, rows 1..m in order (no sentinel), each with SheetNo = the sheet.
std::vector<TItemRecord> RunPipingAggregation(const PipingRunInput& input);

// The base key of the derived lines of pipe element i (1..100): 1200·group − 2 + 0.1·(system − 1);
// 11998 + 0.1·(system − 1) under 系統でまとめる, 11998 under すべてまとめる; outside 1..100 the group and
// system parts are 0.
Money PipeSortKey(int element, const DataSortSettings& settings);
// The base key of accessory element j (1..50): 14999 + 3000·(group − 1) + 0.1·(system − 1).
Money AccessoryBaseKey(int element);

// The rounding routines of the run, Int(v·10^d + cut) / 10^d with the form's decimals and cut.
Money RoundTallyQuantity(Money v, const DataSortSettings& s);
Money RoundTallyLabour(Money v, const DataSortSettings& s);
Money RoundSheetQuantity(Money v, const DataSortDigits& d);
Money RoundLabourQuantity(Money v, const DataSortDigits& d);
Money RoundYen(Money v, const DataSortDigits& d);

// The exchange sort of the work and output lists on their keys, ascending, over elements 1..count-1 with
// element 0 as the swap buffer; records of equal keys come out in the order this exact procedure gives.
template <class T, class KeyOf>
void ExchangeSort(std::vector<T>& list, KeyOf keyOf) {
    const size_t count = list.size();
    if (count < 3) return;
    for (size_t a = 1; a + 1 < count; ++a)
        for (size_t b = a; b < count; ++b)
            if (keyOf(list[a]) > keyOf(list[b])) {
                list[0] = list[a];
                list[a] = list[b];
                list[b] = list[0];
            }
}

// SortExeucute on the work files of breakdown row `sheet`: reads temp/WITEM<n>.PUP (a missing file is an empty
// take-off) and the hand-made rows of temp/WITEM<n>.WRK, runs, then rewrites temp/WITEM<n>.WRK and the row's
// settings file temp/DATASORT<n>.WRK. False, with the reason, when a file could not be written (the item work
// file is written first; when it fails the settings file is left as it was).
bool SortExeucute(qint32 sheet, const DataSortSettings& settings, const DataSortDigits& digits,
                  const DataSortNames& names, Money quantityPrecision, QString* errorString = nullptr);
