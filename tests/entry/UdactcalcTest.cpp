/*
 * Pins down the duct arithmetic: the sheet gauge chosen from a side length, perimeters and chamber
 * areas in metres from sides in millimetres, and the rounding choices. ApplyAreaFormula then
 * combines areas and rounding into the quantities, prices and texts of a line, so a change in one
 * of the earlier steps can also show in the last table. Each table row holds the inputs next to
 * the expected results.
 */
#include "entry/Udactcalc.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

using namespace entry;

namespace {

Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

struct GaugeCase {
    qint64 size;
    const char* rule0;  // 低圧ダクト, and チャンバー
    const char* rule1;  // 排煙ダクト
    const char* rule3;  // 組立チャンバー
    const char* rule4;  // ボックス, 線状吹出口ボックス, コーナーボルト
};
// Sizes stand on each side of a band edge, and an edge belongs to the band below it: 450 gives
// 0.5mm and 451 gives 0.6mm in the first column. The edges differ by rule: the second column steps
// at 450 and 1200, the third only at 2200.
constexpr GaugeCase kGauges[] = {
    {1, "0.5mm", "0.8mm", "1.0mm", "0.5mm"},
    {450, "0.5mm", "0.8mm", "1.0mm", "0.5mm"},
    {451, "0.6mm", "1.0mm", "1.0mm", "0.6mm"},
    {750, "0.6mm", "1.0mm", "1.0mm", "0.6mm"},
    {751, "0.8mm", "1.0mm", "1.0mm", "0.8mm"},
    {1200, "0.8mm", "1.0mm", "1.0mm", "0.8mm"},
    {1201, "0.8mm", "1.2mm", "1.0mm", "0.8mm"},
    {1500, "0.8mm", "1.2mm", "1.0mm", "0.8mm"},
    {1501, "1.0mm", "1.2mm", "1.0mm", "0.8mm"},
    {2200, "1.0mm", "1.2mm", "1.0mm", "0.8mm"},
    {2201, "1.2mm", "1.2mm", "1.2mm", "0.8mm"},
    {2900, "1.2mm", "1.2mm", "1.2mm", "0.8mm"},
    {-1, "1.2mm", "1.2mm", "1.2mm", "0.8mm"},  // compared unsigned: the last band
};

TEST(Udactcalc, EachGaugeRuleGivesTheGaugeOfItsBand) {
    for (const auto& c : kGauges) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        EXPECT_EQ(GaugeLowPressure(c.size), U(c.rule0));
        EXPECT_EQ(GaugeSmokeExhaust(c.size), U(c.rule1));
        EXPECT_EQ(GaugeChamber(c.size), U(c.rule0));
        EXPECT_EQ(GaugeAssembledChamber(c.size), U(c.rule3));
        EXPECT_EQ(GaugeBox(c.size), U(c.rule4));
        EXPECT_EQ(GaugeSlotBox(c.size), U(c.rule4));
        EXPECT_EQ(GaugeCornerBolt(c.size), U(c.rule4));
    }
}

TEST(Udactcalc, TheSlotBoxRuleDecidesOnTheShortSideAndTheOthersOnTheLongSide) {
    // With 1000 by 400, rule 5 looks at 400 and stays in the first band, while rule 4 looks at
    // 1000 and gives 0.8mm. The cases pass the longer side first. Rule numbers run from 0 to 6;
    // outside them the gauge is an empty text.
    EXPECT_EQ(GaugeForRule(5, 1000, 400), U("0.5mm"));
    EXPECT_EQ(GaugeForRule(4, 1000, 400), U("0.8mm"));
    EXPECT_EQ(GaugeForRule(0, 451, 100), U("0.6mm"));
    EXPECT_EQ(GaugeForRule(1, 451, 100), U("1.0mm"));
    EXPECT_EQ(GaugeForRule(2, 2201, 100), U("1.2mm"));
    EXPECT_EQ(GaugeForRule(3, 2200, 100), U("1.0mm"));
    EXPECT_EQ(GaugeForRule(6, 751, 100), U("0.8mm"));
    EXPECT_EQ(GaugeForRule(-1, 500, 300), QString());
    EXPECT_EQ(GaugeForRule(7, 500, 300), QString());
}

