#pragma once
// 計算処理設定 (TFPlan_Dlg) without its widgets: which radio item each of the ten groups shows for the estimate in
// work, and putting the chosen items into the estimate. On a detail sheet the dialog sets the six settings of the
// sheet in work and the consumption-tax cut; on the breakdown list only the breakdown list's total digit mode
// and cut and its expense cut. Sheet settings set on the breakdown list would land in whatever breakdown row
// was loaded last, which may meanwhile be an expense row, and overwrite its rates.

#include "estimate/dialogs/EstimateSettings.h"

#include <array>

// The ten radio groups of the form, in the order of CalcChoiceKey.
struct CalcPlanGroup {
    CalcChoiceKey key;
    const char* name;      // object name of the radio group
    const char* caption;   // its caption
    bool breakdown;        // a breakdown-list setting (else a sheet setting or the tax cut)
};
const std::array<CalcPlanGroup, 10>& CalcPlanGroups();

// The item index of each group (CalcPlanGroups order); -1 for a group without a selection.
using CalcPlanChoices = std::array<int, 10>;

// What the groups show for the estimate in work: -1 where the value held is none of the group's items.
CalcPlanChoices CalcPlanChoicesOf(const EstimateDataSet& ds);

// Whether the group applies on the page shown: breakdown groups on the breakdown list, the others on a sheet.
bool CalcPlanGroupApplies(const CalcPlanGroup& group, bool breakdownList);

// 設定実行: every applying group with a selection sets its setting. On the breakdown list the head's KETA takes
// the whole part of the digit mode and CUTLEVEL the total cut; on a sheet the sheet in work's settings
// (ds.CalcSettings, stored into its breakdown row by the next work-state write) and the tax cut change.
void ApplyCalcPlan(EstimateDataSet& ds, const CalcPlanChoices& choices, bool breakdownList);
