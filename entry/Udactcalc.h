#pragma once
// The sheet-metal duct computations: the surface-area formulas a price group's calcopt1 selects, the
// sheet-gauge rules its calcopt2 selects (the gauge is the size key of the group's price rows), their display
// names, the rounding choices of the dialog, and how each area formula turns sizes, counts and unit prices into
// the quantities and prices of one estimate line.
//
// Sizes are whole millimetres; lengths and areas are Money values in metres and square metres.

#include "common/Money.h"

#include <QString>
#include <QStringList>

namespace entry {

// Names of the area formulas by calcopt1 (0..3); empty for any other value (-1 = none, 4, 5). The names are
// those of DuctAreaFormulas in common/Udactcalc.h, one place further on.
QString DuctAreaFormulaName(int calcopt1);
// Names of the sheet-gauge rules by calcopt2 (0..6); empty for any other value. From DuctKinds likewise.
QString DuctKindName(int calcopt2);

// (W/1000 + H/1000) x 2: the perimeter of a duct section in metres (formulas 0 and 1).
Money GetPerimeter(qint64 w, qint64 h);
Money GetPerimeterL(qint64 w, qint64 h);
// The whole surface of a chamber: s x 2 x L/1000 + a x 2 with s = W/1000 + H/1000, a = W/1000 x H/1000
// (formula 2, and formulas 4 and 5).
Money GetChamberArea(qint64 w, qint64 h, qint64 l);
// A chamber open on one face (formula 3): the sides and one W x H face, s x 2 x L/1000 + a.
Money GetChamberArea3(qint64 w, qint64 h, qint64 l);
Money GetChamberArea4(qint64 w, qint64 h, qint64 l);
Money GetChamberArea5(qint64 w, qint64 h, qint64 l);

// The sheet gauges by the size of the deciding side, x in mm. A negative size counts as a huge one (the
// dialog refuses sizes of 0 or less before it gets here).
QString GaugeLowPressure(qint64 x);        // rule 0
QString GaugeSmokeExhaust(qint64 x);       // rule 1
QString GaugeChamber(qint64 x);            // rule 2
QString GaugeAssembledChamber(qint64 x);   // rule 3
QString GaugeBox(qint64 x);                // rule 4
QString GaugeSlotBox(qint64 x);            // rule 5, decided on the short side
QString GaugeCornerBolt(qint64 x);         // rule 6
// The gauge text of rule `calcopt2` for a duct of W x H (rule 5 looks at H, the others at W); empty for a
// rule outside 0..6.
QString GaugeForRule(int calcopt2, qint64 w, qint64 h);

// A rounding choice of the dialog: the value is cut to a multiple of `unit` after adding `cut` units
// (0.5 rounds half up, 0.9 raises fractions of at least a tenth of the unit, 0 truncates), toward zero.
struct RoundingRule {
    Money unit = Money::fromInt(1);
    Money cut;
};
Money RoundBy(Money value, RoundingRule rule);
// 小数以下処理 / 単価有効桁以下処理 item 0 四捨五入, 1 切り上げ, 2 切り捨て.
Money CutLevelOfItem(int item);
// 数量小数有効桁: item 0 第1位まで (0.1), 1 第2位まで (0.01), 2 第3位まで (0.001), 3 整数 (1).
RoundingRule QuantityRounding(int effectiveItem, int processItem);
// 単価有効桁: the unit each label names, item 0 "1" yen .. item 5 "100000" yen.
RoundingRule PriceRounding(int effectiveItem, int processItem);

// What one area formula needs for a line, and what it gives.
struct AreaLineInput {
    int formula = -1;           // calcopt1 of the price group
    qint64 w = 0, h = 0, l = 0; // whole millimetres, W the long side
    Money wText, hText, lText;  // the size edits as entered, for the specification of formula 2
    Money netCount, submittedCount;
    Money netPrice, submittedPrice;
    QString name, size;         // the price row's estimate name and size key
    RoundingRule quantity, price;
};
struct AreaLineResult {
    QString name, specification;
    Money netQuantity, submittedQuantity;
    Money netUnitArea, submittedUnitArea;
    Money netPrice, submittedPrice;
};
AreaLineResult ApplyAreaFormula(const AreaLineInput& in);

}  // namespace entry
