/*
 * Moves the ten calculation choices between the estimate in work and an array of item indexes.
 * Both directions walk the CalcPlanGroups table, and entry i of a CalcPlanChoices belongs to entry
 * i of that table, so the two must keep the same order. Reading fills every group; writing touches
 * only the groups of the page shown.
 */
#include "estimate/dialogs/CalcPlan.h"

#include "estimate/data/EstimateCalcSettings.h"

const std::array<CalcPlanGroup, 10>& CalcPlanGroups() {
    static const std::array<CalcPlanGroup, 10> groups = {{
        {CalcChoiceKey::CALC_OPT1, "ba1", "数量小数有効桁", false},
        {CalcChoiceKey::CALC_OPT2, "aa1", "金額計算小数以下処理", false},
        {CalcChoiceKey::CALC_OPT3, "bd1", "合計有効桁計算設定", false},
        {CalcChoiceKey::CALC_OPT4, "bc1", "経費算出桁以下処理", false},
        {CalcChoiceKey::CALC_OPT6, "be1", "(数量×歩掛)集計小数以下処理", false},
        {CalcChoiceKey::CALC_OPT7, "bf1", "合計有効桁以下処理", false},
        {CalcChoiceKey::ACALC_OPT3, "aCalc_Opt3", "総合計有効桁計算設定", true},
        {CalcChoiceKey::ACALC_OPT4, "ac1", "総合計経費算出桁以下処理", true},
        {CalcChoiceKey::ACALC_OPT7, "aCALC_OPT7", "総合計有効桁以下処理", true},
        {CalcChoiceKey::Tax_Opt1, "tax_opt_1", "消費税小数以下処理", false},
    }};
    return groups;
}

CalcPlanChoices CalcPlanChoicesOf(const EstimateDataSet& ds) {
    EstimateSettings s;
    s.Calc = CurrentEstimateCalcSettings(ds);
    CalcPlanChoices choices{};
    for (size_t i = 0; i < CalcPlanGroups().size(); ++i) choices[i] = CalcChoice(s, CalcPlanGroups()[i].key);
    return choices;
}

bool CalcPlanGroupApplies(const CalcPlanGroup& group, bool breakdownList) { return group.breakdown == breakdownList; }

void ApplyCalcPlan(EstimateDataSet& ds, const CalcPlanChoices& choices, bool breakdownList) {
    // The working copy starts from the settings in force, so a value that the loop does not set is
    // written back as it was.
    EstimateSettings s;
    s.Calc = CurrentEstimateCalcSettings(ds);
    for (size_t i = 0; i < CalcPlanGroups().size(); ++i) {
        const CalcPlanGroup& g = CalcPlanGroups()[i];
        if (CalcPlanGroupApplies(g, breakdownList)) SetCalcChoice(s, g.key, choices[i]);
    }
    if (breakdownList) {
        ds.Head.KETA = s.Calc.KETA;
        ds.Head.CUTLEVEL = s.Calc.CUTLEVEL;
        ds.BreakdownExpenseCut = s.Calc.BreakdownExpenseCut;
    } else {
        // The sheet settings are replaced as one block, which is why they had to be loaded in full
        // beforehand.
        ds.CalcSettings = s.Calc.Sheet;
        ds.TaxOpt = s.Calc.TaxOpt;
    }
}
