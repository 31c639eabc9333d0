/*
 * Checks the mapping between an estimate's rounding settings and the selected item of each choice
 * group, in both directions. CalcPlanChoices holds one item index per group, in the order of
 * CalcPlanGroups(), with -1 for no selection. The last argument of ApplyCalcPlan decides whether
 * the sheet groups or the breakdown groups are written.
 */
#include "estimate/dialogs/CalcPlan.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// An unknown name fails the test but still returns 0, so the checks after it look at the first
// group.
size_t at(const char* name) {
    for (size_t i = 0; i < CalcPlanGroups().size(); ++i)
        if (qstrcmp(CalcPlanGroups()[i].name, name) == 0) return i;
    ADD_FAILURE() << name;
    return 0;
}

TEST(CalcPlanChoicesOf, SelectsTheItemOfEachValue) {
    EstimateDataSet ds;
    ds.CalcSettings.TotalDigitMode = M("10000");
    ds.CalcSettings.QuantityPrecision = M("1000");
    ds.CalcSettings.AmountCut = M("0");
    ds.Head.KETA = 100;
    ds.TaxOpt = M("0.9");
    ds.BreakdownExpenseCut = M("0.3");   // none of the three cuts
    const CalcPlanChoices c = CalcPlanChoicesOf(ds);
    // The same index means a different value in each group: item 2 is 1000 in ba1, 0 in aa1 and
    // 100 in aCalc_Opt3.
    EXPECT_EQ(c[at("bd1")], 4);
    EXPECT_EQ(c[at("ba1")], 2);
    EXPECT_EQ(c[at("aa1")], 2);
    EXPECT_EQ(c[at("aCalc_Opt3")], 2);
    EXPECT_EQ(c[at("tax_opt_1")], 1);
    EXPECT_EQ(c[at("ac1")], -1);
}

TEST(ApplyCalcPlan, OnASheetTheSheetSettingsAndTheTaxCutChange) {
    EstimateDataSet ds;
    ds.Head.KETA = 1;
    CalcPlanChoices c = CalcPlanChoicesOf(ds);
    c[at("bd1")] = 8;              // 有効3桁
    c[at("bf1")] = 2;              // 切り捨て
    c[at("tax_opt_1")] = 1;        // 切り上げ
    c[at("aCalc_Opt3")] = 3;       // a breakdown group: not applied on a sheet
    ApplyCalcPlan(ds, c, false);
    EXPECT_EQ(ds.CalcSettings.TotalDigitMode, M("8"));
    EXPECT_EQ(ds.CalcSettings.TotalCut, M("0"));
    EXPECT_EQ(ds.TaxOpt, M("0.9"));
    EXPECT_EQ(ds.Head.KETA, 1);
}

TEST(ApplyCalcPlan, OnTheBreakdownListOnlyTheBreakdownSettingsChange) {
    EstimateDataSet ds;
    const SheetCalcSettings sheet = ds.CalcSettings;
    const Money tax = ds.TaxOpt;
    CalcPlanChoices c{};
    // Filling with 0 selects an item in each group, so the sheet groups are skipped because of the
    // mode and not for lack of a selection.
    c.fill(0);
    c[at("aCalc_Opt3")] = 9;   // 有効4桁: KETA 9
    c[at("aCALC_OPT7")] = 2;
    c[at("ac1")] = 1;
    c[at("bd1")] = 6;          // sheet groups chosen too: ignored
    c[at("tax_opt_1")] = 2;
    ApplyCalcPlan(ds, c, true);
    EXPECT_EQ(ds.Head.KETA, 9);
    EXPECT_EQ(ds.Head.CUTLEVEL, M("0"));
    EXPECT_EQ(ds.BreakdownExpenseCut, M("0.9"));
    EXPECT_EQ(ds.CalcSettings, sheet);
    EXPECT_EQ(ds.TaxOpt, tax);
}

TEST(ApplyCalcPlan, AGroupWithoutSelectionKeepsItsSetting) {
    EstimateDataSet ds;
    ds.CalcSettings.ExpenseCut = M("0.9");
    CalcPlanChoices c{};
    // With -1 throughout nothing may be written, so the preset 0.9 survives.
    c.fill(-1);
    ApplyCalcPlan(ds, c, false);
    EXPECT_EQ(ds.CalcSettings.ExpenseCut, M("0.9"));
}

}  // namespace