TEST(Udactcalc, NamesOfFormulasAndRulesAreEmptyOutsideTheirTables) {
    EXPECT_EQ(DuctAreaFormulaName(0), U("(W+H) × 2"));
    EXPECT_EQ(DuctAreaFormulaName(3), U("((W+H) × 2 × L)  + (W×H × 2)-(W×H)"));
    EXPECT_EQ(DuctAreaFormulaName(-1), QString());
    EXPECT_EQ(DuctAreaFormulaName(4), QString());
    EXPECT_EQ(DuctKindName(0), U("低圧ダクト"));
    EXPECT_EQ(DuctKindName(6), U("コーナーボルト、共板フランジ工法"));
    EXPECT_EQ(DuctKindName(7), QString());
}

TEST(Udactcalc, PerimeterAndChamberAreas) {
    EXPECT_EQ(GetPerimeter(500, 300), M("1.6"));
    EXPECT_EQ(GetPerimeterL(725, 410), M("2.27"));
    // Three pairs of faces: (1.0 × 0.5 + 1.0 × 0.6 + 0.5 × 0.6) × 2 = 2.8. Leaving out one W × H
    // face of 0.5 gives the 2.3 of the open form below.
    EXPECT_EQ(GetChamberArea(1000, 500, 600), M("2.8"));
    // Open on one face: the sides and one W x H face.
    EXPECT_EQ(GetChamberArea3(1000, 500, 600), M("2.3"));
    EXPECT_EQ(GetChamberArea4(1000, 500, 600), M("2.8"));
    EXPECT_EQ(GetChamberArea5(1000, 500, 600), M("2.8"));
    // a = 0.333 x 0.333 = 0.110889 is kept to four decimals before it is doubled.
    EXPECT_EQ(GetChamberArea(333, 333, 0), M("0.2218"));
}

// effective and process are item positions of the two rounding choices. process 0 rounds to the
// nearest, 1 raises and 2 cuts. For a quantity, effective keeps one, two or three decimals or
// none; for a price it means whole yen, tens, hundreds and so on up to hundred thousands. price
// says which reading applies.
struct RoundCase {
    const char* value;
    int effective;
    int process;
    bool price;
    const char* expected;
};
constexpr RoundCase kRounds[] = {
    {"1.61", 0, 1, false, "1.7"},     // 切り上げ raises a tenth and more
    {"1.605", 0, 1, false, "1.6"},    // but not less
    {"1.65", 0, 0, false, "1.7"},
    {"1.64", 0, 0, false, "1.6"},
    {"1.69", 0, 2, false, "1.6"},
    {"1.2345", 1, 0, false, "1.23"},
    {"1.2345", 2, 0, false, "1.235"},
    {"2.5", 3, 0, false, "3"},        // 整数 with 四捨五入
    {"2.4", 3, 0, false, "2"},
    {"12345.6", 0, 0, true, "12346"}, // "1": whole yen
    {"12345.6", 1, 0, true, "12350"}, // "10": tens
    {"12345.6", 2, 0, true, "12300"},
    {"12345.6", 3, 0, true, "12000"},
    {"12345.6", 4, 0, true, "10000"},
    {"12345.6", 5, 0, true, "0"},
    {"12341", 1, 1, true, "12350"},
    {"12340.5", 1, 1, true, "12340"},
    {"12399", 2, 2, true, "12300"},
    {"9.9999", 1, 2, true, "0"},      // 切り捨て to tens never lifts a value below ten
    {"4.9999", 1, 0, true, "0"},      // 四捨五入 to tens: just under five stays down
    {"1.6099", 0, 1, false, "1.6"},   // 切り上げ: less than a tenth of the kept digit stays
    {"-1.65", 0, 2, false, "-1.6"},   // toward zero
};

TEST(Udactcalc, RoundingChoicesCutToTheUnitTheirLabelsName) {
    for (const auto& c : kRounds) {
        SCOPED_TRACE(std::string(c.value) + " item " + std::to_string(c.effective) + "/" + std::to_string(c.process));
        const RoundingRule rule = c.price ? PriceRounding(c.effective, c.process) : QuantityRounding(c.effective, c.process);
        EXPECT_EQ(RoundBy(M(c.value), rule), M(c.expected));
    }
}

struct FormulaCase {
    const char* what;
    int formula;
    qint64 w, h, l;
    const char* n;
    const char* g;
    const char* netPrice;
    const char* submittedPrice;
    int quantityItem, priceItem;
    // expected
    const char* name;
    // For formula 2 the sheet size moves into the name and the three sides take its place here.
    const char* spec;
    const char* netQty;
    const char* subQty;
    const char* unitArea;
    const char* outNet;
    const char* outSubmitted;
};
constexpr FormulaCase kFormulas[] = {
    {"straight run", 0, 500, 300, 0, "10", "10", "3000", "4000", 0, 0,
     "角ダクト", "0.5mm", "16", "16", "1.6", "3000", "4000"},
    {"run with a rounded perimeter", 0, 725, 410, 0, "7", "7.5", "3000", "4000", 0, 0,
     "角ダクト", "0.5mm", "16.1", "17.25", "2.3", "3000", "4000"},
    {"multiplied before rounding", 1, 725, 410, 0, "3", "2", "3000", "4000", 0, 0,
     "角ダクト", "0.5mm", "6.8", "4.5", "0", "3000", "4000"},
    {"chamber priced whole", 2, 1000, 500, 600, "2", "3", "10000", "9999", 0, 1,
     "角ダクト 0.5mm", "1000×500×600", "2", "3", "2.8", "28000", "28000"},
    {"chamber priced whole, whole-yen submitted", 2, 1000, 500, 600, "1", "1", "9999", "9999", 0, 0,
     "角ダクト 0.5mm", "1000×500×600", "1", "1", "2.8", "27997", "27997"},
    {"open chamber", 3, 1000, 500, 600, "5", "5", "3000", "4000", 0, 0,
     "角ダクト", "0.5mm", "2.3", "2.3", "0", "3000", "4000"},
    {"closed chamber 4", 4, 1000, 500, 600, "5", "5", "3000", "4000", 0, 0,
     "角ダクト", "0.5mm", "2.8", "2.8", "0", "3000", "4000"},
    {"closed chamber 5", 5, 1000, 500, 600, "5", "5", "3000", "4000", 0, 0,
     "角ダクト", "0.5mm", "2.8", "2.8", "0", "3000", "4000"},
    {"no formula", -1, 1000, 500, 600, "5", "5", "3000", "4000", 0, 0,
     "角ダクト", "0.5mm", "0", "0", "0", "3000", "4000"},
};

TEST(Udactcalc, EachAreaFormulaGivesTheQuantitiesAndPricesOfTheLine) {
    for (const auto& c : kFormulas) {
        SCOPED_TRACE(c.what);
        AreaLineInput in;
        in.formula = c.formula;
        in.w = c.w;
        in.h = c.h;
        in.l = c.l;
        in.wText = Money::fromInt(c.w);
        in.hText = Money::fromInt(c.h);
        in.lText = Money::fromInt(c.l);
        in.netCount = M(c.n);
        in.submittedCount = M(c.g);
        in.netPrice = M(c.netPrice);
        in.submittedPrice = M(c.submittedPrice);
        in.name = U("角ダクト");
        in.size = U("0.5mm");
        in.quantity = QuantityRounding(c.quantityItem, 0);
        in.price = PriceRounding(c.priceItem, 0);
        const AreaLineResult r = ApplyAreaFormula(in);
        EXPECT_EQ(r.name, U(c.name));
        EXPECT_EQ(r.specification, U(c.spec));
        EXPECT_EQ(r.netQuantity, M(c.netQty));
        EXPECT_EQ(r.submittedQuantity, M(c.subQty));
        EXPECT_EQ(r.netUnitArea, M(c.unitArea));
        // Compared with the same value as the net one, since the unit area comes from the sides,
        // which both quantities share.
        EXPECT_EQ(r.submittedUnitArea, M(c.unitArea));
        EXPECT_EQ(r.netPrice, M(c.outNet));
        EXPECT_EQ(r.submittedPrice, M(c.outSubmitted));
    }
}

}  // namespace
